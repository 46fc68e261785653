#include "OldDatabase.h"
#include "core/settings/AppPaths.h"
#include "core/db/DataModule.h"
#include "core/db/SchemaUpgrader.h"
#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"
#include "core/platform/base/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Every table with its columns (name, type, not null, default, key), in name
// order; column order is left out, as added columns go to the end of a table.
QStringList SchemaShape(Database &db)
{
    QStringList shape;
    for (const QString &table : db.tables()) {
        QStringList cols;
        RecordSet rs = db.query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        for (; !rs.eof(); rs.next())
            cols << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(rs.value("name").toString(), rs.value("type").toString(),
                             rs.value("notnull").toString(), rs.value("dflt_value").toString(),
                             rs.value("pk").toString());
        cols.sort(Qt::CaseInsensitive);
        shape << table + QStringLiteral(": ") + cols.join(QStringLiteral(", "));
    }
    return shape;
}

// Everything the file holds: the catalogue and every row of every table.
QStringList Contents(Database &db)
{
    QStringList out;
    const QStringList tables = db.tables() << QStringLiteral("sqlite_sequence") << QStringLiteral("sqlite_master");
    for (const QString &table : tables) {
        RecordSet rs = db.query(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        for (; !rs.eof(); rs.next()) {
            QStringList row;
            for (int i = 0; i < rs.fieldNames().size(); ++i)
                row << rs.value(i).toString();
            out << table + QStringLiteral(": ") + row.join(QLatin1Char('|'));
        }
    }
    out.sort();
    return out;
}

QStringList Column(Database &db, const QString &sql, const QVariantList &params = {})
{
    QStringList values;
    for (RecordSet rs = db.query(sql, params); !rs.eof(); rs.next()) {
        QStringList row;
        for (int i = 0; i < rs.fieldNames().size(); ++i)
            row << rs.value(i).toString();
        values << row.join(QLatin1Char('|'));
    }
    return values;
}

} // namespace

class SchemaUpgraderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetAppClock(&clock);
        MakeOldDatabase(path());
        db.open(path(), DatabaseKey());
    }
    void TearDown() override { SetAppClock(nullptr); }
    QString path() const { return dir.filePath("sysdb.dll"); }
    QStringList copies() const
    {
        return QDir(dir.path()).entryList({"*before-upgrade*"}, QDir::Files);
    }
    UpgradeOutcome upgrade() { return SchemaUpgrader(db, ProgramVersion).run(); }

    QTemporaryDir dir;
    FixedClock clock{QDateTime(QDate(2026, 3, 8), QTime(9, 30, 15))};
    Database db;
};

