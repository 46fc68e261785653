/*
 * Turns query rows into PickItem lists and loads them into combo boxes. read runs a parameterised
 * query and copies the named text and key columns of each row. CategoryItems does the same and
 * also derives each category's depth from its Path. FillCombo stores the key as item data and the
 * depth under PickDepthRole. It installs PickIndentDelegate only when some entry is nested, and
 * the delegate indents just the drawn text.
 */
#include "core/widgets/PickLists.h"
#include "core/db/RecordSet.h"

#include <QComboBox>

namespace {

// text and id name the columns to copy. A query with no rows gives an empty list.
QList<PickItem> read(Database &db, const QString &sql, const QVariantList &params, const char *text, const char *id)
{
    QList<PickItem> items;
    RecordSet rs = db.query(sql, params);
    for (; !rs.eof(); rs.next())
        items.append({rs.text(QString::fromLatin1(text)), rs.integer(QString::fromLatin1(id))});
    return items;
}

} // namespace

void SelectComboItem(QComboBox *combo, const QString &text)
{
    if (!combo)
        return;
    // An empty text always clears the selection, even when some item, such as the blank entry, has
    // an empty text.
    int index = -1;
    if (!text.isEmpty()) {
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i) == text) {
                index = i;
                break;
            }
    }
    combo->setCurrentIndex(index);
}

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
    QList<PickItem> items;
    RecordSet rs = db.query(QStringLiteral("SELECT IOCID, Name, Path FROM InOutClass WHERE Type = ? AND ParentID <> 0 "
                                           "ORDER BY Path, Name"),
                            {type});
    for (; !rs.eof(); rs.next()) {
        // ",1,5," is a child of the root; every further key is a level below it.
        const int depth = int(rs.text(QStringLiteral("Path")).count(QLatin1Char(','))) - 3;
        // Example: ",1,5,9," has four commas, so depth is 4 - 3 = 1. qMax clamps any path with
        // fewer than three commas to depth 0.
        items.append({rs.text(QStringLiteral("Name")), rs.integer(QStringLiteral("IOCID")), qMax(0, depth)});
    }
    return items;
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
    // The edit text is saved before clear() so an editable combo keeps what the user typed across
    // a refill.
    const QString current = combo->currentText();
    combo->clear();
    bool nested = false;
    for (const PickItem &i : items) {
        combo->addItem(i.text, i.id);
        combo->setItemData(combo->count() - 1, i.depth, PickIndentDelegate::PickDepthRole);
        nested = nested || i.depth > 0;
    }
    // The qobject_cast check stops a refill from creating a second delegate. A flat list keeps
    // whatever delegate the combo already has.
    if (nested && !qobject_cast<PickIndentDelegate *>(combo->itemDelegate()))
        combo->setItemDelegate(new PickIndentDelegate(combo));
    if (combo->isEditable())
        combo->setEditText(current);
}

void FillComboWithBlank(QComboBox *combo, const QList<PickItem> &items)
{
    // The blank entry is a default PickItem with empty text, id 0 and depth 0.
    FillCombo(combo, QList<PickItem>{PickItem{}} + items);
}

QString PickIndentDelegate::shownText(const QModelIndex &index)
{
    const int depth = index.data(PickDepthRole).toInt();
    // Each level adds two ideographic spaces (U+3000), each one full-width. Depth 2 therefore
    // prepends four of them.
    return QString(qMax(0, depth) * 2, QChar(0x3000)) + index.data(Qt::DisplayRole).toString();
}

void PickIndentDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Only the painted text changes, so DisplayRole, and with it currentText, keeps the plain
    // name.
    option->text = shownText(index);
}
