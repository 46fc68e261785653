/*
 * Handles operator logins and the Operator table. Stored passwords are Argon2id strings made with
 * libsodium, or older DES hex texts; a successful login with a DES text replaces it with a hash. A
 * single process-wide LoginSession holds the logged-in user, and RefreshCurrentLogin rereads its
 * stored password after that user's row changes. A blank password is stored as an empty text, and
 * an empty stored value matches only an empty typed password.
 */
#include "core/security/Login.h"
#include "core/security/Ciphers.h"
#include "core/settings/Settings.h"
#include "core/db/RecordSet.h"

#include <sodium.h>

void LoginSession::SetUser(const QString &id, const QString &userName, const QString &userPw)
{
    ID = id;
    UserName = userName;
    UserPw = userPw;
}

// A function-local static, so every caller shares one session, created on first use.
LoginSession &CurrentLogin()
{
    static LoginSession login;
    return login;
}

// Does nothing unless savedId is the logged-in operator's ID: with ID "7", a save of row 7 rereads
// UserPw and a save of row 9 is ignored.
void RefreshCurrentLogin(Database &db, qint64 savedId)
{
    LoginSession &login = CurrentLogin();
    if (login.ID.isEmpty() || login.ID.toLongLong() != savedId)
        return;
    try {
        RecordSet rs = db.query(QStringLiteral("SELECT UserPw FROM Operator WHERE ID = ?"), {savedId});
        if (!rs.eof())
            login.UserPw = rs.text(QStringLiteral("UserPw")).trimmed();
    } catch (const DbError &) {
        // The row was just written; a failed read leaves the login as it was.
    }
}

namespace Passwords {

// Input is trimmed first, and a blank password yields an empty text instead of a hash, the stored
// form that Check matches only against an empty typed password.
QString Hash(const QString &typed)
{
    const QByteArray pw = typed.trimmed().toUtf8();
    if (pw.isEmpty())
        return QString();
    // sodium_init may run again on every call; only a negative result counts as failure.
    if (sodium_init() < 0)
        throw DbError(QStringLiteral("password library unavailable"));
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), size_t(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw DbError(QStringLiteral("password hashing failed"));
    // The library writes a zero-terminated text into out, so fromLatin1 stops at the terminator.
    return QString::fromLatin1(out);
}

bool IsHash(const QString &stored)
{
    return stored.trimmed().startsWith(QLatin1String("$argon2"));
}

// Both sides are trimmed. A stored hash is verified with libsodium; any other stored text is taken
// as a DES hex text and compared with the typed password enciphered again, which gives YesLegacy
// so that callers can rehash.
Match Check(const QString &typed, const QString &stored, const QString &passwordKey)
{
    const QString pw = typed.trimmed();
    const QString s = stored.trimmed();
    if (s.isEmpty())
        return pw.isEmpty() ? Match::Yes : Match::No;
    if (IsHash(s)) {
        if (sodium_init() < 0)
            return Match::No;
        const QByteArray h = s.toLatin1();
        const QByteArray p = pw.toUtf8();
        return crypto_pwhash_str_verify(h.constData(), p.constData(), size_t(p.size())) == 0 ? Match::Yes
                                                                                           : Match::No;
    }
    // A cipher error from the typed text counts as a mismatch rather than escaping to the caller.
    try {
        return DesEncryptHex(pw, passwordKey).trimmed() == s ? Match::YesLegacy : Match::No;
    } catch (const CipherError &) {
        return Match::No;
    }
}

// An empty typed password enciphers to an empty hex text, so for non-hash values only a blank
// stored value gives a match here.
bool IsEmpty(const QString &stored, const QString &passwordKey)
{
    if (IsHash(stored))
        return false;
    return Check(QString(), stored, passwordKey) != Match::No;
}

} // namespace Passwords

OperatorStore::OperatorStore(Database &db)
    : m_db(db)
{
}

