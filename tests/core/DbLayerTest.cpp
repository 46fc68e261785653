/*
 * Checks the database layer from end to end through the DbTest fixture's db(): parameter binding,
 * names matched in any letter case, RecordSet editing in direct and batch mode, transactions,
 * blobs, SQL errors, and RowCursor reading cells the same way RecordSet does. The DbFileTest cases
 * check the encrypted file on disk. It opens only with DatabaseKey(). Missing, foreign or empty
 * files are refused without being written. exportTo makes a complete encrypted copy. A Money case
 * pins down the plain-decimal parsing that amount values rely on.
 */
#include "TestSupport.h"
#include "core/db/DataModule.h"
#include "core/settings/Settings.h"
#include "core/db/RecordSet.h"
#include "core/db/RowCursor.h"
#include "core/db/Schema.h"

#include <QFile>
#include <QFileInfo>

TEST_F(DbTest, AwkwardTextIsStoredAndFoundExactly)
{
    // Each name holds something that would change meaning if pasted into SQL text or a LIKE
    // pattern: a quote, a percent sign, a backslash, an underscore, a statement end, CJK text, and
    // leading and trailing blanks.
    const QStringList names = {
        QStringLiteral("O'Brien"), QStringLiteral("100% 王"), QStringLiteral("back\\slash"),
        QStringLiteral("\"quoted\""), QStringLiteral("张三'; DROP TABLE InMoney; --"), QStringLiteral("under_score"),
        QStringLiteral("  张 三  "),
    };
    for (const QString &n : names)
        db().exec("INSERT INTO BaseClient (ClientName) VALUES (?)", {n});
    // Each lookup must find exactly one row whose text comes back unchanged, blanks included, with
    // the field name given in lower case.
    for (const QString &n : names) {
        RecordSet rs = db().query("SELECT * FROM BaseClient WHERE ClientName = ?", {n});
        ASSERT_EQ(rs.recordCount(), 1) << n.toStdString();
        EXPECT_EQ(rs.text("clientname"), n);
    }
    // The name that ends in a DROP TABLE statement was bound as data, so the table must still
    // exist. The pattern %\%% with a backslash escape matches any text holding a literal percent
    // sign. Of the seven names only "100% 王" has one, so the count is 1.
    EXPECT_TRUE(db().hasTable("InMoney"));
    // LIKE with an escaped pattern finds the percent sign literally.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM BaseClient WHERE ClientName LIKE ? ESCAPE '\\'",
                          {QStringLiteral("%\\%%")}).toInt(), 1);
}

TEST_F(DbTest, NamesIgnoreLetterCase)
{
    // Table and column lookups match names in any letter case, and an unknown column gives false
    // rather than an error.
    EXPECT_TRUE(db().hasTable("SYSINFO"));
    EXPECT_TRUE(db().hasColumn("inmoney", "inid"));
    EXPECT_FALSE(db().hasColumn("InMoney", "NoSuchColumn"));
    RecordSet rs = db().query("SELECT * FROM SysInfo");
    // rs.text finds the field whatever case the name is given in.
    EXPECT_EQ(rs.text("VER"), "V7.1");
    EXPECT_EQ(rs.text("ver"), "V7.1");
    // Text comparisons ignore case, as names are typed.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM Operator WHERE UserName = ?", {"ADMIN"}).toInt(), 1);
}

