#pragma once

#include "core/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVector>

class Database;

// What passed between the family and one person (a name, its blanks removed,
// under one relation): gifts received and given, counted with the value of
// presents, the last gift each way and whether a return is owed.
struct BalanceRow
{
    QString name;
    QString relation;
    QString initials;          // pinyin initials of the name, for the filter

    Money received;            // money and present values received from them
    int receivedCount = 0;
    QString lastReceivedDate;  // "yyyy-MM-dd HH:mm:ss", empty when none
    QString lastReceivedOccasion;
    Money lastReceivedAmount;  // their last gift's money, its present's value when it had none

    Money given;
    int givenCount = 0;
    QString lastGivenDate;
    QString lastGivenOccasion;

    Money balance() const { return received - given; }
    // They have given since our last gift to them (or we never gave): a return is owed.
    bool owed() const { return receivedCount > 0 && (givenCount == 0 || lastReceivedDate > lastGivenDate); }
};

Q_DECLARE_TYPEINFO(BalanceRow, Q_RELOCATABLE_TYPE);

// The grid's columns, in their order.
enum class BalanceColumn {
    Name, Relation, Received, ReceivedCount, LastReceivedDate, LastReceivedOccasion,
    Given, GivenCount, LastGivenDate, LastGivenOccasion, Balance, Owed, Count
};

// Every person's balance in the default order: by name in pinyin order, then
// relation. The initials are left empty when not asked for (the command line
// does not show them). Raises DbError.
QVector<BalanceRow> GiftBalance(Database &db, bool withInitials = true);

// The row of one person (the name matched without its blanks and ignoring
// letter case, the relation ignoring letter case); a row of nothing passed
// between, under that name and relation, when there is none. Raises DbError.
BalanceRow PersonBalance(Database &db, const QString &name, const QString &relation);

// Sorts by one column (ties keep the default order).
void SortBalance(QVector<BalanceRow> &rows, BalanceColumn column, bool descending);

// The window's filter: a relation (empty for all), a text found in the name or
// in its pinyin initials, and only those who are owed a return.
struct BalanceFilter
{
    QString relation;
    QString text;
    bool owedOnly = false;
    bool matches(const BalanceRow &row) const;
};

// One gift of a person's history.
struct HistoryEntry
{
    qint64 id = 0;       // InID or OutID
    bool received = true;
    QString date;
    QString occasion;
    Money amount;
    QString present;
    Money presentValue;
    QString note;
};

// Every gift both ways between the family and the person (the name matched
// with its blanks removed, the relation ignoring letter case), by date, gifts
// received before gifts given on the same day. Raises DbError.
QVector<HistoryEntry> GiftHistory(Database &db, const QString &name, const QString &relation);

// The customary figures for a return gift, from the setting's text ("200,300,...");
// the built-in list when the text gives none.
QList<Money> ReturnFigures(const QString &setting = {});
QString DefaultReturnFigures();

// The amount suggested for a return: the amount received raised to the first
// customary figure at or above it; above the largest figure, the amount itself;
// zero for nothing received.
Money SuggestedReturn(Money lastReceived, const QList<Money> &figures);

struct GiftKind;

// How many stored gifts of the kind the same person (blanks removed, letter
// case ignored) already has at the occasion on the day, the gift exceptId
// (the row being edited) left out. Raises DbError.
int SameOccasionGifts(Database &db, const GiftKind &kind, const QString &name, const QString &occasion,
                      const QDate &day, qint64 exceptId = 0);

// The entry grid's quiet note for such a name; empty when there is none.
QString SameOccasionHint(const QString &name, const QString &occasion, const QDate &day, int count);

// "name|relation|received|given|balance|owed", as the command line prints a row.
QString BalanceLine(const BalanceRow &row);
