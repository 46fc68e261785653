/*
 * Checks the database that the DbTest fixture provides. ExpectedTables lists every table as "name:
 * columns". The tests compare each table's columns in order and the full table set ignoring case,
 * then check the rows seeded into a new file. They also check that MissingSchemaItems reports a
 * dropped table as "Table" and a dropped column as "Table.Column". Last, they check how
 * DataModule::ReadDatabaseVersion reads the Ver column of sysinfo, including its fallback when the
 * row or the column is absent.
 */
#include "TestSupport.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"

// Every table and column the program's windows read and write.
static const char *const ExpectedTables[] = {
    "sysinfo: id Ver LastModifyDate LastBackTime",
    "Operator: ID UserName UserPw",
    "EnumItem: ItemID ENumber EName Flag",
    "EnumValues: ValueID ItemID ValuesName EnumValueOrder Flag ParentID Paths",
    "BaseClient: BCID BaseClass ClientName ClientNamePY Flag",
    "InMoney: InID EnterName InClientName InClientStye InDate InMoney SLP LPJZ SLMan InNote SZInID",
    "OutMoney: OutID EnterName OutClientName OutClientStye OutDate OutMoney SLP LPJZ SLMan OutNote SZOutID",
    "InOutClass: IOCID Type Code Name ParentID Path Leve Flag",
    "InMoneyAccount: InID InType InDate InMoney InNote SRMan LSInID",
    "OutMoneyAccount: OutID OutType OutDate OutMoney OutNote ZCMan LSOutID",
    "DebtRecord: DRID DebtClaims DebtClaimsName Currency DNote DebtMan ClaimsMan GuaranteeMan DMoneys YHMoneys "
    "BadMoneys SYBJMoneys DFlag",
    "DebtRecord_Detail: DEDID DRID DDate JYType DMoneys Collateral HKBJMoneys HKLXMoneys AffixNum Flag Note SYMoneys",
    "DebtRecord_JH: DRJHID DRID BeginDate EndDate TXDay HKCycle APR InterestSettlement HKBJMoneys BCHKLXMoneys Flag "
    "Note qx qx2",
    "DebtRecord_Accessories: DRAID DEDID AType AName AMemo Flag Note",
    "DebtPlanChange: ID DRID DEDID ChangeDate Kind Amount KeepTerm Rate Note",
    "ToDoList: TKLId Title Notes BeginDate EndDate DateClass Complete Completion Priority Alarm AlarmDate SoundAlarm "
    "SoundPath Flag AddMan LunarLeap AlarmRecurrence",
    "SCHEDULES: SId DateClass YangLDate YinLDate Title sNote AllDayEvent Alarm AlarmSound IsRecurrence "
    "RecurrenceClass RecurrenceEndDate Flag AddMan SClass LunarLeap IcsUid IcsDigest",
    "Notes: NId DateClass CreateDate Title sNote Flag AddMan LunarLeap",
    "Notepad: ID NoteClass NoteTile NoteMan NoteDate NoteMemo NoteStream",
    "Favorites: ID Name HTTP ParentID Path Leve Flag",
    "TelNote: ID Class SYR UName HomeTel ComTel MoveTel Fax Email ComName ComAdd QQ MSN UC WWH BirthDay Flag Note",
    "BillImport: OrderNo Kind TableName RecordID BatchID",
    "BillBatch: BatchID Kind FileName ImportDate Member Incomes Expenses Refunds Skipped Duplicates",
    "BillRule: RuleID Type Pattern Category",
    "MergeBatch: BatchID Source MergedAt Undone",
    "MergeRow: ID BatchID TableName RecordID Action OldValues",
};

