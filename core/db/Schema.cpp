/*
 * Holds the one list of tables and columns that the database must have, built once and shared
 * through SchemaTables. From it, CreateTableSql and AddColumnSql write the statements, and
 * CreateSchema makes a new file with its seed rows in a single transaction. MissingSchemaItems
 * compares an existing file against the list. ForeignSchemaObjects reads the file's catalogue for
 * objects the list does not know. StartCheckProblems joins an integrity check, a version check,
 * the foreign objects and the first-version tables into one verdict.
 */
#include "core/db/Schema.h"
#include "core/db/Database.h"
#include "core/db/RecordSet.h"

#include <algorithm>

#include <QDateTime>

namespace {

// Text columns compare without regard to letter case, as names are looked up
// the way the user types them.
const QString T = QStringLiteral(" COLLATE NOCASE");

// key("BCID", "PK40") gives "INTEGER CONSTRAINT PK40 PRIMARY KEY AUTOINCREMENT", and key("ID")
// gives "INTEGER PRIMARY KEY AUTOINCREMENT". AUTOINCREMENT makes the engine keep its
// sqlite_sequence table, which IsEngineTable lets pass.
ColumnDef key(const QString &name, const QString &constraint = {})
{
    const QString c = constraint.isEmpty() ? QString() : QStringLiteral("CONSTRAINT %1 ").arg(constraint);
    return {name, QStringLiteral("INTEGER %1PRIMARY KEY AUTOINCREMENT").arg(c)};
}
// text("Code", 50) gives "VARCHAR(50) COLLATE NOCASE". Any extra text, such as a default, follows
// the collation.
ColumnDef text(const QString &name, int length, const QString &extra = {})
{
    return {name, QStringLiteral("VARCHAR(%1)").arg(length) + T + extra};
}
ColumnDef integer(const QString &name, const QString &extra = {})
{
    return {name, QStringLiteral("INTEGER") + extra};
}
ColumnDef date(const QString &name)
{
    return {name, QStringLiteral("DATETIME")};
}
// numeric("APR", 4, D0) gives "NUMERIC(18,4) DEFAULT 0". The engine gives such a column numeric
// affinity and does not enforce the precision.
ColumnDef numeric(const QString &name, int scale, const QString &extra = {})
{
    return {name, QStringLiteral("NUMERIC(18,%1)").arg(scale) + extra};
}
ColumnDef memo(const QString &name)
{
    return {name, QStringLiteral("TEXT") + T};
}
ColumnDef image(const QString &name)
{
    return {name, QStringLiteral("BLOB")};
}
// Starts with a space, because it is appended directly after the type text.
const QString D0 = QStringLiteral(" DEFAULT 0");

// The list order is the order in which CreateSchema creates the tables. sysinfo alone has a plain
// INTEGER PRIMARY KEY, with its single row given id 1 explicitly.
QVector<TableDef> buildTables()
{
    return {
        {QStringLiteral("sysinfo"),
         {{QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY")},
          text(QStringLiteral("Ver"), 50), date(QStringLiteral("LastModifyDate")),
          date(QStringLiteral("LastBackTime"))}},
        {QStringLiteral("Operator"),
         {key(QStringLiteral("ID")), text(QStringLiteral("UserName"), 100), text(QStringLiteral("UserPw"), 255)}},
        {QStringLiteral("EnumItem"),
         {key(QStringLiteral("ItemID")), integer(QStringLiteral("ENumber")), text(QStringLiteral("EName"), 100),
          integer(QStringLiteral("Flag"), D0)}},
        {QStringLiteral("EnumValues"),
         {key(QStringLiteral("ValueID")), integer(QStringLiteral("ItemID")), text(QStringLiteral("ValuesName"), 100),
          integer(QStringLiteral("EnumValueOrder")), integer(QStringLiteral("Flag"), D0),
          integer(QStringLiteral("ParentID")), text(QStringLiteral("Paths"), 255)}},
        {QStringLiteral("BaseClient"),
         {key(QStringLiteral("BCID"), QStringLiteral("PK40")), integer(QStringLiteral("BaseClass")),
          text(QStringLiteral("ClientName"), 100), text(QStringLiteral("ClientNamePY"), 100),
          integer(QStringLiteral("Flag"), D0)}},
        {QStringLiteral("InMoney"),
         {key(QStringLiteral("InID")), text(QStringLiteral("EnterName"), 100),
          text(QStringLiteral("InClientName"), 100), text(QStringLiteral("InClientStye"), 100),
          date(QStringLiteral("InDate")), numeric(QStringLiteral("InMoney"), 4), text(QStringLiteral("SLP"), 50),
          numeric(QStringLiteral("LPJZ"), 2, D0), text(QStringLiteral("SLMan"), 20),
          text(QStringLiteral("InNote"), 255), integer(QStringLiteral("SZInID"))}},
        {QStringLiteral("OutMoney"),
         {key(QStringLiteral("OutID")), text(QStringLiteral("EnterName"), 100),
          text(QStringLiteral("OutClientName"), 100), text(QStringLiteral("OutClientStye"), 100),
          date(QStringLiteral("OutDate")), numeric(QStringLiteral("OutMoney"), 4), text(QStringLiteral("SLP"), 50),
          numeric(QStringLiteral("LPJZ"), 2, D0), text(QStringLiteral("SLMan"), 20),
          text(QStringLiteral("OutNote"), 255), integer(QStringLiteral("SZOutID"))}},
        {QStringLiteral("InOutClass"),
         {key(QStringLiteral("IOCID"), QStringLiteral("PK42")), integer(QStringLiteral("Type")),
          text(QStringLiteral("Code"), 50), text(QStringLiteral("Name"), 50), integer(QStringLiteral("ParentID")),
          text(QStringLiteral("Path"), 50), integer(QStringLiteral("Leve"), D0), integer(QStringLiteral("Flag"), D0)}},
        {QStringLiteral("InMoneyAccount"),
         {key(QStringLiteral("InID"), QStringLiteral("InMoneyAccount_inid")), text(QStringLiteral("InType"), 50),
          date(QStringLiteral("InDate")), numeric(QStringLiteral("InMoney"), 4), text(QStringLiteral("InNote"), 255),
          text(QStringLiteral("SRMan"), 50), integer(QStringLiteral("LSInID"))}},
        {QStringLiteral("OutMoneyAccount"),
         {key(QStringLiteral("OutID"), QStringLiteral("OutMoneyAccount_Outid")), text(QStringLiteral("OutType"), 50),
          date(QStringLiteral("OutDate")), numeric(QStringLiteral("OutMoney"), 4),
          text(QStringLiteral("OutNote"), 255), text(QStringLiteral("ZCMan"), 50),
          integer(QStringLiteral("LSOutID"))}},
        // Bills imported from the payment apps: each booked row's order
        // number and record, the batches, and the category rules.
        {QStringLiteral("BillImport"),
         {{QStringLiteral("OrderNo"), QStringLiteral("VARCHAR(100) NOT NULL PRIMARY KEY")},
          integer(QStringLiteral("Kind")), text(QStringLiteral("TableName"), 50), integer(QStringLiteral("RecordID")),
          integer(QStringLiteral("BatchID"))}},
        {QStringLiteral("BillBatch"),
         {key(QStringLiteral("BatchID")), integer(QStringLiteral("Kind")), text(QStringLiteral("FileName"), 255),
          date(QStringLiteral("ImportDate")), text(QStringLiteral("Member"), 50), integer(QStringLiteral("Incomes"), D0),
          integer(QStringLiteral("Expenses"), D0), integer(QStringLiteral("Refunds"), D0),
          integer(QStringLiteral("Skipped"), D0), integer(QStringLiteral("Duplicates"), D0)}},
        {QStringLiteral("BillRule"),
         {key(QStringLiteral("RuleID")), integer(QStringLiteral("Type")), text(QStringLiteral("Pattern"), 100),
          text(QStringLiteral("Category"), 50)}},
        {QStringLiteral("DebtRecord"),
         {key(QStringLiteral("DRID"), QStringLiteral("PK362121")), integer(QStringLiteral("DebtClaims"), D0),
          text(QStringLiteral("DebtClaimsName"), 100), text(QStringLiteral("Currency"), 20),
          text(QStringLiteral("DNote"), 255), text(QStringLiteral("DebtMan"), 50),
          text(QStringLiteral("ClaimsMan"), 50), text(QStringLiteral("GuaranteeMan"), 50),
          numeric(QStringLiteral("DMoneys"), 2, D0), numeric(QStringLiteral("YHMoneys"), 2, D0),
          numeric(QStringLiteral("BadMoneys"), 2, D0), numeric(QStringLiteral("SYBJMoneys"), 2, D0),
          integer(QStringLiteral("DFlag"), D0)}},
        {QStringLiteral("DebtRecord_Detail"),
         {key(QStringLiteral("DEDID"), QStringLiteral("PK37")), integer(QStringLiteral("DRID")),
          date(QStringLiteral("DDate")), text(QStringLiteral("JYType"), 20), numeric(QStringLiteral("DMoneys"), 2, D0),
          text(QStringLiteral("Collateral"), 255), numeric(QStringLiteral("HKBJMoneys"), 2, D0),
          numeric(QStringLiteral("HKLXMoneys"), 2, D0), integer(QStringLiteral("AffixNum"), D0),
          integer(QStringLiteral("Flag"), D0), text(QStringLiteral("Note"), 255),
          numeric(QStringLiteral("SYMoneys"), 2)}},
        {QStringLiteral("DebtRecord_JH"),
         {key(QStringLiteral("DRJHID"), QStringLiteral("PK39")), integer(QStringLiteral("DRID")),
          date(QStringLiteral("BeginDate")), date(QStringLiteral("EndDate")), integer(QStringLiteral("TXDay")),
          integer(QStringLiteral("HKCycle")), numeric(QStringLiteral("APR"), 4, D0),
          integer(QStringLiteral("InterestSettlement")), numeric(QStringLiteral("HKBJMoneys"), 2, D0),
          numeric(QStringLiteral("BCHKLXMoneys"), 2, D0), integer(QStringLiteral("Flag"), D0),
          text(QStringLiteral("Note"), 255), integer(QStringLiteral("qx"), D0), integer(QStringLiteral("qx2"), D0)}},
        {QStringLiteral("DebtRecord_Accessories"),
         {key(QStringLiteral("DRAID"), QStringLiteral("PK38")), integer(QStringLiteral("DEDID")),
          integer(QStringLiteral("AType")), text(QStringLiteral("AName"), 50), image(QStringLiteral("AMemo")),
          integer(QStringLiteral("Flag"), D0), text(QStringLiteral("Note"), 255)}},
        // Changes to a bank-loan plan from a day on: a prepayment of principal
        // (Kind 'prepay', Amount, KeepTerm 1 for lower payments, 0 for fewer;
        // DEDID its repayment in DebtRecord_Detail) or a new yearly rate
        // (Kind 'rate', Rate in percent).
        {QStringLiteral("DebtPlanChange"),
         {key(QStringLiteral("ID")), integer(QStringLiteral("DRID")), integer(QStringLiteral("DEDID")),
          date(QStringLiteral("ChangeDate")), text(QStringLiteral("Kind"), 10), numeric(QStringLiteral("Amount"), 2, D0),
          integer(QStringLiteral("KeepTerm"), D0), numeric(QStringLiteral("Rate"), 4, D0),
          text(QStringLiteral("Note"), 255)}},
        {QStringLiteral("ToDoList"),
         {key(QStringLiteral("TKLId"), QStringLiteral("PK33")), text(QStringLiteral("Title"), 100),
          text(QStringLiteral("Notes"), 255), date(QStringLiteral("BeginDate")), date(QStringLiteral("EndDate")),
          integer(QStringLiteral("DateClass"), D0), integer(QStringLiteral("Complete"), D0),
          integer(QStringLiteral("Completion"), QStringLiteral(" DEFAULT 1")),
          integer(QStringLiteral("Priority"), QStringLiteral(" DEFAULT 2")), integer(QStringLiteral("Alarm"), D0),
          date(QStringLiteral("AlarmDate")), integer(QStringLiteral("SoundAlarm"), QStringLiteral(" DEFAULT 1")),
          text(QStringLiteral("SoundPath"), 255), integer(QStringLiteral("Flag"), D0),
          text(QStringLiteral("AddMan"), 50),
          // Leap-month flags of the lunar dates kept as "yyyy-mm-dd" text:
          // 1 BeginDate, 2 EndDate, 4 AlarmDate.
          integer(QStringLiteral("LunarLeap"), D0),
          // How the alarm repeats: 0 once, otherwise the recurrence kind + 1.
          integer(QStringLiteral("AlarmRecurrence"), D0)}},
        {QStringLiteral("SCHEDULES"),
         {key(QStringLiteral("SId"), QStringLiteral("PK35")), integer(QStringLiteral("DateClass"), D0),
          date(QStringLiteral("YangLDate")), date(QStringLiteral("YinLDate")), text(QStringLiteral("Title"), 100),
          text(QStringLiteral("sNote"), 255), integer(QStringLiteral("AllDayEvent"), D0),
          integer(QStringLiteral("Alarm"), D0), text(QStringLiteral("AlarmSound"), 255),
          integer(QStringLiteral("IsRecurrence"), D0), integer(QStringLiteral("RecurrenceClass"), D0),
          date(QStringLiteral("RecurrenceEndDate")), integer(QStringLiteral("Flag"), D0),
          text(QStringLiteral("AddMan"), 50), integer(QStringLiteral("SClass"), D0),
          // Leap-month flags of the lunar dates: 1 YinLDate, 2 RecurrenceEndDate.
          integer(QStringLiteral("LunarLeap"), D0),
          // The UID of an appointment read from an iCalendar file, and the
          // digest of the event it was read from.
          text(QStringLiteral("IcsUid"), 255), text(QStringLiteral("IcsDigest"), 64)}},
        {QStringLiteral("Notes"),
         {key(QStringLiteral("NId"), QStringLiteral("PK34")), integer(QStringLiteral("DateClass"), D0),
          date(QStringLiteral("CreateDate")), text(QStringLiteral("Title"), 100), image(QStringLiteral("sNote")),
          integer(QStringLiteral("Flag"), D0), text(QStringLiteral("AddMan"), 50),
          // 1 when CreateDate is a lunar day of a leap month.
          integer(QStringLiteral("LunarLeap"), D0)}},
        {QStringLiteral("Notepad"),
         {key(QStringLiteral("ID"), QStringLiteral("PK32")), text(QStringLiteral("NoteClass"), 100),
          text(QStringLiteral("NoteTile"), 255), text(QStringLiteral("NoteMan"), 100), date(QStringLiteral("NoteDate")),
          memo(QStringLiteral("NoteMemo")), image(QStringLiteral("NoteStream"))}},
        {QStringLiteral("Favorites"),
         {key(QStringLiteral("ID"), QStringLiteral("PK43")), text(QStringLiteral("Name"), 250),
          text(QStringLiteral("HTTP"), 250), integer(QStringLiteral("ParentID")), text(QStringLiteral("Path"), 50),
          integer(QStringLiteral("Leve"), D0), integer(QStringLiteral("Flag"), D0)}},
        {QStringLiteral("TelNote"),
         {key(QStringLiteral("ID"), QStringLiteral("PK43")), text(QStringLiteral("Class"), 50),
          text(QStringLiteral("SYR"), 50), text(QStringLiteral("UName"), 50), text(QStringLiteral("HomeTel"), 100),
          text(QStringLiteral("ComTel"), 100), text(QStringLiteral("MoveTel"), 100), text(QStringLiteral("Fax"), 50),
          text(QStringLiteral("Email"), 200), text(QStringLiteral("ComName"), 200), text(QStringLiteral("ComAdd"), 250),
          text(QStringLiteral("QQ"), 50), text(QStringLiteral("MSN"), 50), text(QStringLiteral("UC"), 50),
          text(QStringLiteral("WWH"), 50), text(QStringLiteral("BirthDay"), 50), integer(QStringLiteral("Flag"), D0),
          text(QStringLiteral("Note"), 250)}},
        // Merges of another book: one batch per merge, and each row it added or
        // changed (with the values it had before), so a merge can be undone whole.
        {QStringLiteral("MergeBatch"),
         {key(QStringLiteral("BatchID")), text(QStringLiteral("Source"), 255), date(QStringLiteral("MergedAt")),
          integer(QStringLiteral("Undone"), D0)}},
        {QStringLiteral("MergeRow"),
         {key(QStringLiteral("ID")), integer(QStringLiteral("BatchID")), text(QStringLiteral("TableName"), 50),
          integer(QStringLiteral("RecordID")), text(QStringLiteral("Action"), 10), memo(QStringLiteral("OldValues"))}},
    };
}

// number serves as both ItemID and ENumber of the seeded item. The values are inserted in list
// order.
struct EnumSeed
{
    int number;
    const char *name;
    QStringList values;
};

} // namespace

// Built on the first call and kept for the whole run. FindSchemaTable and callers may hold
// pointers and references into it.
const QVector<TableDef> &SchemaTables()
{
    static const QVector<TableDef> tables = buildTables();
    return tables;
}

// Case-insensitive linear search. A name matching no table gives nullptr.
const TableDef *FindSchemaTable(const QString &name)
{
    for (const TableDef &table : SchemaTables())
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// For Operator this gives CREATE TABLE "Operator" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT,
// "UserName" VARCHAR(100) COLLATE NOCASE, "UserPw" VARCHAR(255) COLLATE NOCASE).
QString CreateTableSql(const TableDef &table)
{
    QStringList cols;
    for (const ColumnDef &c : table.columns)
        cols << QStringLiteral("\"%1\" %2").arg(c.name, c.definition);
    return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table.name, cols.join(QStringLiteral(", ")));
}

// For ("DebtRecord_JH", qx2) this gives ALTER TABLE "DebtRecord_JH" ADD COLUMN "qx2" INTEGER
// DEFAULT 0.
QString AddColumnSql(const QString &table, const ColumnDef &column)
{
    return QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3").arg(table, column.name, column.definition);
}

// All tables and seed rows are written inside one Transaction, committed only at the end. An
// exception from any exec leaves commit unreached.
void CreateSchema(Database &db, const QString &version)
{
    Transaction t(db);
    for (const TableDef &table : SchemaTables())
        db.exec(CreateTableSql(table));

    // The modify time is stored with its seconds set to 00. LastBackTime stays NULL.
    db.exec(QStringLiteral("INSERT INTO sysinfo (id, Ver, LastModifyDate) VALUES (1, ?, ?)"),
            {version, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:00"))});
    // Seeds the single operator row, named admin.
    db.exec(QStringLiteral("INSERT INTO Operator (UserName, UserPw) VALUES (?, ?)"),
            {QStringLiteral("admin"), QString()});

    // Seeded items use fixed numbers 1, 2, 5 and 6. Each number is written as ItemID too, so the
    // values below can refer to it.
    const QVector<EnumSeed> enums = {
        {1, "酒席类型",
         {QStringLiteral("婚宴"), QStringLiteral("寿宴"), QStringLiteral("满月酒"), QStringLiteral("生日宴"),
          QStringLiteral("乔迁宴"), QStringLiteral("升学宴"), QStringLiteral("丧事"), QStringLiteral("其他")}},
        {2, "往来关系",
         {QStringLiteral("亲戚"), QStringLiteral("朋友"), QStringLiteral("同事"), QStringLiteral("同学"),
          QStringLiteral("邻居"), QStringLiteral("其他")}},
        {5, "记事本类别",
         {QStringLiteral("工作"), QStringLiteral("生活"), QStringLiteral("学习"), QStringLiteral("其他")}},
        {6, "币种",
         {QStringLiteral("人民币"), QStringLiteral("美元"), QStringLiteral("欧元"), QStringLiteral("港币"),
          QStringLiteral("日元")}},
    };
    for (const EnumSeed &e : enums) {
        // The explicit ItemID is accepted by the AUTOINCREMENT key, and the next generated ItemID
        // continues after the largest value used.
        db.exec(QStringLiteral("INSERT INTO EnumItem (ItemID, ENumber, EName, Flag) VALUES (?, ?, ?, 0)"),
                {e.number, e.number, QString::fromUtf8(e.name)});
        int order = 1;
        for (const QString &v : e.values) {
            db.exec(QStringLiteral(
                        "INSERT INTO EnumValues (ItemID, ValuesName, EnumValueOrder, Flag) VALUES (?, ?, ?, 0)"),
                    {e.number, v, order++});
            // Paths needs the generated ValueID, known only after the insert, so a second
            // statement fills it. ValueID 7 gives ",7,".
            db.exec(QStringLiteral("UPDATE EnumValues SET Paths = ',' || ValueID || ',' WHERE ValueID = ?"),
                    {db.lastInsertId()});
        }
    }

    // The two root categories get fixed ids 1 and 2, Type 0 and 1, parent 0, level 0, and paths
    // ",1," and ",2,", in the same comma-bounded form as EnumValues.Paths.
    db.exec(QStringLiteral("INSERT INTO InOutClass (IOCID, Type, Name, ParentID, Path, Leve) VALUES (1, 0, ?, 0, ',1,', 0)"),
            {QStringLiteral("收入类别")});
    db.exec(QStringLiteral("INSERT INTO InOutClass (IOCID, Type, Name, ParentID, Path, Leve) VALUES (2, 1, ?, 0, ',2,', 0)"),
            {QStringLiteral("支出类别")});
    t.commit();
}

// A missing table is reported once by its name, without its columns. A present table has each
// schema column checked case-insensitively, giving items like "DebtRecord_JH.qx2".
QStringList MissingSchemaItems(Database &db)
{
    QStringList missing;
    for (const TableDef &table : SchemaTables()) {
        if (!db.hasTable(table.name)) {
            missing << table.name;
            continue;
        }
        const QStringList have = db.columns(table.name);
        for (const ColumnDef &c : table.columns)
            if (!have.contains(c.name, Qt::CaseInsensitive))
                missing << table.name + QLatin1Char('.') + c.name;
    }
    return missing;
}

namespace {

// Indexes the program creates itself, by name and table (DebtStore::EnsureIndex).
const QList<QPair<QString, QString>> ProgramIndexes = {
    {QStringLiteral("DebtRecord_Detail_DRID_JYType"), QStringLiteral("DebtRecord_Detail")},
};

// Tables the engine keeps for itself.
bool IsEngineTable(const QString &name)
{
    // sqlite_sequence appears once any AUTOINCREMENT table exists. The sqlite_stat tables appear
    // after the engine's ANALYZE.
    static const QStringList names = {QStringLiteral("sqlite_sequence"), QStringLiteral("sqlite_stat1"),
                                      QStringLiteral("sqlite_stat2"), QStringLiteral("sqlite_stat3"),
                                      QStringLiteral("sqlite_stat4")};
    return names.contains(name, Qt::CaseInsensitive);
}

QString Quoted(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The numbers of "V7.1" (7, 1); empty when the text is no version.
QList<int> VersionNumbers(const QString &version)
{
    // A leading V or v is dropped. "V7.1" gives [7, 1], "7" gives [7], and "V7.x", "" or "7." give
    // an empty list, because a part that is not a number fails toInt.
    QString t = version.trimmed();
    if (t.startsWith(QLatin1Char('V'), Qt::CaseInsensitive))
        t = t.mid(1);
    QList<int> numbers;
    for (const QString &part : t.split(QLatin1Char('.'))) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0)
            return {};
        numbers << n;
    }
    return numbers;
}

} // namespace

// The shorter list is padded with zeros before the lexicographic list comparison. "V7.1.0" is
// therefore not newer than "V7.1", and "V7.10" is newer than "V7.2", because parts compare as
// numbers and not as text.
bool IsNewerVersion(const QString &version, const QString &program)
{
    QList<int> a = VersionNumbers(version);
    QList<int> b = VersionNumbers(program);
    if (a.isEmpty() || b.isEmpty())
        return false;
    while (a.size() < b.size())
        a << 0;
    while (b.size() < a.size())
        b << 0;
    return a > b;
}

QStringList ForeignSchemaObjects(Database &db)
{
    QStringList foreign;
    struct Entry
    {
        QString type, name, table, sql;
    };
    QList<Entry> entries;
    for (RecordSet rs = db.query(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid"));
         !rs.eof(); rs.next())
        entries.append({rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString(),
                        rs.value(3).toString()});
    for (const Entry &e : entries) {
        // Every trigger is reported, whatever its table.
        if (e.type == QLatin1String("trigger")) {
            foreign << QStringLiteral("触发器 %1（表 %2）").arg(e.name, e.table);
        } else if (e.type == QLatin1String("view")) {
            // A view under the name of a schema table gets its own message, because the program
            // would otherwise take it for that table.
            foreign << (FindSchemaTable(e.name) ? QStringLiteral("表 %1 是视图").arg(e.name)
                                                : QStringLiteral("视图 %1").arg(e.name));
        } else if (e.type == QLatin1String("index")) {
            // The engine names the indexes it makes for PRIMARY KEY and UNIQUE sqlite_autoindex_
            // followed by the table, as for BillImport's text key. They pass only on a schema
            // table.
            const bool engine = e.name.startsWith(QLatin1String("sqlite_autoindex_"), Qt::CaseInsensitive)
                && FindSchemaTable(e.table);
            // A program index must match both name and table. The same name on another table is
            // reported.
            const bool own = std::any_of(ProgramIndexes.begin(), ProgramIndexes.end(), [&](const auto &i) {
                return i.first.compare(e.name, Qt::CaseInsensitive) == 0
                    && i.second.compare(e.table, Qt::CaseInsensitive) == 0;
            });
            if (!engine && !own)
                foreign << QStringLiteral("索引 %1（表 %2）").arg(e.name, e.table);
        } else if (e.type == QLatin1String("table")) {
            // Engine tables are neither reported nor compared with the schema.
            if (IsEngineTable(e.name))
                continue;
            const TableDef *def = FindSchemaTable(e.name);
            if (!def) {
                foreign << QStringLiteral("表 %1").arg(e.name);
                continue;
            }
            // A virtual table's catalogue text starts with CREATE VIRTUAL TABLE, so a schema-named
            // table whose text does not start with CREATE TABLE is reported as virtual.
            if (!e.sql.trimmed().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive)) {
                foreign << QStringLiteral("表 %1 是虚拟表").arg(e.name);
                continue;
            }
            // Only columns the schema lacks are reported here. Schema columns missing from the
            // file are MissingSchemaItems' concern.
            for (RecordSet rs = db.query(QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(e.name))); !rs.eof();
                 rs.next()) {
                const QString column = rs.value(QStringLiteral("name")).toString();
                const bool known = std::any_of(def->columns.begin(), def->columns.end(), [&](const ColumnDef &c) {
                    return c.name.compare(column, Qt::CaseInsensitive) == 0;
                });
                if (!known)
                    foreign << QStringLiteral("列 %1.%2").arg(e.name, column);
            }
        } else {
            // Any other catalogue type is reported with its type and name.
            foreign << QStringLiteral("%1 %2").arg(e.type, e.name);
        }
    }
    return foreign;
}

// Checks run in a fixed order. A failed page check returns at once, and so does a later version,
// so foreign objects are never listed for a damaged or newer file.
QStringList StartCheckProblems(Database &db, PageCheck pages)
{
    QStringList problems;
    try {
        // With PageCheck::Later the check is taken as passed here, and the page reading is left to
        // the caller.
        const QStringList check = pages == PageCheck::Now ? db.quickCheck() : QStringList{QStringLiteral("ok")};
        // A sound file answers exactly one line, "ok". Otherwise each answered line becomes a
        // problem.
        if (check != QStringList{QStringLiteral("ok")}) {
            for (const QString &line : check)
                problems << QStringLiteral("quick_check: ") + line;
            return problems;
        }
        // A later program's file is told as such before its new objects.
        if (db.hasColumn(QStringLiteral("sysinfo"), QStringLiteral("Ver"))) {
            // Every sysinfo row is read, and the first newer version ends the check with the
            // version text appended.
            for (RecordSet rs = db.query(QStringLiteral("SELECT Ver FROM sysinfo")); !rs.eof(); rs.next())
                if (IsNewerVersion(rs.value(0).toString(), ProgramVersion)) {
                    problems << NewerDatabaseMessage + QStringLiteral("（") + rs.value(0).toString().trimmed()
                                    + QStringLiteral("）");
                    return problems;
                }
        }
        for (const QString &object : ForeignSchemaObjects(db))
            problems << QStringLiteral("本程序不认识的对象：") + object;
        // The tables of the first version; the upgrade creates every other one.
        for (const char *table : {"sysinfo", "Operator", "EnumItem", "EnumValues", "InMoney", "OutMoney"})
            if (!db.hasTable(QString::fromLatin1(table)))
                problems << QStringLiteral("missing table: ") + QString::fromLatin1(table);
    } catch (const DbError &e) {
        problems << e.text();
    }
    return problems;
}
