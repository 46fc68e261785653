#pragma once

#include "core/search/base/SearchQuery.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

// The phone book's list: its columns in order, under their headers.
const QVector<SearchColumn> &PhoneBookColumns();

// The contact's text columns of TelNote, in the card's order.
const QStringList &PhoneContactFields();

// The telephone kinds of the search form (手机号码 ...) and their columns.
const QStringList &PhoneTelKinds();
const QStringList &PhoneTelColumns();
// The messenger kinds (QQ号 ...) and their columns.
const QStringList &PhoneMessengerKinds();
const QStringList &PhoneMessengerColumns();

// The text with every blank taken out, also inside it ("张 三" -> "张三").
QString RemoveBlanks(const QString &text);

// What the search form holds.
struct PhoneCriteria
{
    QString name;
    QString className;
    QString owner;
    int telKind = 0; // index into PhoneTelKinds()
    QString tel;
    int messengerKind = 0; // index into PhoneMessengerKinds()
    QString messenger;
    QString comName;
    QString comAdd;
    QString email;
    QString note;
    bool exact = false;
};

// Every contact, the statement the others extend.
SearchStatement PhoneAllStatement();
// The contacts the search form describes: each filled field a condition; the
// class and the owner always match exactly.
SearchStatement PhoneSearchStatement(const PhoneCriteria &criteria);
// The contacts of a class node of the tree; an empty class finds those with no
// class (NULL or blank).
SearchStatement PhoneClassStatement(const QString &className);

// The statement in the list's order: by the column clicked (the name in pinyin
// order), else by name in pinyin order (安 before 白 before 张).
SearchStatement PhoneSortedStatement(const SearchStatement &statement, int column, bool descending);

// The classes of the tree, in order; contacts without a class give one empty
// entry.
QStringList PhoneClassNodes(Database &db);

// A contact's fields by TelNote column (Class, SYR, UName, MoveTel, ...).
using PhoneContact = QHash<QString, QString>;

// The stored contact, empty when there is none with the key.
std::optional<PhoneContact> LoadPhoneContact(Database &db, qint64 id);

// The first thing a contact lacks before it can be stored: its message and
// the column whose field gets the focus; nullopt when it can be stored.
struct PhoneContactProblem
{
    QString message;
    QString field;
};
std::optional<PhoneContactProblem> CheckPhoneContact(const PhoneContact &contact);

// Stores the contact as the key's row (a new row for 0 or a key with no row);
// the class trimmed, owner and name without blanks, every other field trimmed
// or NULL when empty. Returns the row's key; raises DbError when it fails.
qint64 SavePhoneContact(Database &db, qint64 id, const PhoneContact &contact);

// Deletes the contact; raises DbError when it fails.
void DeletePhoneContact(Database &db, qint64 id);
// Deletes the contacts all or, on a failure (DbError), none.
void DeletePhoneContacts(Database &db, const QList<qint64> &ids);

// The list's caption for a count of rows.
QString PhoneBookCaption(int count);