TEST_F(DbTest, NewDatabaseHoldsEveryTableAndColumn)
{
    QStringList expectedTables;
    for (const char *line : ExpectedTables) {
        const QString l = QString::fromLatin1(line);
        const QString table = l.section(':', 0, 0);
        expectedTables << table;
        ASSERT_TRUE(db().hasTable(table)) << line;
        const QStringList have = db().columns(table);
        // The text after the colon is split on spaces with empty parts dropped, so "Operator: ID
        // UserName UserPw" gives ID, UserName and UserPw in that order.
        const QStringList want = l.section(':', 1).split(' ', Qt::SkipEmptyParts);
        // Comparing whole lists checks column order as well as presence.
        EXPECT_EQ(have, want) << line;
    }
    QStringList tables = db().tables();
    // Both lists are sorted ignoring case, so whatever order tables() returns, the file must hold
    // exactly these tables, no more and no fewer.
    std::sort(tables.begin(), tables.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    std::sort(expectedTables.begin(), expectedTables.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(tables, expectedTables);
    EXPECT_TRUE(MissingSchemaItems(db()).isEmpty());
}

TEST_F(DbTest, NewDatabaseContent)
{
    EXPECT_EQ(db().scalar("SELECT count(*) FROM sysinfo").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT Ver FROM sysinfo").toString(), "V7.1");
    RecordSet op = db().query("SELECT * FROM Operator");
    ASSERT_EQ(op.recordCount(), 1);
    EXPECT_EQ(op.text("UserName"), "admin");
    // The single operator, admin, starts with an empty password.
    EXPECT_EQ(op.text("UserPw"), "");

    // Enumerations 1, 2, 5 and 6, each keyed by its own number, with built-in values.
    RecordSet items = db().query("SELECT ItemID, ENumber FROM EnumItem ORDER BY ItemID");
    QList<int> numbers;
    for (; !items.eof(); items.next()) {
        // Each enumeration's ItemID equals its ENumber, so an item can be looked up by either.
        EXPECT_EQ(items.integer("ItemID"), items.integer("ENumber"));
        numbers << int(items.integer("ENumber"));
    }
    EXPECT_EQ(numbers, (QList<int>{1, 2, 5, 6}));
    for (int n : numbers) {
        EXPECT_GT(db().scalar("SELECT count(*) FROM EnumValues WHERE ItemID = ? AND Flag = 0", {n}).toInt(), 0) << n;
        // Orders are 1..k within each enumeration.
        EXPECT_EQ(db().scalar("SELECT max(EnumValueOrder) FROM EnumValues WHERE ItemID = ?", {n}).toInt(),
                  db().scalar("SELECT count(*) FROM EnumValues WHERE ItemID = ?", {n}).toInt());
    }

    // Ordered by Type, the income root comes before the expense root, whose Type is 1. Each root
    // has ParentID 0, Leve 0 and a Path of its own id between commas, such as ",1," for IOCID 1.
    RecordSet roots = db().query("SELECT * FROM InOutClass ORDER BY Type");
    ASSERT_EQ(roots.recordCount(), 2);
    EXPECT_EQ(roots.text("Name"), QStringLiteral("收入类别"));
    EXPECT_EQ(roots.integer("ParentID"), 0);
    EXPECT_EQ(roots.text("Path"), "," + roots.text("IOCID") + ",");
    roots.next();
    EXPECT_EQ(roots.text("Name"), QStringLiteral("支出类别"));
    EXPECT_EQ(roots.integer("Type"), 1);
    EXPECT_EQ(roots.integer("Leve"), 0);

    // Every table that holds user data starts empty.
    for (const char *empty : {"InMoney", "OutMoney", "BaseClient", "InMoneyAccount", "OutMoneyAccount", "DebtRecord",
                              "ToDoList", "SCHEDULES", "Notes", "Notepad", "Favorites", "TelNote", "MergeBatch", "MergeRow",
                              "BillImport", "BillBatch", "BillRule"})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(empty)).toInt(), 0) << empty;
}

TEST_F(DbTest, MissingItemsAreReported)
{
    // Recreating TelNote with only ID and UName leaves its other columns missing. These are
    // reported as Table.Column, while the columns still present are not.
    db().exec("DROP TABLE TelNote");
    db().exec("CREATE TABLE TelNote (ID INTEGER PRIMARY KEY, UName TEXT)");
    const QStringList missing = MissingSchemaItems(db());
    EXPECT_TRUE(missing.contains("TelNote.HomeTel"));
    EXPECT_FALSE(missing.contains("TelNote.UName"));
    // A dropped table is reported by its name alone.
    db().exec("DROP TABLE Favorites");
    EXPECT_TRUE(MissingSchemaItems(db()).contains("Favorites"));
}

TEST_F(DbTest, DatabaseVersionRules)
{
    EXPECT_EQ(DataModule::ReadDatabaseVersion(db()), "V7.1");
    // Spaces around the stored version are trimmed.
    db().exec("UPDATE sysinfo SET Ver = ?", {"  V6.0 "});
    EXPECT_EQ(DataModule::ReadDatabaseVersion(db()), "V6.0");
    db().exec("UPDATE sysinfo SET Ver = NULL");
    EXPECT_EQ(DataModule::ReadDatabaseVersion(db()), ""); // differs from V7.1: the upgrade is offered
    // With no sysinfo row, or with a sysinfo table lacking the Ver column, the version is taken as
    // V2.11.
    db().exec("DELETE FROM sysinfo");
    EXPECT_EQ(DataModule::ReadDatabaseVersion(db()), "V2.11");
    db().exec("DROP TABLE sysinfo");
    db().exec("CREATE TABLE sysinfo (id INTEGER PRIMARY KEY)");
    db().exec("INSERT INTO sysinfo (id) VALUES (1)");
    EXPECT_EQ(DataModule::ReadDatabaseVersion(db()), "V2.11"); // older than the Ver column
}
