#pragma once

#include "core/db/Database.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The key a book file is encrypted with. A book without a password uses the
// key setting (DatabaseKey()). A book with a password uses a raw key derived
// from the password with Argon2id; the salt of that derivation is the 16 bytes
// the engine keeps in clear at the start of the file, and it also records the
// cost of the derivation. So the file alone tells whether it has a password and
// how to derive its key: a copy or a backup carries what opens it, and a file
// swapped in by one rename changes password and parameters together. Neither
// the password nor the key is ever written anywhere.
namespace BookKey {

// What a wrong or missing password is reported with.
inline const QString WrongPassword = QStringLiteral("数据库密码不正确");

struct Cost
{
    quint32 passes = 0;  // Argon2id operations limit
    quint32 memoryMiB = 0;
    bool operator==(const Cost &) const = default;
};

// The cost new passwords get: about half a second on a home computer.
Cost DefaultCost();
// Tests make derivations cheap; a default Cost restores DefaultCost().
void SetCostForTest(const Cost &cost);

// The 16 bytes at the start of the file; empty when it cannot be read.
QByteArray FileSalt(const QString &path);
// True when the salt is one that a password key was made with; cost then
// holds the derivation's cost.
bool IsPasswordSalt(const QByteArray &salt, Cost *cost = nullptr);
// True when the book at path is encrypted with a key from a password.
bool HasPassword(const QString &path);

// A fresh salt for a password key of that cost.
QByteArray NewSalt(const Cost &cost);
// The raw key for password and salt, in the form the engine takes
// ("x'<key><salt>'", so a new file made with it starts with that salt). Empty
// when the password is empty or the derivation failed (out of memory).
QString Derive(const QString &password, const QByteArray &salt);
// The key for a new password: a new salt at the current cost; the key setting
// for an empty password.
QString NewKey(const QString &password);

// The key that opens the book at path with password: the key setting when the
// book has no password (the password is then not needed), else the key derived
// from the password. Empty when the book needs a password and none was given.
QString KeyFor(const QString &path, const QString &password);

// Opens the book with password. A wrong or missing password for a book that
// has one raises DbError(WrongPassword); other failures as Database::open.
void Open(Database &db, const QString &path, const QString &password,
          Database::Journal journal = Database::Journal::WriteAhead);

// Asked for the password; error says why the last one was refused (empty the
// first time). False when the user gave up.
using AskPassword = std::function<bool(const QString &error, QString *password)>;

// The key that opens the book at path: the key setting for a book without a
// password; else the key of password when it fits, otherwise of what ask
// answers, asked again while the answer does not fit. Empty when the user gave
// up. The book is only read.
QString UnlockKey(const QString &path, const QString &password, const AskPassword &ask);

} // namespace BookKey