TEST_F(DbTest, RecordSetAppendEditDeleteOnEmptyResult)
{
    RecordSet rs(db());
    // A WHERE clause that is never true gives an empty result whose table is still known, which
    // append needs.
    rs.open("SELECT * FROM InMoney WHERE 1 = 0");
    EXPECT_EQ(rs.table(), "InMoney");
    EXPECT_TRUE(rs.isEmpty());
    rs.append();
    rs.setValue("EnterName", QStringLiteral("李四"));
    rs.setValue("InMoney", Money::parse("200.50")->toVariant());
    rs.setValue("InDate", QDate(2024, 5, 1));
    rs.post();
    // After post the row carries the key the database assigned, so InID can be read back at once.
    const qint64 id = rs.integer("InID");
    EXPECT_GT(id, 0);
    EXPECT_EQ(rs.money("LPJZ"), Money()); // the table's default came back
    // Dates are stored as text with a time part of midnight.
    EXPECT_EQ(db().scalar("SELECT InDate FROM InMoney WHERE InID = ?", {id}).toString(), "2024-05-01 00:00:00");
    EXPECT_EQ(Money::fromVariant(db().scalar("SELECT InMoney FROM InMoney WHERE InID = ?", {id})).toString(), "200.50");

    rs.edit();
    rs.setValue("InNote", QStringLiteral("it's 100%"));
    // cancel drops the pending edit, so InNote is still NULL in the file.
    rs.cancel();
    EXPECT_TRUE(db().scalar("SELECT InNote FROM InMoney WHERE InID = ?", {id}).isNull());
    rs.edit();
    rs.setValue("InNote", QStringLiteral("it's 100%"));
    rs.post();
    EXPECT_EQ(db().scalar("SELECT InNote FROM InMoney WHERE InID = ?", {id}).toString(), "it's 100%");

    // A gift without cash keeps NULL, not 0.
    rs.append();
    rs.setValue("EnterName", QStringLiteral("王五"));
    rs.post();
    EXPECT_TRUE(db().scalar("SELECT InMoney FROM InMoney WHERE InID = ?", {rs.integer("InID")}).isNull());

    // first() returns to the first appended row. Removing it leaves only the second row, both in
    // the table and in the record set.
    rs.first();
    rs.remove();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM InMoney").toInt(), 1);
    EXPECT_EQ(rs.recordCount(), 1);
}

