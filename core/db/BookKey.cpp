/*
 * Derives the key that opens a book from its password with libsodium's Argon2id. A book with a
 * password begins with a 16-byte salt: a 4-byte mark, a passes byte, a two-byte memory size, then
 * random bytes. A file whose first bytes are not such a salt opens with DatabaseKey(). Open and
 * UnlockKey treat the engine's "not a database" failure as a wrong password and pass every other
 * failure on.
 */
#include "core/db/BookKey.h"

#include "core/settings/Settings.h"

#include <QFile>
#include <cstring>
#include <sodium.h>

namespace {

// The first bytes of a password salt: a mark and its layout's version, then
// the cost (passes, memory in MiB, little-endian), then random bytes.
constexpr unsigned char Mark[4] = {'H', 'B', 'k', 1};
// The static_assert ties this to libsodium's salt size, so the whole salt goes to crypto_pwhash
// unchanged.
constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
static_assert(crypto_pwhash_SALTBYTES == SaltBytes);

// Zero passes means no test cost is set, so DefaultCost returns the measured one.
BookKey::Cost g_testCost;

bool InitSodium()
{
    // The static runs sodium_init once and keeps its result for every later call.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

} // namespace

namespace BookKey {

Cost DefaultCost()
{
    if (g_testCost.passes != 0)
        return g_testCost;
    // Measured on the reference machine (PasswordBench): 0.25 s of processor
    // time, 0.3 to 0.7 s on the clock as the other cores are busy.
    return {4, 64};
}

void SetCostForTest(const Cost &cost)
{
    g_testCost = cost;
}

QByteArray FileSalt(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.read(SaltBytes);
    // A file shorter than 16 bytes yields an empty salt, which IsPasswordSalt rejects, so that
    // file counts as having no password.
    return bytes.size() == SaltBytes ? bytes : QByteArray();
}

bool IsPasswordSalt(const QByteArray &salt, Cost *cost)
{
    if (salt.size() != SaltBytes || std::memcmp(salt.constData(), Mark, sizeof Mark) != 0)
        return false;
    const auto *b = reinterpret_cast<const unsigned char *>(salt.constData());
    // Byte 4 is passes and bytes 5 and 6 are memory, low byte first: bytes 4, 64, 0 give 4 passes
    // and 64 MiB.
    const Cost c{b[4], quint32(b[5]) | (quint32(b[6]) << 8)};
    // A cost libsodium would refuse marks the file as having no password.
    if (c.passes < crypto_pwhash_argon2id_OPSLIMIT_MIN || c.memoryMiB == 0)
        return false;
    if (cost)
        *cost = c;
    return true;
}

bool HasPassword(const QString &path)
{
    return IsPasswordSalt(FileSalt(path));
}

QByteArray NewSalt(const Cost &cost)
{
    InitSodium();
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    auto *b = reinterpret_cast<unsigned char *>(salt.data());
    // The random fill comes first, then the mark and cost overwrite bytes 0 to 6, leaving 9 random
    // bytes.
    randombytes_buf(b, SaltBytes);
    std::memcpy(b, Mark, sizeof Mark);
    // Both values are clamped to fit their bytes: passes to 1–255, memory to 1–65535 MiB.
    b[4] = static_cast<unsigned char>(qBound<quint32>(1, cost.passes, 255));
    const quint32 mem = qBound<quint32>(1, cost.memoryMiB, 0xffff);
    b[5] = static_cast<unsigned char>(mem & 0xff);
    b[6] = static_cast<unsigned char>(mem >> 8);
    return salt;
}

QString Derive(const QString &password, const QByteArray &salt)
{
    Cost cost;
    if (password.isEmpty() || !IsPasswordSalt(salt, &cost) || !InitSodium())
        return {};
    QByteArray pw = password.toUtf8();
    unsigned char key[KeyBytes];
    const int rc = crypto_pwhash(key, KeyBytes, pw.constData(), quint64(pw.size()),
                                 reinterpret_cast<const unsigned char *>(salt.constData()), cost.passes,
                                 size_t(cost.memoryMiB) << 20, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(pw.data(), size_t(pw.size()));
    if (rc != 0)
        return {};
    // The result is 64 hex digits of key followed by the 32 hex digits of the salt.
    const QByteArray hex = QByteArray(reinterpret_cast<const char *>(key), KeyBytes).toHex() + salt.toHex();
    sodium_memzero(key, sizeof key);
    return QStringLiteral("x'") + QString::fromLatin1(hex) + QLatin1Char('\'');
}

QString NewKey(const QString &password)
{
    if (password.isEmpty())
        return DatabaseKey();
    return Derive(password, NewSalt(DefaultCost()));
}

QString KeyFor(const QString &path, const QString &password)
{
    const QByteArray salt = FileSalt(path);
    if (!IsPasswordSalt(salt))
        return DatabaseKey();
    return Derive(password, salt);
}

void Open(Database &db, const QString &path, const QString &password, Database::Journal journal)
{
    const QByteArray salt = FileSalt(path);
    if (!IsPasswordSalt(salt)) {
        db.open(path, DatabaseKey(), journal);
        return;
    }
    const QString key = Derive(password, salt);
    // An empty password on a salted file derives nothing and is reported as a wrong password.
    if (key.isEmpty())
        throw DbError(WrongPassword);
    try {
        db.open(path, key, journal);
    } catch (const DbError &e) {
        // The engine says "file is encrypted or is not a database" for a key
        // that does not fit; every other failure keeps its own words.
        if (e.text().contains(QLatin1String("not a database")))
            throw DbError(WrongPassword);
        throw;
    }
}

QString UnlockKey(const QString &path, const QString &password, const AskPassword &ask)
{
    const QByteArray salt = FileSalt(path);
    if (!IsPasswordSalt(salt))
        return DatabaseKey();
    QString typed = password;
    QString error;
    for (;;) {
        // The user is asked only when no password is in hand, and a refused ask returns an empty
        // key. On the first round the error is empty.
        if (typed.isEmpty() && !ask(error, &typed))
            return {};
        const QString key = Derive(typed, salt);
        if (!key.isEmpty()) {
            try {
                Database probe;
                probe.open(path, key, Database::Journal::AsFound);
                return key;
            } catch (const DbError &e) {
                // Any other failure is the opener's to report.
                if (!e.text().contains(QLatin1String("not a database")))
                    return key;
            }
        }
        // The typed password is cleared so the next round asks again and shows this message.
        error = WrongPassword + QStringLiteral("，请重新输入。");
        typed.clear();
    }
}

} // namespace BookKey
