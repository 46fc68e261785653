#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// Error raised by every database operation; callers catch it as the failure of
// their own operation and show their own message.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

class RecordSet;

// What an operation that found the disk full (no space left, the quota or the
// process's file-size limit reached) is reported with, whatever the engine or
// the system called it.
inline const QString DiskFullMessage = QStringLiteral("磁盘已满，数据没有写完");

// True when the errno of a failed write means the disk is full.
bool IsDiskFullErrno(int error);

// The one wrapper around the encrypted SQLite engine. Values always travel as
// bound parameters: QString -> text, QByteArray -> blob, integers, doubles,
// Money (as its decimal value), QDate/QDateTime (as "yyyy-MM-dd HH:mm:ss"),
// an invalid QVariant -> NULL.
class Database
{
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // How open() leaves the file's journal.
    enum class Journal {
        WriteAhead, // switched to the write-ahead log (a change to the file)
        AsFound,    // not changed: for checks that must not write to the file
        ReadOnly    // not changed, and the connection cannot write at all
    };

    // Why the files the engine keeps beside a database (its -wal, -shm and
    // -journal, and the program's .lock) must not be used: one of them is a
    // symbolic link, which the engine would follow and write through. Empty when
    // none is. open() and create() refuse such a file with this reason.
    static QString CompanionLinkProblem(const QString &path);

    // The page size of new files. The engine keeps no page size in the file: a
    // file reads only with the page size it was written with.
    static constexpr int PageSize = 4096;
    // The page size of files written before PageSize; open() reads them too.
    static constexpr int OldPageSize = 1024;

    // Opens an existing file with the key, at either page size (pageSize()
    // tells which). A missing or empty file, a wrong key or a file that is not
    // a database raises DbError and leaves the file as it was. Every
    // connection syncs fully at each commit.
    void open(const QString &path, const QString &key, Journal journal = Journal::WriteAhead);
    // Creates a new, empty encrypted file of PageSize pages, readable by its
    // owner only, in write-ahead-log mode (the path must not exist yet).
    void create(const QString &path, const QString &key);
    // Switches the file to the write-ahead log with full sync: one disk sync per
    // commit, nothing committed lost on a power cut. A file another program
    // keeps busy stays in the mode it has.
    void useWriteAheadLog();
    // The file's journal mode as SQLite names it ("wal", "delete", ...).
    QString journalMode();
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    QString key() const { return m_key; }
    // The cipher page size the open file was read with; 0 when none is open.
    int pageSize() const { return m_db ? m_pageSize : 0; }

    void exec(const QString &sql, const QVariantList &params = {});
    // First column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    RecordSet query(const QString &sql, const QVariantList &params = {});

    qint64 lastInsertId() const;
    int changes() const;
    // Rows changed through this connection since it opened.
    qint64 totalChanges() const;

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    QStringList tables();
    bool hasTable(const QString &table);
    QStringList columns(const QString &table);
    bool hasColumn(const QString &table, const QString &column);
    // Name of the table's integer primary key column, empty when it has none.
    QString primaryKey(const QString &table);

    QStringList integrityCheck();
    // PRAGMA quick_check: "ok" alone when every page of the file reads.
    QStringList quickCheck();

    // Writes a copy of the open database to a new encrypted file inside SQLite;
    // the copy is the owner's only and leaves no journal beside it. It has
    // the open file's page size unless another one is given.
    void exportTo(const QString &targetPath, const QString &targetKey, int targetPageSize = 0);

    sqlite3 *handle() const { return m_db; }

private:
    friend class RecordSet;
    sqlite3_stmt *prepare(const QString &sql, const QVariantList &params);
    [[noreturn]] void raise(const QString &context) const;
    QStringList firstColumn(const QString &sql);
    void configure();

    sqlite3 *m_db = nullptr;
    QString m_path;
    QString m_key;
    int m_pageSize = 0;
};

// Commits at commit(); rolls back when left without it (an exception on the way).
// A transaction, or inside one already open a savepoint of it: work that
// stores through several stores (each with its own Transaction) still commits
// or rolls back as one piece under the outer one.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    void commit();

private:
    Database &m_db;
    QString m_savepoint; // empty for the outermost
    bool m_done = false;
};

// Binds one value to a statement; used by Database and RecordSet.
void BindValue(sqlite3_stmt *stmt, int index, const QVariant &value);
QVariant ColumnValue(sqlite3_stmt *stmt, int index);
