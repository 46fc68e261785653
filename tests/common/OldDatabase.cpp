/*
 * Builds a database laid out as early versions of the program left it. Each of the six tables is
 * taken from the current schema definition, the columns listed in AddedLater are dropped, and the
 * table is created from what remains. The tables are then filled with a few rows: one sysinfo row,
 * two operators, four enumerations with their values, two income rows and one expense row.
 */
#include "OldDatabase.h"

#include "core/settings/Settings.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"

#include <QHash>

namespace {

// The columns the six first tables did not have yet: later versions added them.
const QHash<QString, QStringList> AddedLater = {
    {"sysinfo", {"Ver", "LastModifyDate", "LastBackTime"}},
    {"Operator", {}},
    {"EnumItem", {}},
    {"EnumValues", {"ParentID", "Paths"}},
    {"InMoney", {"SLP", "LPJZ", "SLMan", "SZInID"}},
    {"OutMoney", {"SLP", "LPJZ", "SLMan", "SZOutID"}},
};

} // namespace

void MakeOldDatabase(const QString &path)
{
    Database db;
    db.create(path, DatabaseKey());
    // QHash iteration order is unspecified, so the tables are not created in the order the list is
    // written.
    for (auto it = AddedLater.begin(); it != AddedLater.end(); ++it) {
        // The schema's definition is copied into a local value, so removing columns here leaves
        // the shared definition untouched.
        TableDef old = *FindSchemaTable(it.key());
        // Operator and EnumItem have empty lists, so they keep every column of the current schema.
        old.columns.removeIf([&](const ColumnDef &c) { return it.value().contains(c.name); });
        db.exec(CreateTableSql(old));
    }
    // sysinfo gets only its id; every other column is left to its default or NULL.
    db.exec("INSERT INTO sysinfo (id) VALUES (1)");
    db.exec("INSERT INTO Operator (UserName, UserPw) VALUES ('admin', ''), ('妈妈', '')");
    db.exec("INSERT INTO EnumItem (ItemID, ENumber, EName, Flag) VALUES "
            "(1, 1, '酒席类型', 0), (2, 2, '往来关系', 0), (3, 3, '收入类别', 0), (4, 4, '支出类别', 0)");
    db.exec("INSERT INTO EnumValues (ItemID, ValuesName, EnumValueOrder, Flag) VALUES "
            "(1, '婚宴', 1, 0), (2, '亲戚', 1, 0), (3, '工资', 1, 0), (3, 'O''Brien的奖金', 2, 1), "
            "(4, '伙食', 1, 0), (4, '房租', 2, 0), (4, '水电', 3, 1)");
    db.exec("INSERT INTO InMoney (EnterName, InClientName, InClientStye, InDate, InMoney, InNote) VALUES "
            "('张三', '婚宴', '亲戚', '2009-05-01 00:00:00', 200, '随礼'), "
            "('李四', '婚宴', '亲戚', '2009-05-02 00:00:00', 500, NULL)");
    db.exec("INSERT INTO OutMoney (EnterName, OutClientName, OutClientStye, OutDate, OutMoney, OutNote) VALUES "
            "('王五', '婚宴', '亲戚', '2010-10-10 00:00:00', 300, '')");
}