TEST_F(SchemaUpgraderTest, OldFileBecomesExactlyTheNewSchemaWithItsRowsAndCategories)
{
    const UpgradeOutcome out = upgrade();
    EXPECT_TRUE(out.ok()) << out.failureText().toStdString() << out.error.toStdString();
    EXPECT_TRUE(out.stamped);

    Database fresh;
    fresh.create(dir.filePath("fresh.dll"), DatabaseKey());
    CreateSchema(fresh, ProgramVersion);
    EXPECT_EQ(SchemaShape(db), SchemaShape(fresh));
    EXPECT_TRUE(MissingSchemaItems(db).isEmpty());
    EXPECT_EQ(DataModule::ReadDatabaseVersion(db), ProgramVersion);
    EXPECT_EQ(db.scalar("SELECT LastModifyDate FROM sysinfo").toString(), "2026-03-08 09:30:00");

    // Rows kept; the new columns hold their defaults.
    EXPECT_EQ(Column(db, "SELECT EnterName, InMoney, InNote, LPJZ, SLMan FROM InMoney ORDER BY InID"),
              (QStringList{"张三|200|随礼|0|", "李四|500||0|"}));
    EXPECT_EQ(Column(db, "SELECT EnterName, OutMoney, LPJZ FROM OutMoney"), QStringList{"王五|300|0"});
    EXPECT_EQ(Column(db, "SELECT UserName FROM Operator ORDER BY ID"), (QStringList{"admin", "妈妈"}));
    EXPECT_EQ(Column(db, "SELECT ItemID, ValuesName, Paths FROM EnumValues ORDER BY ValueID"),
              (QStringList{"1|婚宴|,1,", "2|亲戚|,2,"}));

    // Categories: one root per type, the values beneath it in their order, the
    // enumerations gone; notebook and currency enumerations under their numbers.
    EXPECT_EQ(Column(db, "SELECT ENumber, ItemID, EName FROM EnumItem ORDER BY ENumber"),
              (QStringList{"1|1|酒席类型", "2|2|往来关系", "5|5|记事本类别", "6|6|币种"}));
    const QStringList tree = Column(db, "SELECT IOCID, Type, Name, ParentID, Path, Leve FROM InOutClass ORDER BY Path");
    EXPECT_EQ(tree, (QStringList{"1|0|收入类别|0|,1,|0", "2|0|工资|1|,1,2,|1", "3|0|O'Brien的奖金|1|,1,3,|1",
                                 "4|1|支出类别|0|,4,|0", "5|1|伙食|4|,4,5,|1", "6|1|房租|4|,4,6,|1",
                                 "7|1|水电|4|,4,7,|1"}));

    // The copy taken first is the file as it was.
    ASSERT_EQ(copies().size(), 1);
    EXPECT_EQ(QFileInfo(out.safetyCopy).fileName(), "sysdb-before-upgrade-20260308-093015.dll");
    Database copy;
    copy.open(out.safetyCopy, DatabaseKey(), Database::Journal::AsFound);
    EXPECT_FALSE(copy.hasTable("InOutClass"));
    EXPECT_EQ(copy.scalar("SELECT count(*) FROM EnumValues WHERE ItemID IN (3, 4)").toInt(), 5);
}

// Run on what the first run left, and on a new book: nothing is left to do, so
// nothing is written, no root is added and no copy is taken.
TEST_F(SchemaUpgraderTest, RunOnAnUpToDateFileChangesNothing)
{
    ASSERT_TRUE(upgrade().ok());
    Database fresh;
    fresh.create(dir.filePath("fresh.dll"), DatabaseKey());
    CreateSchema(fresh, ProgramVersion);

    for (Database *file : {&db, &fresh}) {
        const QStringList before = Contents(*file);
        const QStringList copiesBefore = copies();
        const int changesBefore = sqlite3_total_changes(file->handle());
        SchemaUpgrader upgrader(*file, ProgramVersion);
        EXPECT_FALSE(upgrader.needed());
        const UpgradeOutcome out = upgrader.run();
        EXPECT_TRUE(out.ok());
        EXPECT_FALSE(out.needed);
        EXPECT_TRUE(out.safetyCopy.isEmpty());
        EXPECT_EQ(sqlite3_total_changes(file->handle()), changesBefore);
        EXPECT_EQ(Contents(*file), before);
        EXPECT_EQ(copies(), copiesBefore);
    }
}

// Values of an income enumeration found in a book that already has its tree go
// under the existing root; the empty expense enumeration is only removed.
TEST_F(SchemaUpgraderTest, LeftoverEnumerationMovesIntoTheExistingRoot)
{
    ASSERT_TRUE(upgrade().ok());
    db.exec("INSERT INTO InOutClass (Type, Name, ParentID, Path, Leve) VALUES (0, '奖金', 1, NULL, 1)");
    db.exec("UPDATE InOutClass SET Path = ',1,' || IOCID || ',' WHERE Name = '奖金'");
    db.exec("INSERT INTO EnumItem (ItemID, ENumber, EName, Flag) VALUES (3, 3, '收入类别', 1), (4, 4, '支出类别', 1)");
    db.exec("INSERT INTO EnumValues (ItemID, ValuesName, EnumValueOrder, Flag) VALUES (3, '利息', 1, 0)");

    const UpgradeOutcome out = upgrade();
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(Column(db, "SELECT Name, ParentID, Path, Leve FROM InOutClass WHERE Name = '利息'"),
              QStringList{"利息|1|,1,9,|1"});
    EXPECT_EQ(db.scalar("SELECT count(*) FROM InOutClass WHERE ParentID = 0").toInt(), 2);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM EnumItem WHERE ENumber IN (3, 4)").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM EnumValues WHERE ItemID IN (3, 4)").toInt(), 0);
}

