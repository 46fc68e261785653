/*
 * Builds two copies of one gift book that then diverge, the local test database and other.dat, and
 * checks how BookMerge folds the second into the first. preview() classifies each incoming gift
 * against the local ones, chooseForConflicts picks a side for conflicting gifts, apply() writes
 * the result as a batch and returns per-table counts, and undo() takes a batch back. The tests
 * check the union for each choice, that merging again adds nothing, that undo restores every row,
 * that a failure partway writes nothing, and how hbtool's merge command treats good and bad files.
 */
#include "TestSupport.h"

#include "core/db/BackupService.h"
#include "core/db/RecordSet.h"
#include "core/settings/AppPaths.h"
#include "core/settings/Settings.h"
#include "ledger/base/BaseClientStore.h"
#include "ledger/base/BookMerge.h"
#include "ledger/base/GiftStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Every gift gets this date, so gifts differ only in name, relation, amount and present.
const QDateTime Banquet(QDate(2026, 5, 1), QTime(18, 0));

GiftRecord gift(const char *name, const char *relation, const char *amount, const char *present = "")
{
    // Fills a wedding gift with amount parsed into Money and receiver admin.
    GiftRecord g;
    g.enterName = QString::fromUtf8(name);
    g.relation = QString::fromUtf8(relation);
    g.occasion = QStringLiteral("婚宴");
    g.date = Banquet;
    g.amount = Money::parse(QString::fromUtf8(amount));
    g.present = QString::fromUtf8(present);
    g.receiver = QStringLiteral("admin");
    return g;
}

void store(Database &db, GiftRecord g, const GiftKind &kind = GiftKind::received())
{
    // The category follows the table, 礼金收入 for InMoney and 礼金支出 otherwise, and each stored gift
    // also gets a linked account row, which brokenLinks later checks.
    GiftStore(db, kind).store(g, IncomeOption{true, QString::fromUtf8(kind.table == QLatin1String("InMoney") ? "礼金收入" : "礼金支出")});
}

// Every row of the tables a merge can touch, keys included.
QString dump(Database &db)
{
    QString out;
    for (const char *table : {"InMoney", "OutMoney", "InMoneyAccount", "OutMoneyAccount", "BaseClient", "EnumValues",
                              "ToDoList", "SCHEDULES", "Notes"}) {
        // Rows are ordered by the first column and their cells joined with |, so two dumps are
        // equal only if every row, keys included, matches.
        RecordSet rs = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(QString::fromLatin1(table)));
        out += QString::fromLatin1(table) + QLatin1Char('\n');
        for (; !rs.eof(); rs.next()) {
            QStringList cells;
            for (int c = 0; c < rs.fieldNames().size(); ++c)
                cells << rs.value(c).toString();
            out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return out;
}

class BookMergeTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db().exec(QStringLiteral("INSERT INTO InOutClass (Type, Name, ParentID, Path, Leve) VALUES (0, '礼金收入', 1, ',1,3,', 1)"));
        // What both laptops had before the banquet.
        store(db(), gift("张三", "亲戚", "500"));
        otherPath = dataPath(QStringLiteral("other.dat"));
        // WriteCheckedCopy reports success with an empty string.
        ASSERT_TRUE(WriteCheckedCopy(db(), otherPath).isEmpty());
        other.open(otherPath, DatabaseKey());

        // At the door: the same gifts written twice, one heard differently, some only on one side.
        store(db(), gift("李四", "朋友", "200"));
        store(db(), gift("王五", "同事", "300"));
        store(other, gift("李 四", "朋友", "200"));       // the same person, blanks aside
        store(other, gift("王五", "同事", "500"));        // another amount: a conflict
        store(other, gift("赵六", "亲戚", "800", "红酒")); // new
        store(other, gift("陈七", "朋友", "100"));
        store(other, gift("陈七", "同学", "100"));        // one person under two relations
        store(other, gift("周八", "亲戚", "600"), GiftKind::given());
        // Both books list 李四 under the same relation and only the other one lists 陈七, so merging
        // people adds 陈七 alone.
        BaseClientStore people(other);
        const qint64 friends = other.scalar(QStringLiteral("SELECT ValueID FROM EnumValues WHERE ValuesName = '朋友'")).toLongLong();
        ASSERT_EQ(people.save(-1, QStringLiteral("陈七"), friends), BaseClientStore::SaveStatus::Ok);
        ASSERT_EQ(people.save(-1, QStringLiteral("李四"), friends), BaseClientStore::SaveStatus::Ok);
        BaseClientStore(db()).save(-1, QStringLiteral("李四"), friends);
        // 回门宴 is an occasion only the other book has, under the same ItemID as 婚宴 and with order
        // 99.
        other.exec(QStringLiteral("INSERT INTO EnumValues (ItemID, ValuesName, EnumValueOrder, Flag) "
                                  "SELECT ItemID, '回门宴', 99, 1 FROM EnumValues WHERE ValuesName = '婚宴'"));
        other.exec(QStringLiteral("INSERT INTO ToDoList (Title, BeginDate, EndDate, AddMan) "
                                  "VALUES ('回礼给赵六', '2026-05-08 00:00:00', '2026-05-08 00:00:00', 'admin')"));
    }

    QStringList gifts(const QString &table = QStringLiteral("InMoney"))
    {
        QStringList out;
        // One name=amount entry per row, sorted by name and then amount; the amount column is
        // named after its table.
        RecordSet rs = db().query(QStringLiteral("SELECT EnterName, %1 AS Amount FROM %2 ORDER BY EnterName, %1")
                                      .arg(table == QLatin1String("InMoney") ? "InMoney" : "OutMoney", table));
        for (; !rs.eof(); rs.next())
            out << rs.text(QStringLiteral("EnterName")) + QLatin1Char('=') + rs.money(QStringLiteral("Amount")).toString(0);
        return out;
    }
    // Gifts whose generated record is missing or does not point back.
    int brokenLinks()
    {
        // Sums, over both gift tables, the gifts whose account id finds no account row, or whose
        // account row points at another gift or holds another amount.
        return db().scalar(QStringLiteral(
                               "SELECT (SELECT COUNT(*) FROM InMoney g LEFT JOIN InMoneyAccount a ON a.InID = g.SZInID "
                               "        WHERE a.InID IS NULL OR a.LSInID <> g.InID OR a.InMoney <> g.InMoney) + "
                               "       (SELECT COUNT(*) FROM OutMoney g LEFT JOIN OutMoneyAccount a ON a.OutID = g.SZOutID "
                               "        WHERE a.OutID IS NULL OR a.LSOutID <> g.OutID OR a.OutMoney <> g.OutMoney)"))
            .toInt();
    }
    MergePlan preview() { return BookMerge(db()).preview(other, otherPath); }

    QString otherPath;
    Database other;
};

} // namespace