// Steps: blank name, then an unknown name, then a wrong password, each returning early. Any
// database error, including one raised while rehashing, gives Failed.
OperatorStore::LoginResult OperatorStore::login(const QString &nameIn, const QString &password)
{
    LoginResult r;
    const QString name = nameIn.trimmed();
    if (name.isEmpty()) {
        r.status = LoginStatus::EmptyName;
        return r;
    }
    try {
        RecordSet rs = m_db.query(QStringLiteral("SELECT * FROM Operator WHERE UserName = ?"), {name});
        if (rs.isEmpty()) {
            r.status = LoginStatus::NotFound;
            return r;
        }
        const QString stored = rs.text(QStringLiteral("UserPw")).trimmed();
        // Check trims the typed password itself, so password is passed as given.
        const Passwords::Match m = Passwords::Check(password, stored, PasswordKey());
        if (m == Passwords::Match::No) {
            r.status = LoginStatus::WrongPassword;
            return r;
        }
        r.id = rs.text(QStringLiteral("ID"));
        r.userName = rs.text(QStringLiteral("UserName"));
        r.userPw = stored;
        // A DES match is upgraded at once: the row gets an Argon2id hash of the same password, and
        // the result carries the new hash so the session matches the row.
        if (m == Passwords::Match::YesLegacy) {
            const QString hash = Passwords::Hash(password);
            m_db.exec(QStringLiteral("UPDATE Operator SET UserPw = ? WHERE ID = ?"), {hash, rs.value(QStringLiteral("ID"))});
            r.userPw = hash;
        }
        r.status = LoginStatus::Ok;
    } catch (const DbError &) {
        r.status = LoginStatus::Failed;
    }
    return r;
}

// A negative id means a new operator. newId, when given, receives the inserted row's ID.
OperatorStore::SaveStatus OperatorStore::save(qint64 id, const QString &nameIn, const QString &password, qint64 *newId)
{
    const QString name = nameIn.trimmed();
    if (name.isEmpty())
        return SaveStatus::EmptyName;
    try {
        RecordSet same = m_db.query(QStringLiteral("SELECT ID FROM Operator WHERE UserName = ?"), {name});
        // Any row with the same name is a duplicate for a new operator; when editing, only a row
        // with a different ID is.
        for (; !same.eof(); same.next())
            if (id < 0 || same.integer(QStringLiteral("ID")) != id)
                return SaveStatus::Duplicate;
        if (id < 0) {
            m_db.exec(QStringLiteral("INSERT INTO Operator (UserName, UserPw) VALUES (?, ?)"),
                      {name, Passwords::Hash(password)});
            if (newId)
                *newId = m_db.lastInsertId();
        } else if (password.trimmed().isEmpty()) {
            m_db.exec(QStringLiteral("UPDATE Operator SET UserName = ? WHERE ID = ?"), {name, id});
        } else {
            m_db.exec(QStringLiteral("UPDATE Operator SET UserName = ?, UserPw = ? WHERE ID = ?"),
                      {name, Passwords::Hash(password), id});
        }
        return SaveStatus::Ok;
    } catch (const DbError &) {
        return SaveStatus::Failed;
    }
}

OperatorStore::DeleteStatus OperatorStore::remove(qint64 id)
{
    try {
        // Refuses when at most one operator remains, so the table is never emptied. The count is
        // of all rows, whether or not id exists.
        if (m_db.scalar(QStringLiteral("SELECT count(*) FROM Operator")).toInt() <= 1)
            return DeleteStatus::LastOne;
        m_db.exec(QStringLiteral("DELETE FROM Operator WHERE ID = ?"), {id});
        return DeleteStatus::Ok;
    } catch (const DbError &) {
        return DeleteStatus::Failed;
    }
}

// Checks run in order: row exists, old password matches, new and repeat agree after trimming. Only
// then is the hash made and stored; storedOut lets the caller keep the session's stored value
// current.
OperatorStore::ChangeStatus OperatorStore::changePassword(qint64 id, const QString &oldPw, const QString &newPw,
                                                          const QString &repeat, QString *storedOut)
{
    try {
        RecordSet rs = m_db.query(QStringLiteral("SELECT * FROM Operator WHERE ID = ?"), {id});
        if (rs.isEmpty())
            return ChangeStatus::NoRow;
        if (Passwords::Check(oldPw, rs.text(QStringLiteral("UserPw")), PasswordKey()) == Passwords::Match::No)
            return ChangeStatus::WrongOld;
        if (newPw.trimmed() != repeat.trimmed())
            return ChangeStatus::Mismatch;
        const QString hash = Passwords::Hash(newPw);
        m_db.exec(QStringLiteral("UPDATE Operator SET UserPw = ? WHERE ID = ?"), {hash, id});
        if (storedOut)
            *storedOut = hash;
        return ChangeStatus::Ok;
    } catch (const DbError &) {
        return ChangeStatus::Failed;
    }
}

// Accepts hashed and DES matches alike, but unlike login it never rewrites the stored value.
bool OperatorStore::checkLock(const QString &typed, const QString &stored)
{
    return Passwords::Check(typed, stored, PasswordKey()) != Passwords::Match::No;
}
