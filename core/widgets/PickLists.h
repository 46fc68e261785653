#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

class Database;
class QComboBox;

// One entry of a pick list: the text shown and stored, and the row's key.
struct PickItem
{
    QString text;
    qint64 id = 0;
    int depth = 0; // categories: how far below the root's children it hangs
};

// Enumeration numbers the windows read.
enum EnumNumber { EnumOccasion = 1, EnumRelation = 2, EnumNotebook = 5, EnumCurrency = 6 };

// The values of an enumeration in their display order.
QList<PickItem> EnumValueItems(Database &db, int number);
// Family members' names, in name order.
QList<PickItem> OperatorItems(Database &db);
// Income (type 0) or expense (type 1) categories below the root, in tree order.
QList<PickItem> CategoryItems(Database &db, int type);

QStringList PickTexts(const QList<PickItem> &items);
// Replaces the combo box's entries; each carries its key as item data. Entries
// with a depth are shown indented under their parent in the open list, while
// the chosen entry's text stays the plain name.
void FillCombo(QComboBox *combo, const QList<PickItem> &items);
// The same under a blank first entry, which leaves a search criterion open.
void FillComboWithBlank(QComboBox *combo, const QList<PickItem> &items);

// Selects the first item whose text equals text exactly (case-sensitive);
// nothing (index -1) for an empty text or when no item matches.
void SelectComboItem(QComboBox *combo, const QString &text);

// Draws a pick list's entries indented by their depth (PickDepthRole).
class PickIndentDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int PickDepthRole = Qt::UserRole + 1;
    using QStyledItemDelegate::QStyledItemDelegate;
    // The text an entry is drawn with.
    static QString shownText(const QModelIndex &index);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