TEST_F(BookMergeTest, PreviewMarksNewSameAndConflicts)
{
    const MergePlan plan = preview();
    QStringList seen;
    for (const MergeGift &g : plan.gifts)
        seen << g.theirs.enterName + QLatin1Char(':') + MergeStateText(g.state);
    // Entries follow the other book's rows: 李 四 counts as the existing 李四 since blanks are
    // ignored, 王五 at 500 against 300 is a conflict, and both 陈七 rows are new.
    EXPECT_EQ(seen, (QStringList{"张三:已有", "李 四:已有", "王五:冲突", "赵六:新增", "陈七:新增", "陈七:新增", "周八:新增"}));
    const MergeGift &conflict = plan.gifts[2];
    ASSERT_TRUE(conflict.ours.has_value());
    // 300 is held as 3000000 units, so one unit of currency is 10000 units.
    EXPECT_EQ(*conflict.ours->amount, Money::fromUnits(3000000));
    EXPECT_EQ(*conflict.theirs.amount, Money::fromUnits(5000000));
    EXPECT_EQ(conflict.theirCategory, QStringLiteral("礼金收入"));
}

TEST_F(BookMergeTest, MergeGivesTheUnionAsChosenAndUndoRestoresTheBook)
{
    const QString before = dump(db());
    struct Case
    {
        MergeChoice choice;
        QStringList received;
    };
    const Case cases[] = {
        {MergeChoice::Ours, {"张三=500", "李四=200", "王五=300", "赵六=800", "陈七=100", "陈七=100"}},
        {MergeChoice::Theirs, {"张三=500", "李四=200", "王五=500", "赵六=800", "陈七=100", "陈七=100"}},
        {MergeChoice::Both, {"张三=500", "李四=200", "王五=300", "王五=500", "赵六=800", "陈七=100", "陈七=100"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.choice));
        MergePlan plan = preview();
        plan.chooseForConflicts(c.choice);
        const QVector<MergeCount> counts = BookMerge(db()).apply(plan, Banquet.addDays(1));
        ASSERT_GE(counts.size(), 2);
        EXPECT_EQ(counts[0].table, QStringLiteral("InMoney"));
        // The two 陈七 rows and 赵六 are added under every choice, and Both adds 王五's 500 beside the
        // 300; 张三 and 李四 count as the same.
        EXPECT_EQ(counts[0].added, c.choice == MergeChoice::Both ? 4 : 3);
        EXPECT_EQ(counts[0].same, 2);
        EXPECT_EQ(counts[0].conflicts, 1);
        EXPECT_EQ(gifts(), c.received);
        EXPECT_EQ(gifts(QStringLiteral("OutMoney")), QStringList{"周八=600"});
        EXPECT_EQ(brokenLinks(), 0);
        // People, occasions and to-dos are merged by name, so each appears once after the merge.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BaseClient WHERE ClientName = '陈七'")).toInt(), 1);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM BaseClient WHERE ClientName = '李四'")).toInt(), 1);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM EnumValues WHERE ValuesName = '回门宴'")).toInt(), 1);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ToDoList WHERE Title = '回礼给赵六'")).toInt(), 1);

        // The same book again adds nothing.
        const QString merged = dump(db());
        MergePlan again = preview();
        again.chooseForConflicts(c.choice);
        // Applying the same book again still records a second batch, with nothing added, which is
        // why batches() then holds two.
        for (const MergeCount &count : BookMerge(db()).apply(again, Banquet.addDays(2)))
            EXPECT_EQ(count.added, 0) << count.table.toStdString();
        EXPECT_EQ(dump(db()), merged);

        // Undone (the empty second batch, then the first), the book is as it was.
        const QVector<MergeBatchInfo> batches = BookMerge(db()).batches();
        ASSERT_EQ(batches.size(), 2);
        EXPECT_EQ(batches[0].rows, 0);
        for (const MergeBatchInfo &b : batches)
            EXPECT_TRUE(BookMerge(db()).undo(b.id));
        EXPECT_FALSE(BookMerge(db()).undo(batches[1].id));
        EXPECT_EQ(dump(db()), before);
        // The merge log tables are emptied so the next choice starts without batches.
        db().exec(QStringLiteral("DELETE FROM MergeRow"));
        db().exec(QStringLiteral("DELETE FROM MergeBatch"));
    }
}

