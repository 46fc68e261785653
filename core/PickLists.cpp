/*
 * Reads pick lists of text and key from the database and puts them into combo boxes. Each list
 * function runs one parameterised query through read, which walks the record set into PickItems.
 * PickTexts and FillCombo then turn a list into texts or combo entries.
 */
#include "core/PickLists.h"
#include "core/db/RecordSet.h"

#include <QComboBox>

namespace {

QList<PickItem> read(Database &db, const QString &sql, const QVariantList &params, const char *text, const char *id)
{
    QList<PickItem> items;
    RecordSet rs = db.query(sql, params);
    for (; !rs.eof(); rs.next())
        items.append({rs.text(QString::fromLatin1(text)), rs.integer(QString::fromLatin1(id))});
    return items;
}

} // namespace

QList<PickItem> EnumValueItems(Database &db, int number)
{
    return read(db, QStringLiteral("SELECT ValueID, ValuesName FROM EnumValues WHERE ItemID = ? "
                                   "ORDER BY EnumValueOrder, ValueID"),
                {number}, "ValuesName", "ValueID");
}

QList<PickItem> OperatorItems(Database &db)
{
    return read(db, QStringLiteral("SELECT ID, UserName FROM Operator ORDER BY UserName"), {}, "UserName", "ID");
}

QList<PickItem> CategoryItems(Database &db, int type)
{
    return read(db, QStringLiteral("SELECT IOCID, Name FROM InOutClass WHERE Type = ? AND ParentID <> 0 "
                                   "ORDER BY Path, Name"),
                {type}, "Name", "IOCID");
}

QStringList PickTexts(const QList<PickItem> &items)
{
    QStringList t;
    for (const PickItem &i : items)
        t << i.text;
    return t;
}

void FillCombo(QComboBox *combo, const QList<PickItem> &items)
{
    // The typed text is saved before clear and put back for editable combos, so what the user
    // entered survives the refill; a non-editable combo does not keep it.
    const QString current = combo->currentText();
    combo->clear();
    for (const PickItem &i : items)
        combo->addItem(i.text, i.id);
    if (combo->isEditable())
        combo->setEditText(current);
}
