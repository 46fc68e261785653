#include "core/db/SchemaUpgrader.h"

#include "core/db/BackupService.h"
#include "core/text/Pinyin.h"
#include "core/db/Database.h"
#include "core/db/DatabaseLock.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"
#include "core/platform/base/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

// The message of a table the upgrade could not create.
QString TableMessage(const QString &table)
{
    // Keyed by the lowercased table name, so "InMoneyAccount" finds the "inmoneyaccount" entry;
    // any other table falls back to its own name followed by the generic failure suffix.
    static const QHash<QString, QString> messages = {
        {QStringLiteral("inmoneyaccount"), QStringLiteral("收入表创建失败！")},
        {QStringLiteral("outmoneyaccount"), QStringLiteral("支出表创建失败！")},
        {QStringLiteral("notepad"), QStringLiteral("记事本创建失败！")},
        {QStringLiteral("todolist"), QStringLiteral("待办事项失败！")},
        {QStringLiteral("notes"), QStringLiteral("便签记事失败！")},
        {QStringLiteral("schedules"), QStringLiteral("约会提醒失败！")},
    };
    return messages.value(table.toLower(), table + QStringLiteral("失败！"));
}

// The message of a column the upgrade could not add.
QString ColumnMessage(const QString &table, const QString &column)
{
    static const QHash<QString, QString> messages = {
        {QStringLiteral("sysinfo.lastmodifydate"), QStringLiteral("添加LastModifyDate字段失败！")},
        {QStringLiteral("enumvalues.parentid"), QStringLiteral("添加上级编码字段失败！")},
        {QStringLiteral("enumvalues.paths"), QStringLiteral("添加节点路径字段失败！")},
        {QStringLiteral("inmoneyaccount.srman"), QStringLiteral("添加收入人员失败！")},
        {QStringLiteral("outmoneyaccount.zcman"), QStringLiteral("添加支出人员失败！")},
        {QStringLiteral("schedules.sclass"), QStringLiteral("添加约会类别失败！")},
        {QStringLiteral("sysinfo.ver"), QStringLiteral("添加Ver字段失败！")},
    };
    // The key is "table.column" lowercased, so "SysInfo" and "Ver" give "sysinfo.ver"; columns
    // without an entry get the generic message with the column name in %1.
    return messages.value((table + QLatin1Char('.') + column).toLower(),
                          QStringLiteral("添加字段%1失败！").arg(column));
}

// The enumerations every database holds besides the two of gifts.
struct ExtraEnumeration
{
    int number;
    const char *name;
    const char *message;
};
// number becomes the new row's ENumber and, when no row already uses it, also its ItemID (see
// stageEnums).
const ExtraEnumeration ExtraEnumerations[] = {
    {5, "记事本类别", "添加记事本类别失败！"},
    {6, "币种", "添加币种失败！"},
};

// The obsolete enumerations that became the category tree.
struct ObsoleteEnumeration
{
    int number;
    int type; // InOutClass.Type of the root the values move under
    const char *name;
    const char *message;
};
// number and name select the old EnumItem rows and their values; type is the InOutClass.Type that
// convertEnumeration files the values under.
const ObsoleteEnumeration ObsoleteEnumerations[] = {
    {3, 0, "收入类别", "删除收入类别失败！"},
    {4, 1, "支出类别", "删除支出类别失败！"},
};

// The values of an obsolete enumeration: those of its EnumItem rows, and those
// left with its number as ItemID when no enumeration row owns that id any more.
const QString ObsoleteValues = QStringLiteral(
    "FROM EnumValues WHERE ItemID IN (SELECT ItemID FROM EnumItem WHERE ENumber = ?1 OR EName = ?2)"
    " OR (ItemID = ?1 AND NOT EXISTS (SELECT 1 FROM EnumItem WHERE ItemID = ?1))");

} // namespace

