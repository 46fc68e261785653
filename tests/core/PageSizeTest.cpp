// Books of either cipher page size: new books are written with large pages,
// books of the older small pages open, are converted by the upgrade, and are
// copied, restored, merged and re-keyed at the page size they have.
#include "TestSupport.h"

#include "core/db/BackupService.h"
#include "core/db/BookKey.h"
#include "core/db/Database.h"
#include "core/db/DatabaseLock.h"
#include "core/db/Schema.h"
#include "core/db/SchemaUpgrader.h"
#include "core/settings/AppPaths.h"
#include "core/settings/Settings.h"
#include "core/platform/base/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

namespace {

const QString Password = QStringLiteral("家里的钥匙");

// Whether the engine itself, told the page size, reads the file with key:
// a check that does not go through Database::open.
bool OpensAt(const QString &path, const QString &key, int pageSize)
{
    sqlite3 *db = nullptr;
    const QByteArray p = QFile::encodeName(path);
    if (sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const QByteArray k = key.toUtf8();
    sqlite3_key(db, k.constData(), int(k.size()));
    const QByteArray pragma = "PRAGMA cipher_page_size = " + QByteArray::number(pageSize);
    const bool ok = sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr) == SQLITE_OK
                    && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The size a file reads at, told by the engine: 0 when at neither.
int PageSizeOf(const QString &path, const QString &key)
{
    for (const int size : {Database::OldPageSize, Database::PageSize})
        if (OpensAt(path, key, size))
            return size;
    return 0;
}

// Everything the book holds, one line per row in a fixed order: the
// catalogue (without the page numbers, which a rewrite changes), every row of
// every table with each value's type, and the user version.
QByteArray Dump(Database &db)
{
    QByteArray out = "user_version " + db.scalar(QStringLiteral("PRAGMA user_version")).toString().toUtf8() + '\n';
    QStringList sources;
    sources << QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master")
            << QStringLiteral("SELECT * FROM sqlite_sequence");
    for (const QString &table : db.tables())
        sources << QStringLiteral("SELECT * FROM \"%1\"").arg(table);
    for (const QString &source : sources) {
        QList<QByteArray> rows;
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sql = source.toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &stmt, nullptr), SQLITE_OK) << sql.constData();
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QByteArray row = sql + ": ";
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                row += QByteArray::number(sqlite3_column_type(stmt, c)) + ':';
                const QByteArray value(static_cast<const char *>(sqlite3_column_blob(stmt, c)),
                                       sqlite3_column_bytes(stmt, c));
                row += (sqlite3_column_type(stmt, c) == SQLITE_BLOB ? value.toHex() : value) + '|';
            }
            rows << row;
        }
        sqlite3_finalize(stmt);
        std::sort(rows.begin(), rows.end());
        for (const QByteArray &row : rows)
            out += row + '\n';
    }
    return out;
}

// Empty when the dumps are the same, else the first line where they differ.
std::string DumpDifference(const QByteArray &a, const QByteArray &b)
{
    if (a == b)
        return {};
    const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
    for (qsizetype i = 0; i < qMax(la.size(), lb.size()); ++i)
        if (la.value(i) != lb.value(i))
            return "line " + std::to_string(i) + ":\n  " + la.value(i).left(300).toStdString() + "\n  "
                   + lb.value(i).left(300).toStdString();
    return "differ";
}