TEST_F(BookMergeTest, AFailedStepWritesNothing)
{
    MergePlan plan = preview();
    // A record that cannot be written (the organiser's table is gone meanwhile)
    // rolls the whole merge back, the gifts written before it included.
    db().exec(QStringLiteral("DROP TABLE ToDoList"));
    EXPECT_THROW(BookMerge(db()).apply(plan, Banquet), DbError);
    // No batch is recorded, and the local gifts keep their three account rows.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM MergeBatch")).toInt(), 0);
    EXPECT_EQ(gifts(), (QStringList{"张三=500", "李四=200", "王五=300"}));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM InMoneyAccount")).toInt(), 3);
}

TEST_F(BookMergeTest, HbtoolMergesOnceAndRefusesADamagedOrForeignBook)
{
    other.close();
    const QString hbtool = QDir(ProgramFolder()).filePath(QStringLiteral("hbtool"));
    const QString book = db().path();
    auto run = [&](const QStringList &args, QString *out = nullptr) {
        QProcess p;
        p.start(hbtool, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    };
    // A copy with its middle overwritten, and a book under another key.
    const QString damaged = dataPath(QStringLiteral("damaged.dat"));
    ASSERT_TRUE(QFile::copy(otherPath, damaged));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // 4096 bytes of x written from the middle damage the file without changing its size.
        f.seek(f.size() / 2);
        f.write(QByteArray(4096, 'x'));
    }
    const QString foreign = dataPath(QStringLiteral("foreign.dat"));
    {
        Database copy;
        copy.open(otherPath, DatabaseKey());
        // The foreign book holds the same data, exported under another key.
        copy.exportTo(foreign, QStringLiteral("another key"));
    }
    db().close();
    // The local book is closed so hbtool has the file alone, and its hash after each refused merge
    // shows nothing was written.
    const QByteArray hash = FileHash(book);
    for (const QString &bad : {damaged, foreign, dataPath(QStringLiteral("missing.dat"))}) {
        // A damaged, foreign or missing second book makes hbtool exit with 1.
        EXPECT_EQ(run({QStringLiteral("merge"), book, bad}), 1) << bad.toStdString();
        EXPECT_EQ(FileHash(book), hash);
    }

    QString out;
    ASSERT_EQ(run({QStringLiteral("merge"), book, otherPath, QStringLiteral("conflicts=theirs")}, &out), 0);
    // Each output line is table|added|same|conflicts, so InMoney|3|2|1 matches the counts checked
    // in the apply test.
    EXPECT_TRUE(out.startsWith(QStringLiteral("InMoney|3|2|1\nOutMoney|1|0|0\nBaseClient|1|1|0\n"))) << out.toStdString();
    ASSERT_EQ(run({QStringLiteral("merge"), book, otherPath}, &out), 0);
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_EQ(line.section(QLatin1Char('|'), 1, 1), QStringLiteral("0")) << line.toStdString();
    // Without a second book hbtool exits with 2.
    EXPECT_EQ(run({QStringLiteral("merge"), book}), 2);
}