// Builds "<base>-before-upgrade-<yyyyMMdd-HHmmss><.suffix>" in the database's directory. Because
// the stamp only has seconds, a name that already exists gets -2, -3 and so on until it is free.
// completeBaseName keeps every dot but the last, so "a.b.db" gives base "a.b" and suffix ".db".
QString UpgradeSafetyCopyPath(const QString &databasePath)
{
    const QFileInfo db(databasePath);
    const QString stem = QStringLiteral("%1-before-upgrade-%2")
                             .arg(db.completeBaseName(),
                                  AppClock().now().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    const QString suffix = db.suffix().isEmpty() ? QString() : QLatin1Char('.') + db.suffix();
    QString path = db.dir().filePath(stem + suffix);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = db.dir().filePath(QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(suffix));
    return path;
}

SchemaUpgrader::SchemaUpgrader(Database &db, const QString &version)
    : m_db(db)
    , m_version(version)
{
}

// ?1 is the number and ?2 the name in ObsoleteValues. The enumeration counts as present while an
// EnumItem row matches either one, or while values remain under it, including orphaned values
// whose ItemID equals the number.
bool SchemaUpgrader::enumerationPresent(int number, const QString &name)
{
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM EnumItem WHERE ENumber = ? OR EName = ?"), {number, name})
               .toInt() > 0
        || m_db.scalar(QStringLiteral("SELECT count(*) ") + ObsoleteValues, {number, name}).toInt() > 0;
}

// The checks follow the order in which run() repairs. A DbError, such as a query on a table that
// does not exist yet, counts as needing the upgrade and is not raised to the caller.
bool SchemaUpgrader::needed()
{
    if (m_db.pageSize() != Database::PageSize)
        return true;
    try {
        if (!MissingSchemaItems(m_db).isEmpty())
            return true;
        for (const ExtraEnumeration &e : ExtraEnumerations)
            if (m_db.scalar(QStringLiteral("SELECT count(*) FROM EnumItem WHERE EName = ?"),
                            {QString::fromUtf8(e.name)}).toInt() == 0)
                return true;
        for (const ObsoleteEnumeration &e : ObsoleteEnumerations)
            if (enumerationPresent(e.number, QString::fromUtf8(e.name)))
                return true;
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM sysinfo")).toInt() == 0)
            return true;
        // COLLATE BINARY makes the comparison exact and case-sensitive. A row with a NULL Ver also
        // needs stamping, and so does any row that differs when sysinfo holds several.
        return m_db.scalar(QStringLiteral("SELECT count(*) FROM sysinfo WHERE Ver IS NULL OR Ver <> ? COLLATE BINARY"),
                           {m_version}).toInt() > 0;
    } catch (const DbError &) {
        return true;
    }
}

UpgradeOutcome SchemaUpgrader::run()
{
    UpgradeOutcome out;
    // A file of a later version or with objects of its own is not touched: its
    // triggers would run on the upgrade's writes.
    const QStringList problems = StartCheckProblems(m_db);
    if (!problems.isEmpty()) {
        out.error = QStringLiteral("数据库不能升级：") + problems.join(QStringLiteral("；"));
        return out;
    }
    out.needed = needed();
    // needed() returned false only after confirming sysinfo has rows and every Ver equals
    // m_version, so the file already counts as stamped.
    if (!out.needed) {
        out.stamped = true;
        return out;
    }

    // A path set by setSafetyCopyPath takes precedence over the generated one. A failed copy ends
    // the run before any change, so safetyCopy is set only when a copy exists.
    const QString copy = m_copyPath.isEmpty() ? UpgradeSafetyCopyPath(m_db.path()) : m_copyPath;
    const QString copyProblem = WriteCheckedCopy(m_db, copy);
    if (!copyProblem.isEmpty()) {
        out.error = QStringLiteral("升级前的数据库备份失败：") + copyProblem;
        return out;
    }
    out.safetyCopy = copy;

    // Every stage runs even after an earlier one failed, and the messages accumulate in stage
    // order. Each stage commits on its own, so a failure leaves only that stage's changes out.
    out.failures << runStage(&SchemaUpgrader::stageTables);
    out.failures << runStage(&SchemaUpgrader::stageColumns);
    out.failures << runStage(&SchemaUpgrader::stageEnums);
    // The version says the file is complete: it is written only when it is.
    if (out.failures.isEmpty()) {
        out.failures << runStage(&SchemaUpgrader::stageVersion);
        out.stamped = out.failures.isEmpty();
    }
    // The whole file rewritten last, when it is complete: a failure leaves
    // the upgraded file of old pages, which the next run converts.
    if (out.failures.isEmpty() && m_db.pageSize() != Database::PageSize) {
        // The caller's lock from setLock is used when one was given. Otherwise this local lock
        // serves, and it lives only for the conversion.
        DatabaseLock own;
        const BackupOutcome converted = BackupService(m_db, m_lock ? *m_lock : own).convertPageSize();
        if (!converted.ok)
            out.failures << converted.message;
    }
    return out;
}

// The stage's result decides the commit: any message leaves the transaction uncommitted. A DbError
// escaping the stage or the commit becomes the stage's single message.
QStringList SchemaUpgrader::runStage(QStringList (SchemaUpgrader::*stage)())
{
    QStringList failures;
    try {
        Transaction t(m_db);
        failures = (this->*stage)();
        if (failures.isEmpty())
            t.commit();
    } catch (const DbError &e) {
        if (failures.isEmpty())
            failures << e.text();
    }
    return failures;
}

// Each table is tried on its own, so one failure does not stop the rest from being attempted. Any
// failure still keeps the whole stage, including tables it did create, from committing.
QStringList SchemaUpgrader::stageTables()
{
    QStringList failures;
    for (const TableDef &table : SchemaTables()) {
        try {
            if (!m_db.hasTable(table.name))
                m_db.exec(CreateTableSql(table));
        } catch (const DbError &) {
            failures << TableMessage(table.name);
        }
    }
    return failures;
}

// Column names are compared without regard to case. An empty list means the table is missing or
// unreadable, and that table is skipped.
QStringList SchemaUpgrader::stageColumns()
{
    QStringList failures;
    for (const TableDef &table : SchemaTables()) {
        QStringList have;
        try {
            have = m_db.columns(table.name);
        } catch (const DbError &) {
        }
        if (have.isEmpty())
            continue; // a table the first stage could not create; reported there
        for (const ColumnDef &column : table.columns) {
            if (have.contains(column.name, Qt::CaseInsensitive))
                continue;
            const QString id = (table.name + QLatin1Char('.') + column.name).toLower();
            try {
                m_db.exec(AddColumnSql(table.name, column));
                // A freshly added LastModifyDate is filled in every sysinfo row with the current
                // time truncated to the minute.
                if (id == QStringLiteral("sysinfo.lastmodifydate")) {
                    m_db.exec(QStringLiteral("UPDATE sysinfo SET LastModifyDate = ?"),
                              {AppClock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:00"))});
                } else if (id == QStringLiteral("enumvalues.paths")) {
                    // A freshly added Paths holds ",<ValueID>," for each value still without one,
                    // so value 12 gets ",12,". The EnumItem rows numbered 3 or 4 get Flag 1 in the
                    // same step.
                    m_db.exec(QStringLiteral("UPDATE EnumValues SET Paths = ',' || ValueID || ',' WHERE Paths IS NULL"));
                    m_db.exec(QStringLiteral("UPDATE EnumItem SET Flag = 1 WHERE ENumber IN (3, 4)"));
                }
            } catch (const DbError &) {
                failures << ColumnMessage(table.name, column.name);
            }
        }
    }
    return failures;
}

QStringList SchemaUpgrader::stageEnums()
{
    QStringList failures;
    for (const ExtraEnumeration &e : ExtraEnumerations) {
        try {
            const QString name = QString::fromUtf8(e.name);
            // The extra enumerations are matched by name only, so an existing row with that name
            // is kept whatever its number.
            if (m_db.scalar(QStringLiteral("SELECT count(*) FROM EnumItem WHERE EName = ?"), {name}).toInt() > 0)
                continue;
            // Windows read the values by the enumeration's number as its id:
            // the new row takes that id unless another row holds it already.
            const bool idFree =
                m_db.scalar(QStringLiteral("SELECT count(*) FROM EnumItem WHERE ItemID = ?"), {e.number}).toInt() == 0;
            // When the number is already taken as an ItemID, the row is inserted without an
            // ItemID, so the database assigns one.
            if (idFree)
                m_db.exec(QStringLiteral("INSERT INTO EnumItem (ItemID, ENumber, EName, Flag) VALUES (?, ?, ?, 0)"),
                          {e.number, e.number, name});
            else
                m_db.exec(QStringLiteral("INSERT INTO EnumItem (ENumber, EName, Flag) VALUES (?, ?, 0)"),
                          {e.number, name});
        } catch (const DbError &) {
            failures << QString::fromUtf8(e.message);
        }
    }
    // The obsolete enumerations are converted after the extras are added, each in its own try so
    // one failure does not skip the other.
    for (const ObsoleteEnumeration &e : ObsoleteEnumerations) {
        try {
            convertEnumeration(e.number, e.type, QString::fromUtf8(e.name));
        } catch (const DbError &) {
            failures << QString::fromUtf8(e.message);
        }
    }
    return failures;
}

// The values are read first, ordered by EnumValueOrder then ValueID, so the new tree keeps their
// order. The RecordSet is closed by its scope before any write.
void SchemaUpgrader::convertEnumeration(int number, int type, const QString &name)
{
    QStringList values;
    {
        RecordSet rs = m_db.query(QStringLiteral("SELECT ValuesName ") + ObsoleteValues
                                      + QStringLiteral(" ORDER BY EnumValueOrder, ValueID"),
                                  {number, name});
        for (; !rs.eof(); rs.next())
            values << rs.value(0).toString();
    }

    if (!values.isEmpty()) {
        // The values go under the existing root of their type (the one of that
        // name first); a tree without one gets it.
        qint64 root = 0;
        QString rootPath;
        int rootLevel = 0;
        {
            // A root row of the same name is preferred; otherwise the root with the lowest IOCID
            // of that type is used.
            RecordSet rs = m_db.query(QStringLiteral("SELECT IOCID, Path, Leve FROM InOutClass WHERE Type = ? AND ParentID = 0"
                                                     " ORDER BY CASE WHEN Name = ? THEN 0 ELSE 1 END, IOCID LIMIT 1"),
                                      {type, name});
            if (!rs.eof()) {
                root = rs.value(0).toLongLong();
                rootPath = rs.value(1).toString();
                rootLevel = rs.value(2).toInt();
            }
        }
        // Without a root, one is inserted at level 0, and its Path ",<id>," is set once the id is
        // known.
        if (root == 0) {
            m_db.exec(QStringLiteral("INSERT INTO InOutClass (Type, Name, ParentID, Leve) VALUES (?, ?, 0, 0)"),
                      {type, name});
            root = m_db.lastInsertId();
            rootPath = QStringLiteral(",%1,").arg(root);
            m_db.exec(QStringLiteral("UPDATE InOutClass SET Path = ? WHERE IOCID = ?"), {rootPath, root});
        }
        // An existing root with an empty Path gets the comma-wrapped form for use here only; it is
        // not written back.
        if (rootPath.isEmpty())
            rootPath = QStringLiteral(",%1,").arg(root);
        // Each value becomes a child one level below the root, with the root's path plus its own
        // id. For example, root ",7," and new id 12 give ",7,12,".
        for (const QString &value : values) {
            m_db.exec(QStringLiteral("INSERT INTO InOutClass (Type, Name, ParentID, Leve) VALUES (?, ?, ?, ?)"),
                      {type, value, root, rootLevel + 1});
            const qint64 id = m_db.lastInsertId();
            m_db.exec(QStringLiteral("UPDATE InOutClass SET Path = ? WHERE IOCID = ?"),
                      {rootPath + QString::number(id) + QLatin1Char(','), id});
        }
        // The old values are deleted only after every child row is inserted, inside the same stage
        // transaction.
        m_db.exec(QStringLiteral("DELETE ") + ObsoleteValues, {number, name});
    }
    // The EnumItem rows are deleted even when there were no values, so that enumerationPresent
    // then reports false.
    m_db.exec(QStringLiteral("DELETE FROM EnumItem WHERE ENumber = ? OR EName = ?"), {number, name});
}

// A sysinfo row is inserted when the table has none, and then every row whose Ver is NULL or
// differs is stamped. Any DbError returns the Ver column's message.
QStringList SchemaUpgrader::stageVersion()
{
    try {
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM sysinfo")).toInt() == 0)
            m_db.exec(QStringLiteral("INSERT INTO sysinfo (Ver, LastModifyDate) VALUES (?, ?)"),
                      {m_version, AppClock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:00"))});
        m_db.exec(QStringLiteral("UPDATE sysinfo SET Ver = ? WHERE Ver IS NULL OR Ver <> ? COLLATE BINARY"),
                  {m_version, m_version});
    } catch (const DbError &) {
        return {QStringLiteral("添加Ver字段失败！")};
    }
    return {};
}

namespace {
// user_version from which the stored initials are surname-aware: 1 for the
// first surname table, 2 since it reads 种, 秘 and 祭 as surnames.
constexpr int SurnameInitialsVersion = 2;
} // namespace

// Rows are checked against PinyinInitials and only those that differ are updated. The new
// user_version is written in the same transaction, so the work and its record commit together.
int RefreshPinyinInitialsOnce(Database &db)
{
    if (db.scalar(QStringLiteral("PRAGMA user_version")).toInt() >= SurnameInitialsVersion)
        return 0;
    if (!db.hasColumn(QStringLiteral("BaseClient"), QStringLiteral("ClientNamePY")))
        return 0;
    int changed = 0;
    db.beginTransaction();
    try {
        // The updates are collected while the query is open and written only after it closes.
        QList<QPair<qint64, QString>> updates;
        for (RecordSet rs = db.query(QStringLiteral("SELECT BCID, ClientName, ClientNamePY FROM BaseClient"));
             !rs.eof(); rs.next()) {
            const QString initials = PinyinInitials(rs.text(QStringLiteral("ClientName")));
            if (initials != rs.text(QStringLiteral("ClientNamePY")))
                updates.append({rs.integer(QStringLiteral("BCID")), initials});
        }
        for (const auto &u : updates)
            db.exec(QStringLiteral("UPDATE BaseClient SET ClientNamePY = ? WHERE BCID = ?"), {u.second, u.first});
        changed = int(updates.size());
        // PRAGMA takes no bound parameters; the value is this constant.
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(SurnameInitialsVersion));
        db.commit();
    } catch (const DbError &) {
        // After the rollback user_version is still below the constant, so the next call repeats
        // the whole pass.
        db.rollback();
        throw;
    }
    return changed;
}