// Rows in several tables, enough for many pages: gifts both ways, people,
// notes with binary contents and an income.
void FillBook(Database &db, int gifts)
{
    Transaction t(db);
    for (int i = 0; i < gifts; ++i) {
        const QString name = QStringLiteral("客人%1").arg(i);
        db.exec(QStringLiteral("INSERT INTO InMoney (EnterName, InClientName, InClientStye, InDate, InMoney, InNote, SLMan) "
                               "VALUES (?, '婚宴', '亲戚', ?, ?, ?, 'admin')"),
                {name, QStringLiteral("2024-%1-01 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')), 100 + i,
                 QString(i % 7 == 0 ? QStringLiteral("随礼") : QString())});
        if (i % 3 == 0)
            db.exec(QStringLiteral("INSERT INTO OutMoney (EnterName, OutClientName, OutClientStye, OutDate, OutMoney, SLMan) "
                                   "VALUES (?, '满月', '朋友', '2025-03-12 00:00:00', ?, 'admin')"),
                    {name, 50.5 + i});
        if (i % 5 == 0)
            db.exec(QStringLiteral("INSERT INTO BaseClient (BaseClass, ClientName, ClientNamePY) VALUES (2, ?, 'KR')"),
                    {name});
    }
    for (int i = 0; i < 20; ++i) {
        QByteArray note(700 + i * 40, char(i));
        note[0] = '\0';
        db.exec(QStringLiteral("INSERT INTO Notes (CreateDate, Title, sNote, AddMan) VALUES ('2026-01-02 00:00:00', ?, ?, 'admin')"),
                {QStringLiteral("便签%1").arg(i), note});
    }
    db.exec(QStringLiteral("INSERT INTO InMoneyAccount (InType, InDate, InMoney, InNote) VALUES ('工资', '2026-02-01 00:00:00', 8000.25, '二月')"));
    db.exec(QStringLiteral("PRAGMA user_version = 2"));
    t.commit();
}

// A book as the program wrote it before its pages grew: the small page size
// set before the first write, then the schema and the rows.
void MakeOldPageBook(const QString &path, const QString &key, int gifts = 300)
{
    {
        sqlite3 *raw = nullptr;
        const QByteArray p = QFile::encodeName(path);
        ASSERT_EQ(sqlite3_open_v2(p.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
        const QByteArray k = key.toUtf8();
        sqlite3_key(raw, k.constData(), int(k.size()));
        ASSERT_EQ(sqlite3_exec(raw, "PRAGMA cipher_page_size = 1024; CREATE TABLE hb_seed (x); DROP TABLE hb_seed;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    Database db;
    db.open(path, key);
    CreateSchema(db, ProgramVersion);
    FillBook(db, gifts);
}

// Rows added to a small-page book until its length is (or is not) a whole
// number of large pages: open() tries the size such a length suggests first.
void PadOldPageBook(const QString &path, const QString &key, bool wholeLargePages)
{
    Database db;
    db.open(path, key);
    for (int i = 0; i < 64 && (QFileInfo(path).size() % Database::PageSize == 0) != wholeLargePages; ++i) {
        db.exec(QStringLiteral("INSERT INTO Notes (Title, sNote) VALUES ('pad', ?)"), {QByteArray(600, 'p')});
        db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    ASSERT_EQ(QFileInfo(path).size() % Database::PageSize == 0, wholeLargePages);
}

void MakeBook(const QString &path, const QString &key, int pageSize)
{
    if (pageSize == Database::OldPageSize) {
        MakeOldPageBook(path, key);
        return;
    }
    Database db;
    db.create(path, key);
    CreateSchema(db, ProgramVersion);
    FillBook(db, 300);
}

QString KeyFor(bool password)
{
    return password ? BookKey::NewKey(Password) : DatabaseKey();
}

QStringList PartFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.part*")}, QDir::Files | QDir::Hidden);
}

std::pair<int, QString> Hbtool(const QStringList &args, const QString &passwordFile = {})
{
    QProcess p;
    QStringList all = args;
    if (!passwordFile.isEmpty())
        all << QStringLiteral("--password-file") << passwordFile;
    p.start(QDir(ProgramFolder()).filePath(QStringLiteral("hbtool")), all);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput())};
}

struct Book
{
    const char *name;
    int pageSize;
    bool password;
    bool wholeLargePages; // small pages: the file's length a multiple of a large page
};
const Book Books[] = {
    {"small pages", Database::OldPageSize, false, false},
    {"small pages, length of large pages", Database::OldPageSize, false, true},
    {"small pages, password", Database::OldPageSize, true, true},
    {"large pages", Database::PageSize, false, true},
    {"large pages, password", Database::PageSize, true, true},
};

class PageSizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        BookKey::SetCostForTest({1, 8});
    }
    void TearDown() override { BookKey::SetCostForTest({}); }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(PageSizeTest, NewBooksHaveLargePages)
{
    MakeDatabase(path(QStringLiteral("new.dll")));
    EXPECT_EQ(PageSizeOf(path(QStringLiteral("new.dll")), DatabaseKey()), 4096);
    Database db;
    db.open(path(QStringLiteral("new.dll")), DatabaseKey());
    EXPECT_EQ(db.pageSize(), 4096);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA cipher_page_size")).toInt(), 4096);
}

// Each size opens with its key and reads every row; a wrong key is refused as
// before, at either size, and leaves the file as it was.
TEST_F(PageSizeTest, BooksOfBothSizesOpenAndAWrongKeyIsRefusedAsBefore)
{
    for (const Book &b : Books) {
        SCOPED_TRACE(b.name);
        const QString file = path(QString::fromLatin1(b.name) + QStringLiteral(".dll"));
        const QString key = KeyFor(b.password);
        MakeBook(file, key, b.pageSize);
        if (b.pageSize == Database::OldPageSize)
            PadOldPageBook(file, key, b.wholeLargePages);
        ASSERT_EQ(PageSizeOf(file, key), b.pageSize);

        Database db;
        if (b.password)
            BookKey::Open(db, file, Password, Database::Journal::AsFound);
        else
            db.open(file, key, Database::Journal::AsFound);
        EXPECT_EQ(db.pageSize(), b.pageSize);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM InMoney")).toInt(), 300);
        EXPECT_EQ(db.quickCheck(), QStringList{QStringLiteral("ok")});
        db.close();

        const QByteArray before = FileHash(file);
        // The engine has no words for an empty key; only the refusal counts.
        for (const QString &wrong : {QStringLiteral("not the key"), QString()}) {
            Database d;
            if (b.password) {
                try {
                    BookKey::Open(d, file, wrong);
                    ADD_FAILURE() << "opened with " << wrong.toStdString();
                } catch (const DbError &e) {
                    EXPECT_EQ(e.text(), BookKey::WrongPassword);
                }
            } else {
                try {
                    d.open(file, wrong);
                    ADD_FAILURE() << "opened with " << wrong.toStdString();
                } catch (const DbError &e) {
                    if (!wrong.isEmpty()) {
                        EXPECT_EQ(e.text(), QStringLiteral("file is encrypted or is not a database"))
                            << e.text().toStdString();
                    }
                }
            }
            EXPECT_FALSE(d.isOpen());
            EXPECT_EQ(d.pageSize(), 0);
        }
        EXPECT_EQ(FileHash(file), before);
    }
}

// A small-page book whose last commits are still in its write-ahead log (the
// program was killed): the try at the large size must neither lose them nor
// fold them into the file wrongly.
TEST_F(PageSizeTest, ASmallPageBookWithCommitsInItsLogOpensWithThem)
{
    const QString file = path(QStringLiteral("book.dll"));
    MakeOldPageBook(file, DatabaseKey(), 10);
    Database writer;
    writer.open(file, DatabaseKey());
    writer.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    ASSERT_EQ(writer.journalMode(), QStringLiteral("wal"));
    FillBook(writer, 200);
    const QByteArray expected = Dump(writer);
    // The file and its log as a kill would leave them.
    const QString copy = path(QStringLiteral("killed.dll"));
    ASSERT_TRUE(QFile::copy(file, copy));
    ASSERT_TRUE(QFile::copy(file + QStringLiteral("-wal"), copy + QStringLiteral("-wal")));
    ASSERT_GT(QFileInfo(copy + QStringLiteral("-wal")).size(), 0);
    writer.close();

    Database db;
    db.open(copy, DatabaseKey(), Database::Journal::AsFound);
    EXPECT_EQ(db.pageSize(), 1024);
    EXPECT_EQ(DumpDifference(Dump(db), expected), "");
    db.close();
    db.open(copy, DatabaseKey(), Database::Journal::AsFound);
    EXPECT_EQ(DumpDifference(Dump(db), expected), "");
    EXPECT_EQ(db.integrityCheck(), QStringList{QStringLiteral("ok")});
}

// The upgrade rewrites a small-page book with large pages, keeping every row
// and, for a password book, the salt that its password opens it with; the
// safety copy is the book as it was. A second run finds nothing to do and
// writes nothing.
TEST_F(PageSizeTest, UpgradeConvertsASmallPageBookKeepingEveryRowAndASecondRunChangesNothing)
{
    FixedClock clock{QDateTime(QDate(2026, 3, 8), QTime(9, 30, 15))};
    SetAppClock(&clock);
    for (const bool password : {false, true}) {
        SCOPED_TRACE(password ? "password" : "no password");
        QTemporaryDir folder;
        const QString file = QDir(folder.path()).filePath(QStringLiteral("sysdb.dll"));
        const QString key = KeyFor(password);
        MakeOldPageBook(file, key);
        const QByteArray salt = BookKey::FileSalt(file);

        QByteArray before;
        {
            Database db;
            db.open(file, key, Database::Journal::AsFound);
            before = Dump(db);
            SchemaUpgrader upgrader(db, ProgramVersion);
            EXPECT_TRUE(upgrader.needed());
            const UpgradeOutcome out = upgrader.run();
            ASSERT_TRUE(out.ok()) << out.failureText().toStdString() << out.error.toStdString();
            EXPECT_TRUE(out.stamped);
            // The connection goes on with the rewritten file.
            EXPECT_EQ(db.pageSize(), 4096);
            EXPECT_EQ(DumpDifference(Dump(db), before), "");
            // ... and writes to it.
            db.exec(QStringLiteral("INSERT INTO Notes (Title) VALUES ('after')"));
            db.exec(QStringLiteral("DELETE FROM Notes WHERE Title = 'after'"));
            const QByteArray written = Dump(db);

            ASSERT_FALSE(out.safetyCopy.isEmpty());
            EXPECT_EQ(PageSizeOf(out.safetyCopy, key), 1024);
            Database copy;
            copy.open(out.safetyCopy, key, Database::Journal::AsFound);
            EXPECT_EQ(DumpDifference(Dump(copy), before), "");
            before = written;
        }
        EXPECT_EQ(PageSizeOf(file, key), 4096);
        EXPECT_EQ(BookKey::FileSalt(file) == salt, password);
        EXPECT_EQ(BookKey::HasPassword(file), password);
        EXPECT_EQ(PartFiles(folder.path()), QStringList());
        {
            Database db;
            BookKey::Open(db, file, Password, Database::Journal::AsFound);
            EXPECT_EQ(DumpDifference(Dump(db), before), "");
            EXPECT_EQ(db.integrityCheck(), QStringList{QStringLiteral("ok")});
        }

        const QByteArray bytes = FileHash(file);
        const QDateTime modified = QFileInfo(file).lastModified();
        const QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        {
            Database db;
            BookKey::Open(db, file, Password, Database::Journal::AsFound);
            SchemaUpgrader upgrader(db, ProgramVersion);
            EXPECT_FALSE(upgrader.needed());
            const UpgradeOutcome out = upgrader.run();
            EXPECT_TRUE(out.ok());
            EXPECT_FALSE(out.needed);
            EXPECT_TRUE(out.safetyCopy.isEmpty());
        }
        EXPECT_EQ(FileHash(file), bytes);
        EXPECT_EQ(QFileInfo(file).lastModified(), modified);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), files);
    }
    SetAppClock(nullptr);
}

// hbtool upgrade converts a password book too, and a book that another running
// copy of the program holds is upgraded but not rewritten under it: the
// upgrade reports that, and the next run converts it.
TEST_F(PageSizeTest, HbtoolConvertsAndAHeldBookIsNotRewritten)
{
    const QString file = path(QStringLiteral("sysdb.dll"));
    MakeOldPageBook(file, KeyFor(true));
    const QString passwordFile = path(QStringLiteral("pw.txt"));
    {
        QFile f(passwordFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Password.toUtf8() + "\n");
    }
    const QString key = BookKey::KeyFor(file, Password);
    {
        DatabaseLock running;
        ASSERT_TRUE(running.holdShared(file));
        const auto [code, text] = Hbtool({QStringLiteral("upgrade"), file}, passwordFile);
        EXPECT_EQ(code, 1) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("数据库页面大小没有转换"))) << text.toStdString();
        EXPECT_EQ(PageSizeOf(file, key), 1024);
    }
    const auto [code, text] = Hbtool({QStringLiteral("upgrade"), file}, passwordFile);
    EXPECT_EQ(code, 0) << text.toStdString();
    EXPECT_EQ(PageSizeOf(file, key), 4096);
    EXPECT_EQ(Hbtool({QStringLiteral("check-db"), file}, passwordFile).first, 0);
    EXPECT_EQ(Hbtool({QStringLiteral("upgrade"), file}, passwordFile),
              (std::pair{0, QStringLiteral("up to date %1\n").arg(file)}));
}

