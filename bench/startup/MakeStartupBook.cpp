// Writes the book the start-up measurement opens: the program's schema and the
// given number of gifts, each with the income it generates, as BookBench's
// book holds them.
//
//   make_startup_book PATH GIFTS [ADMIN_PASSWORD]
//
// With ADMIN_PASSWORD, admin's password is set to it (stored as the operator
// window stores it), as in a book that has been in use.
//
// The key is the program's (HEARTHBOOK_DB_KEY, else the data folder's
// setting). The rows go in through two prepared statements in one transaction;
// the file is written beside PATH and renamed at the end, so an interrupted run
// leaves no half book at PATH.
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/security/Login.h"
#include "core/settings/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <sqlcipher/sqlite3.h>

namespace {

class Prepared
{
public:
    Prepared(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Prepared() { sqlite3_finalize(stmt); }
    void text(int i, const QByteArray &t) { sqlite3_bind_text(stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT); }
    void integer(int i, qint64 v) { sqlite3_bind_int64(stmt, i, v); }
    void run(sqlite3 *db)
    {
        if (sqlite3_step(stmt) != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_reset(stmt);
    }
    sqlite3_stmt *stmt = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_startup_book PATH GIFTS [ADMIN_PASSWORD]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const qint64 gifts = QByteArray(argv[2]).toLongLong();
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    try {
        Database db;
        db.create(part, DatabaseKey());
        CreateSchema(db, ProgramVersion);
        sqlite3 *h = db.handle();
        Transaction t(db);
        Prepared gift(h, "INSERT INTO InMoney (InID, EnterName, InClientName, InClientStye, InDate, InMoney, SLMan, "
                         "SZInID) VALUES (?, ?, '婚宴', '亲戚', ?, ?, 'admin', ?)");
        Prepared income(h, "INSERT INTO InMoneyAccount (InID, InDate, InMoney, InType, SRMan, InNote, LSInID) "
                           "VALUES (?, '2026-01-01 00:00:00', ?, '礼金收入', 'admin', ?, ?)");
        for (qint64 i = 1; i <= gifts; ++i) {
            const QByteArray name = QStringLiteral("客人%1").arg(i).toUtf8();
            gift.integer(1, i);
            gift.text(2, name);
            gift.text(3, QStringLiteral("2026-%1-01 00:00:00").arg(1 + i % 12, 2, 10, QLatin1Char('0')).toUtf8());
            gift.integer(4, 100 + i % 900);
            gift.integer(5, i);
            gift.run(h);
            income.integer(1, i);
            income.integer(2, 100 + i % 900);
            income.text(3, QByteArray("收礼金：") + name);
            income.integer(4, i);
            income.run(h);
        }
        if (argc == 4)
            db.exec(QStringLiteral("UPDATE Operator SET UserPw = ? WHERE UserName = 'admin'"),
                    {Passwords::Hash(QString::fromLocal8Bit(argv[3]))});
        t.commit();
        std::printf("%lld gifts, cipher page size %lld, %lld pages\n", gifts,
                    db.scalar(QStringLiteral("PRAGMA cipher_page_size")).toLongLong(),
                    db.scalar(QStringLiteral("PRAGMA page_count")).toLongLong());
    } catch (const DbError &e) {
        QFile::remove(part);
        std::fprintf(stderr, "make_startup_book: %s\n", qPrintable(e.text()));
        return 1;
    }
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        std::fprintf(stderr, "make_startup_book: cannot rename %s\n", qPrintable(part));
        return 1;
    }
    return 0;
}
