#pragma once

#include <QString>

class Database;

// The logged-in family member for the whole run.
class LoginSession
{
public:
    LoginSession() = default;
    void SetUser(const QString &id, const QString &userName, const QString &userPw);
    QString ID;
    QString UserName;
    QString UserPw; // the stored password value (a hash, or empty)
};

LoginSession &CurrentLogin();

// After an operator row was saved: when it is the logged-in member's, the
// password they now have is read back, so the note lock asks for that one.
void RefreshCurrentLogin(Database &db, qint64 savedId);

// Stored passwords: an Argon2id hash, or empty for an empty password. A value
// from older databases that is neither is a DES hex text under the password
// key; it is accepted once and replaced with a hash at that login.
namespace Passwords {

enum class Match { No, Yes, YesLegacy };

QString Hash(const QString &typed);          // "" for an empty (trimmed) password
bool IsHash(const QString &stored);
Match Check(const QString &typed, const QString &stored, const QString &passwordKey);
// Whether the stored password is the empty one, without the cost of a hash
// check: Hash never stores an empty password, so a stored hash is never it.
bool IsEmpty(const QString &stored, const QString &passwordKey);

} // namespace Passwords

// The decisions behind the login, operator and password dialogs.
class OperatorStore
{
public:
    explicit OperatorStore(Database &db);

    enum class LoginStatus { EmptyName, NotFound, WrongPassword, Ok, Failed };
    struct LoginResult
    {
        LoginStatus status = LoginStatus::Failed;
        QString id, userName, userPw;
    };
    LoginResult login(const QString &name, const QString &password);

    enum class SaveStatus { EmptyName, Duplicate, Ok, Failed };
    // id < 0 adds a new operator. For an edited operator an empty password box
    // keeps the stored password.
    SaveStatus save(qint64 id, const QString &name, const QString &password, qint64 *newId = nullptr);

    enum class DeleteStatus { LastOne, Ok, Failed };
    DeleteStatus remove(qint64 id);

    enum class ChangeStatus { NoRow, WrongOld, Mismatch, Ok, Failed };
    ChangeStatus changePassword(qint64 id, const QString &oldPw, const QString &newPw, const QString &repeat,
                                QString *storedOut = nullptr);

    // The note lock: the typed password against the logged-in member's stored value.
    bool checkLock(const QString &typed, const QString &stored);

private:
    Database &m_db;
};