TEST_F(DbTest, BatchRowsNeverReachTheFileUntilApplied)
{
    db().exec("INSERT INTO InMoney (EnterName) VALUES (?)", {"keep"});
    RecordSet rs(db());
    // In batch mode, post and remove change only the record set's rows, and only applyUpdates
    // writes them to the file.
    rs.setBatchMode(true);
    rs.open("SELECT * FROM InMoney");
    rs.append();
    rs.setValue("EnterName", "held");
    rs.post();
    rs.first();
    // Removing the row "keep" is also held, so the file still contains it below.
    rs.remove();
    EXPECT_TRUE(rs.hasPendingUpdates());
    EXPECT_EQ(db().scalar("SELECT count(*) FROM InMoney").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT EnterName FROM InMoney").toString(), "keep");

    rs.cancelUpdates(); // re-read: the held rows vanish
    // The single row seen after re-reading is the original "keep".
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_FALSE(rs.hasPendingUpdates());

    rs.append();
    rs.setValue("EnterName", "applied");
    rs.post();
    // Only the row appended after cancelUpdates is written, which gives two rows.
    rs.applyUpdates();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM InMoney").toInt(), 2);
}

TEST_F(DbTest, TransactionsAreAllOrNothing)
{
    // The second insert throws, so commit is never reached. The test requires that the Transaction
    // leaving scope uncommitted also rolls back the first insert.
    try {
        Transaction t(db());
        db().exec("INSERT INTO InMoney (EnterName) VALUES (?)", {"a"});
        db().exec("INSERT INTO NoSuchTable (x) VALUES (?)", {1});
        t.commit();
    } catch (const DbError &) {
    }
    EXPECT_EQ(db().scalar("SELECT count(*) FROM InMoney").toInt(), 0);
    // No transaction may stay open after the rollback.
    EXPECT_FALSE(db().inTransaction());
    {
        // The same steps with a commit keep their row.
        Transaction t(db());
        db().exec("INSERT INTO InMoney (EnterName) VALUES (?)", {"b"});
        t.commit();
    }
    EXPECT_EQ(db().scalar("SELECT count(*) FROM InMoney").toInt(), 1);
}

TEST_F(DbTest, BlobsComeBackUnchanged)
{
    QByteArray bytes;
    // 7 shares no factor with 256, so each run of 256 bytes holds every byte value, zero included.
    // The 70000 bytes also exceed 65536.
    for (int i = 0; i < 70000; ++i)
        bytes.append(char(i * 7));
    db().exec("INSERT INTO DebtRecord_Accessories (AName, AMemo) VALUES (?, ?)", {"pic", bytes});
    EXPECT_EQ(db().scalar("SELECT AMemo FROM DebtRecord_Accessories").toByteArray(), bytes);
    // Long text in a memo column stays text, even when it looks like a number.
    db().exec("INSERT INTO Notepad (NoteMemo) VALUES (?)", {"0012"});
    EXPECT_EQ(db().scalar("SELECT NoteMemo FROM Notepad").toString(), "0012");
}

TEST_F(DbTest, SqlErrorsRaiseAndWrongParameterCountsAreRefused)
{
    // An unknown table, a placeholder with no value, and a value with no placeholder each throw
    // DbError.
    EXPECT_THROW(db().exec("SELECT * FROM NoSuchTable"), DbError);
    EXPECT_THROW(db().exec("SELECT * FROM Operator WHERE UserName = ?"), DbError);
    EXPECT_THROW(db().exec("SELECT * FROM Operator", {"extra"}), DbError);
}

TEST_F(DbTest, RowCursorReadsEveryCellAsTheRecordSetDoes)
{
    // Every storage class, and texts the numeric reading must treat as the
    // entry does (blanks Unicode trims, letters).
    db().exec("CREATE TABLE cells (id INTEGER PRIMARY KEY, v)");
    // The untyped column lets each value keep its own storage class: NULL, integer, real, text and
    // blob.
    const QVariantList values = {QVariant(), qint64(42), -7.25, 1.0049, 1e15, QStringLiteral("\u3000 88 "),
                                 QStringLiteral("12abc"), QStringLiteral("张三"), QByteArray("\x01\x02", 2),
                                 QStringLiteral("")};
    for (const QVariant &v : values)
        db().exec("INSERT INTO cells (v) VALUES (?)", {v});
    RecordSet rs = db().query("SELECT id, v AS Value FROM cells ORDER BY id");
    RowCursor cursor(db(), "SELECT id, v AS Value FROM cells ORDER BY id");
    // fieldIndex matches the alias Value in any case and gives -1 for an unknown name.
    const int c = cursor.fieldIndex("VALUE");
    ASSERT_EQ(c, 1);
    EXPECT_EQ(cursor.fieldIndex("none"), -1);
    int rows = 0;
    // The cursor and the record set advance together, one row per pass, and the record set must
    // not run out first.
    for (; cursor.next(); rs.next(), ++rows) {
        ASSERT_FALSE(rs.eof());
        const QVariant v = rs.value(1);
        EXPECT_EQ(cursor.isNull(c), v.isNull()) << rows;
        EXPECT_EQ(cursor.text(c), v.toString()) << rows;
        // cursor.money must read every cell, text and blob included, exactly as Money::fromVariant
        // reads the record set's value.
        EXPECT_EQ(cursor.money(c), Money::fromVariant(v)) << rows;
        EXPECT_EQ(cursor.text(0), rs.value(0).toString()) << rows;
    }
    EXPECT_EQ(rows, values.size());
    // Bad SQL, and a placeholder with no value, already throw from the RowCursor constructor.
    EXPECT_THROW(RowCursor(db(), "SELECT nothing FROM nowhere"), DbError);
    EXPECT_THROW(RowCursor(db(), "SELECT ?", {}), DbError);
}

TEST(Money, ParsesPlainDecimalsOnly)
{
    // Only digits with at most one point and an optional leading minus are read. Surrounding
    // blanks are trimmed and a thousands comma is refused. Display rounds to two decimals: 12.345
    // shows 12.35 and 1.00005 shows 1.00.
    struct { const char *text; bool ok; const char *shown; } cases[] = {
        {"100", true, "100.00"},   {"0.5", true, "0.50"},     {"12.345", true, "12.35"},
        {"-3.2", true, "-3.20"},   {" 7 ", true, "7.00"},     {".25", true, "0.25"},
        {"1.00005", true, "1.00"}, {"", false, ""},           {"abc", false, ""},
        {"1.2.3", false, ""},      {"12a", false, ""},        {".", false, ""},
        {"1,000", false, ""},
    };
    for (const auto &c : cases) {
        const auto m = Money::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(m.has_value(), c.ok) << c.text;
        if (m) {
            EXPECT_EQ(m->toString(), QString::fromUtf8(c.shown)) << c.text;
        }
    }
    // Money adds exactly: 0.1 + 0.2 shows 0.3000 at four places, with no binary fraction error.
    EXPECT_EQ((*Money::parse("0.1") + *Money::parse("0.2")).toString(4), "0.3000");
    // A null variant reads as the zero Money.
    EXPECT_EQ(Money::fromVariant(QVariant()), Money());
}

// The database file on disk.
class DbFileTest : public DbTest
{
};

TEST_F(DbFileTest, FileIsEncryptedAndOpensOnlyWithTheKey)
{
    const QString path = dataPath("other.dll");
    MakeDatabase(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first 16 bytes must not be the plain SQLite header, so the file cannot be read as an
    // unencrypted database.
    EXPECT_FALSE(f.read(16).startsWith("SQLite format 3"));
    f.close();

    // Failed opens with a wrong or empty key must leave the file byte for byte as it was, which
    // its hash checks.
    const QByteArray before = FileHash(path);
    Database wrong;
    EXPECT_THROW(wrong.open(path, "not the key"), DbError);
    EXPECT_THROW(wrong.open(path, QString()), DbError);
    EXPECT_EQ(FileHash(path), before);

    Database right;
    right.open(path, DatabaseKey());
    // Every table of the schema is there to read.
    EXPECT_EQ(right.tables().size(), SchemaTables().size());
}

TEST_F(DbFileTest, MissingOrForeignFilesFailToOpenAndStayUntouched)
{
    Database d;
    // Opening a missing file throws and must not create it.
    EXPECT_THROW(d.open(dataPath("missing.dll"), DatabaseKey()), DbError);
    EXPECT_FALSE(QFile::exists(dataPath("missing.dll")));

    const QString text = dataPath("text.dll");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 5000 bytes of text make a file that is no database.
    f.write(QByteArray(5000, 'x'));
    f.close();
    const QByteArray before = FileHash(text);
    EXPECT_THROW(d.open(text, DatabaseKey()), DbError);
    EXPECT_EQ(FileHash(text), before);

    const QString empty = dataPath("empty.dll");
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();
    // SQLite would take an empty file for a new database and write one into it.
    EXPECT_THROW(d.open(empty, DatabaseKey()), DbError);
    // The refused empty file must still have size 0.
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

TEST_F(DbFileTest, ExportWritesAnEncryptedCopy)
{
    db().exec("INSERT INTO InMoney (EnterName) VALUES (?)", {"copied"});
    const QString copy = dataPath("copy.dll");
    // exportTo writes the copy under the given key, so that key opens it.
    db().exportTo(copy, DatabaseKey());
    Database c;
    c.open(copy, DatabaseKey());
    EXPECT_EQ(c.scalar("SELECT EnterName FROM InMoney").toString(), "copied");
    // The copy holds every schema item and passes SQLite's integrity check.
    EXPECT_TRUE(MissingSchemaItems(c).isEmpty());
    EXPECT_EQ(c.integrityCheck(), QStringList{"ok"});
}

TEST_F(DbTest, OnlyPlainSingleTableResultsCanBeChanged)
{
    // table() names the one table of a plain single-table SELECT, spelt as the SQL writes it. A
    // subselect column, a JOIN or a comma join give an empty name.
    struct { const char *sql; const char *table; } cases[] = {
        {"SELECT * FROM InMoney WHERE 1 = 0", "InMoney"},
        {"select EnterName, InID from inmoney order by InID", "inmoney"},
        {"SELECT *, (SELECT ValuesName FROM EnumValues WHERE ValueID = BaseClass) AS N FROM BaseClient", ""},
        {"SELECT * FROM InMoney JOIN InMoneyAccount ON LSInID = InMoney.InID", ""},
        {"SELECT * FROM InMoney, OutMoney", ""},
    };
    for (const auto &c : cases) {
        RecordSet rs(db());
        rs.open(QString::fromLatin1(c.sql));
        EXPECT_EQ(rs.table(), QString::fromLatin1(c.table)) << c.sql;
    }
    RecordSet joined(db());
    joined.open("SELECT *, (SELECT ValuesName FROM EnumValues WHERE ValueID = BaseClass) AS N FROM BaseClient");
    // With no table, the record set refuses append by throwing DbError.
    EXPECT_THROW(joined.append(), DbError);
}