TEST_F(SchemaUpgraderTest, EmptySysinfoGetsItsRow)
{
    db.exec("DELETE FROM sysinfo");
    EXPECT_TRUE(upgrade().ok());
    EXPECT_EQ(Column(db, "SELECT Ver, LastModifyDate FROM sysinfo"), QStringList{"V7.1|2026-03-08 09:30:00"});
    EXPECT_EQ(DataModule::ReadDatabaseVersion(db), ProgramVersion);
}

// A step that fails rolls its stage back whole and leaves the version
// unstamped; once the cause is gone, the next run completes the file.
TEST_F(SchemaUpgraderTest, FailedStepRollsBackItsStageAndLeavesTheVersionUnstamped)
{
    // Deleting enumeration values is refused by the engine (a trigger would
    // make the upgrade refuse the whole file).
    sqlite3_set_authorizer(
        db.handle(),
        [](void *, int action, const char *table, const char *, const char *, const char *) {
            return action == SQLITE_DELETE && table && QString::fromUtf8(table) == QLatin1String("EnumValues")
                ? SQLITE_DENY
                : SQLITE_OK;
        },
        nullptr);

    const UpgradeOutcome out = upgrade();
    EXPECT_FALSE(out.ok());
    EXPECT_FALSE(out.stamped);
    EXPECT_EQ(out.failureText(), "删除收入类别失败！删除支出类别失败！");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM sysinfo WHERE Ver IS NOT NULL").toInt(), 0);
    EXPECT_NE(DataModule::ReadDatabaseVersion(db), ProgramVersion);
    // The category stage left nothing behind; the stages before it are kept.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM InOutClass").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM EnumItem").toInt(), 4);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM EnumValues WHERE ItemID IN (3, 4)").toInt(), 5);
    EXPECT_TRUE(MissingSchemaItems(db).isEmpty());

    sqlite3_set_authorizer(db.handle(), nullptr, nullptr);
    EXPECT_TRUE(upgrade().ok());
    EXPECT_EQ(DataModule::ReadDatabaseVersion(db), ProgramVersion);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM InOutClass").toInt(), 7);
}

TEST_F(SchemaUpgraderTest, NoChangeWithoutTheSafetyCopy)
{
    const QStringList before = Contents(db);
    SchemaUpgrader upgrader(db, ProgramVersion);
    upgrader.setSafetyCopyPath(dir.filePath("missing-folder/copy.dll"));
    const UpgradeOutcome out = upgrader.run();
    EXPECT_FALSE(out.ok());
    EXPECT_FALSE(out.error.isEmpty());
    EXPECT_EQ(Contents(db), before);
}

TEST_F(SchemaUpgraderTest, HbtoolUpgradesAndReportsFailure)
{
    db.close();
    const auto run = [](const QStringList &args) {
        QProcess p;
        p.start(QDir(ProgramFolder()).filePath("hbtool"), args);
        p.waitForFinished(30000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    EXPECT_EQ(run({"upgrade", path()}).first, 0);
    EXPECT_EQ(run({"check-db", path()}).first, 0);
    EXPECT_EQ(run({"upgrade", path()}).first, 0);
    EXPECT_EQ(copies().size(), 1);

    QFile text(dir.filePath("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database");
    text.close();
    const auto [code, err] = run({"upgrade", text.fileName()});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.startsWith("upgrade: ")) << err.toStdString();
}
