#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;
class QComboBox;

// One entry of a pick list: the text shown and stored, and the row's key.
struct PickItem
{
    QString text;
    qint64 id = 0;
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
// Replaces the combo box's entries; each carries its key as item data.
void FillCombo(QComboBox *combo, const QList<PickItem> &items);