// Backup, restore, the password change and the merge work on books of either
// size; each result opens, holds the rows, and keeps the page size of the
// book it was made from.
TEST_F(PageSizeTest, BackupRestorePasswordAndMergeKeepEachBooksPageSize)
{
    for (const int size : {Database::OldPageSize, Database::PageSize}) {
        SCOPED_TRACE(size);
        QTemporaryDir folder;
        const QString file = QDir(folder.path()).filePath(QStringLiteral("sysdb.dll"));
        MakeBook(file, DatabaseKey(), size);
        Database db;
        DatabaseLock lock;
        db.open(file, DatabaseKey());
        ASSERT_TRUE(lock.holdShared(file));
        const QByteArray rows = Dump(db);
        BackupService service(db, lock);

        // A backup has the book's size and rows.
        const QString backup = QDir(folder.path()).filePath(QStringLiteral("backup.Dat"));
        BackupOutcome out = service.backup(backup);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(PageSizeOf(backup, DatabaseKey()), size);
        {
            Database copy;
            copy.open(backup, DatabaseKey(), Database::Journal::AsFound);
            EXPECT_EQ(copy.scalar(QStringLiteral("SELECT count(*) FROM InMoney")).toInt(), 300);
        }

        // Restored: the backup's rows at its size; the safety copy at the book's.
        db.exec(QStringLiteral("DELETE FROM InMoney WHERE InID > 100"));
        out = service.restore(backup);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(db.pageSize(), size);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM InMoney")).toInt(), 300);
        EXPECT_EQ(PageSizeOf(out.safetyCopy, DatabaseKey()), size);

        // A password set and removed again: the same size, the same rows.
        out = service.changePassword(Password);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(db.pageSize(), size);
        EXPECT_EQ(PageSizeOf(file, BookKey::KeyFor(file, Password)), size);
        {
            Database reopened;
            BookKey::Open(reopened, file, Password, Database::Journal::AsFound);
            EXPECT_EQ(reopened.scalar(QStringLiteral("SELECT count(*) FROM InMoney")).toInt(), 300);
        }
        out = service.changePassword(QString());
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(PageSizeOf(file, DatabaseKey()), size);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM InMoney")).toInt(), 300);

        // A password backup of the other size restored into this book: read
        // with its own password, written under the book's key at its own size.
        const int other = size == Database::PageSize ? Database::OldPageSize : Database::PageSize;
        const QString foreign = QDir(folder.path()).filePath(QStringLiteral("foreign.Dat"));
        MakeBook(foreign, KeyFor(true), other);
        out = service.restore(foreign, Password);
        ASSERT_TRUE(out.ok) << out.message.toStdString();
        EXPECT_EQ(db.pageSize(), other);
        EXPECT_EQ(PageSizeOf(file, DatabaseKey()), other);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM InMoney")).toInt(), 300);
        EXPECT_EQ(PartFiles(folder.path()), QStringList());

        // Merged with hbtool: a book of the other size into this one.
        ASSERT_TRUE(service.restore(backup).ok);
        db.close();
        lock.release();
        const QString theirs = QDir(folder.path()).filePath(QStringLiteral("theirs.dll"));
        MakeBook(theirs, DatabaseKey(), other);
        {
            Database t;
            t.open(theirs, DatabaseKey());
            t.exec(QStringLiteral("INSERT INTO InMoney (EnterName, InClientName, InClientStye, InDate, InMoney, SLMan) "
                                  "VALUES ('新来的', '婚宴', '亲戚', '2026-05-01 00:00:00', 666, 'admin')"));
        }
        const auto [code, text] = Hbtool({QStringLiteral("merge"), file, theirs});
        EXPECT_EQ(code, 0) << text.toStdString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("InMoney|1|300|0\n"))) << text.toStdString();
        EXPECT_EQ(PageSizeOf(file, DatabaseKey()), size);
        db.open(file, DatabaseKey(), Database::Journal::AsFound);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM InMoney")).toInt(), 301);
        EXPECT_NE(Dump(db), rows);
    }
}
