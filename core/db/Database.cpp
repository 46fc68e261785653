#include "core/db/Database.h"
#include "core/text/Pinyin.h"
#include "core/settings/PrivateFiles.h"
#include "core/db/Money.h"
#include "core/db/RecordSet.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <sqlcipher/sqlite3.h>
#include <cerrno>
#include <sys/stat.h>

namespace {

class Statement
{
public:
    explicit Statement(sqlite3_stmt *s) : stmt(s) {}
    ~Statement() { sqlite3_finalize(stmt); }
    sqlite3_stmt *stmt;
};

// The engine's message for the last failure, told as a full disk when it was one.
QString ErrorText(sqlite3 *db)
{
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    const int rc = sqlite3_extended_errcode(db) & 0xff;
    // The errno of the failed write is kept by the file it went to; the
    // connection's own may be another call's by now.
    int fileErrno = 0;
    if (rc == SQLITE_IOERR)
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &fileErrno);
    if (rc == SQLITE_FULL
        || (rc == SQLITE_IOERR && (IsDiskFullErrno(sqlite3_system_errno(db)) || IsDiskFullErrno(fileErrno))))
        return DiskFullMessage + QStringLiteral("（") + msg + QStringLiteral("）");
    return msg;
}

// The page size of a file read without a cipher.
int PlainPageSize(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    int size = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        size = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return size;
}

} // namespace

bool IsDiskFullErrno(int error)
{
    return error == ENOSPC || error == EFBIG || error == EDQUOT;
}

void BindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    const int type = value.metaType().id();
    if (type == qMetaTypeId<Money>()) {
        const Money m = value.value<Money>();
        if (m.isWhole())
            sqlite3_bind_int64(stmt, index, m.units() / Money::Scale);
        else
            sqlite3_bind_double(stmt, index, m.toDouble());
        return;
    }
    switch (type) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDate: {
        const QByteArray t = value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime: {
        const QByteArray t = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray t = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

QVariant ColumnValue(sqlite3_stmt *stmt, int index)
{
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, index));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, index)),
                                          sqlite3_column_bytes(stmt, index)));
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(stmt, index);
        return QVariant(QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(stmt, index)));
    }
    default:
        return QVariant();
    }
}

Database::~Database()
{
    close();
}

void Database::configure()
{
    // Both checks run on every connection: a damaged cell is reported instead of
    // being read, and a second copy of the program waits for the other's writes.
    sqlite3_busy_timeout(m_db, 5000);
    exec(QStringLiteral("PRAGMA cell_size_check = ON"));
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // A commit returns only when it is on the disk, in either journal mode.
    exec(QStringLiteral("PRAGMA synchronous = FULL"));
    // Name look-ups by any reading of a character: pinyin_match(name, filter).
    RegisterPinyinFunctions(m_db);
}

void Database::useWriteAheadLog()
{
    try {
        scalar(QStringLiteral("PRAGMA journal_mode = WAL"));
    } catch (const DbError &) {
        // Another connection held the file past the busy timeout: the rollback
        // journal it keeps loses nothing either; the next start switches it.
    }
}

QString Database::journalMode()
{
    return scalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower();
}

QString Database::CompanionLinkProblem(const QString &path)
{
    // The engine keeps its companions beside the file a link points to.
    QStringList bases{QFileInfo(path).absoluteFilePath()};
    const QString real = QFileInfo(path).canonicalFilePath();
    if (!real.isEmpty() && !bases.contains(real))
        bases << real;
    for (const QString &base : bases) {
        for (const char *suffix : {"-wal", "-shm", "-journal", ".lock"}) {
            const QString companion = base + QString::fromLatin1(suffix);
            struct stat st;
            if (::lstat(QFile::encodeName(companion).constData(), &st) == 0 && S_ISLNK(st.st_mode))
                return QStringLiteral("数据库旁的文件 %1 是符号链接，为了数据安全不打开这个数据库").arg(companion);
        }
    }
    return {};
}

void Database::open(const QString &path, const QString &key, Journal journal)
{
    close();
    const QFileInfo info(path);
    if (const QString link = CompanionLinkProblem(path); !link.isEmpty())
        throw DbError(link);
    if (!info.isFile())
        throw DbError(QStringLiteral("database file not found: %1").arg(path));
    // SQLite takes an empty file for a new, empty database and would write one.
    if (info.size() == 0)
        throw DbError(QStringLiteral("database file is empty: %1").arg(path));
    const QByteArray p = QFileInfo(path).absoluteFilePath().toUtf8();
    sqlite3 *db = nullptr;
    const int access = journal == Journal::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    int rc = sqlite3_open_v2(p.constData(), &db, access | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("cannot open");
        sqlite3_close(db);
        throw DbError(msg);
    }
    const QByteArray k = key.toUtf8();
    rc = sqlite3_key(db, k.constData(), int(k.size()));
    // The file names no page size: the first page decrypts and passes its
    // check only at the size it was written with. A try at the wrong size
    // reads, fails as "not a database" and leaves the connection unread, so
    // the other size is tried on the same connection (the key stays derived).
    // An empty key leaves the file unencrypted: no cipher, no size to try.
    const bool cipher = !k.isEmpty();
    // A file of whole large pages may have either; any other length has
    // small ones: that size is tried first.
    const bool wholeLargePages = info.size() % PageSize == 0;
    const int sizes[] = {wholeLargePages ? PageSize : OldPageSize, wholeLargePages ? OldPageSize : PageSize};
    int pageSize = 0;
    QString firstError;
    for (const int size : sizes) {
        if (rc != SQLITE_OK)
            break;
        if (cipher)
            rc = sqlite3_exec(db, QByteArray("PRAGMA cipher_page_size = " + QByteArray::number(size)).constData(),
                              nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            pageSize = cipher ? size : PlainPageSize(db);
            break;
        }
        if (firstError.isEmpty())
            firstError = ErrorText(db);
        // A wrong key or another file fails at every size; anything else
        // (a lock held, a read error) is no question of the size.
        if (!cipher || (sqlite3_extended_errcode(db) & 0xff) != SQLITE_NOTADB)
            break;
        rc = SQLITE_OK;
    }
    if (pageSize == 0) {
        const QString msg = firstError.isEmpty() ? ErrorText(db) : firstError;
        sqlite3_close(db);
        throw DbError(msg);
    }
    m_db = db;
    m_path = path;
    m_key = key;
    m_pageSize = pageSize;
    configure();
    if (journal == Journal::WriteAhead)
        useWriteAheadLog();
}

void Database::create(const QString &path, const QString &key)
{
    close();
    // SQLite takes an empty name for a temporary database that is never written.
    if (path.isEmpty())
        throw DbError(QStringLiteral("no file name given"));
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("file already exists: %1").arg(path));
    if (const QString link = CompanionLinkProblem(path); !link.isEmpty())
        throw DbError(link);
    // The file exists with the owner's rights before SQLite writes to it; its
    // journal files take the same rights.
    if (!CreatePrivateFile(path))
        throw DbError(QStringLiteral("cannot create %1").arg(path));
    const QByteArray p = QFileInfo(path).absoluteFilePath().toUtf8();
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("cannot create");
        sqlite3_close(db);
        QFile::remove(path);
        throw DbError(msg);
    }
    const QByteArray k = key.toUtf8();
    sqlite3_key(db, k.constData(), int(k.size()));
    m_db = db;
    m_path = path;
    m_key = key;
    m_pageSize = PageSize;
    try {
        // Before anything reads or writes the file: the size is fixed by the
        // first page written.
        exec(QStringLiteral("PRAGMA cipher_page_size = %1").arg(PageSize));
        configure();
    } catch (const DbError &) {
        // The file this call began goes again: a retry must not find it.
        close();
        QFile::remove(path);
        throw;
    }
    useWriteAheadLog();
}

void Database::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void Database::raise(const QString &context) const
{
    const QString msg = m_db ? ErrorText(m_db) : QStringLiteral("database not open");
    throw DbError(context.isEmpty() ? msg : context + QStringLiteral(": ") + msg);
}

sqlite3_stmt *Database::prepare(const QString &sql, const QVariantList &params)
{
    if (!m_db)
        throw DbError(QStringLiteral("database not open"));
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        raise(sql);
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != params.size()) {
        sqlite3_finalize(stmt);
        throw DbError(QStringLiteral("%1: %2 parameters expected, %3 given")
                          .arg(sql).arg(expected).arg(params.size()));
    }
    for (int i = 0; i < params.size(); ++i)
        BindValue(stmt, i + 1, params.at(i));
    return stmt;
}

void Database::exec(const QString &sql, const QVariantList &params)
{
    Statement s(prepare(sql, params));
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        raise(sql);
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    Statement s(prepare(sql, params));
    const int rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_ROW)
        return ColumnValue(s.stmt, 0);
    if (rc != SQLITE_DONE)
        raise(sql);
    return QVariant();
}

RecordSet Database::query(const QString &sql, const QVariantList &params)
{
    RecordSet rs(*this);
    rs.open(sql, params);
    return rs;
}

qint64 Database::lastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

qint64 Database::totalChanges() const
{
    return m_db ? qint64(sqlite3_total_changes(m_db)) : 0;
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

void Database::beginTransaction()
{
    exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void Database::commit()
{
    exec(QStringLiteral("COMMIT"));
}

void Database::rollback()
{
    if (inTransaction())
        exec(QStringLiteral("ROLLBACK"));
}

bool Database::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

QStringList Database::tables()
{
    QStringList names;
    RecordSet rs = query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    for (; !rs.eof(); rs.next())
        names << rs.value(0).toString();
    return names;
}

bool Database::hasTable(const QString &table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {table}).toInt() > 0;
}

QStringList Database::columns(const QString &table)
{
    // PRAGMA takes no parameters; the name is checked against the catalogue first
    // and then quoted as an identifier.
    QStringList names;
    if (!hasTable(table))
        return names;
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    RecordSet rs = query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted));
    for (; !rs.eof(); rs.next())
        names << rs.value(QStringLiteral("name")).toString();
    return names;
}

bool Database::hasColumn(const QString &table, const QString &column)
{
    return columns(table).contains(column, Qt::CaseInsensitive);
}

QString Database::primaryKey(const QString &table)
{
    if (!hasTable(table))
        return {};
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    RecordSet rs = query(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted));
    for (; !rs.eof(); rs.next())
        if (rs.value(QStringLiteral("pk")).toInt() == 1)
            return rs.value(QStringLiteral("name")).toString();
    return {};
}

QStringList Database::firstColumn(const QString &sql)
{
    QStringList lines;
    RecordSet rs = query(sql);
    for (; !rs.eof(); rs.next())
        lines << rs.value(0).toString();
    return lines;
}

QStringList Database::integrityCheck()
{
    return firstColumn(QStringLiteral("PRAGMA integrity_check"));
}

QStringList Database::quickCheck()
{
    return firstColumn(QStringLiteral("PRAGMA quick_check"));
}

void Database::exportTo(const QString &targetPath, const QString &targetKey, int targetPageSize)
{
    if (targetPageSize == 0)
        targetPageSize = m_pageSize;
    if (targetPageSize < 512 || targetPageSize > 65536 || (targetPageSize & (targetPageSize - 1)) != 0)
        throw DbError(QStringLiteral("unsupported page size %1").arg(targetPageSize));
    if (QFileInfo::exists(targetPath))
        throw DbError(QStringLiteral("file already exists: %1").arg(targetPath));
    // The connection was opened without the create flag, which ATTACH inherits:
    // the target starts as an empty file.
    if (!CreatePrivateFile(targetPath))
        throw DbError(QStringLiteral("cannot write %1").arg(targetPath));
    try {
        exec(QStringLiteral("ATTACH DATABASE ? AS hbcopy KEY ?"), {QFileInfo(targetPath).absoluteFilePath(), targetKey});
    } catch (...) {
        QFile::remove(targetPath);
        throw;
    }
    try {
        // ATTACH takes the engine's default page size; the empty copy takes
        // another before its first page is written.
        exec(QStringLiteral("PRAGMA hbcopy.cipher_page_size = %1").arg(targetPageSize));
        exec(QStringLiteral("SELECT sqlcipher_export('hbcopy')"));
        // The export leaves the user version behind (it records which
        // one-time conversions the book has had); PRAGMA takes no parameters,
        // the value is an integer read from the book.
        const qint64 userVersion = scalar(QStringLiteral("PRAGMA main.user_version")).toLongLong();
        exec(QStringLiteral("PRAGMA hbcopy.user_version = %1").arg(userVersion));
    } catch (const DbError &e) {
        // A write to the copy that found the disk full is said as such.
        int copyErrno = 0;
        sqlite3_file_control(m_db, "hbcopy", SQLITE_FCNTL_LAST_ERRNO, &copyErrno);
        try {
            exec(QStringLiteral("DETACH DATABASE hbcopy"));
        } catch (const DbError &) {
        }
        QFile::remove(targetPath);
        if (IsDiskFullErrno(copyErrno) && !e.text().contains(DiskFullMessage))
            throw DbError(DiskFullMessage + QStringLiteral("（") + e.text() + QStringLiteral("）"));
        throw;
    }
    exec(QStringLiteral("DETACH DATABASE hbcopy"));
}

Transaction::Transaction(Database &db)
    : m_db(db)
{
    if (!m_db.inTransaction()) {
        m_db.beginTransaction();
        return;
    }
    static quint64 next = 0;
    m_savepoint = QStringLiteral("hb_inner_%1").arg(++next);
    m_db.exec(QStringLiteral("SAVEPOINT ") + m_savepoint);
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        if (m_savepoint.isEmpty()) {
            m_db.rollback();
        } else if (m_db.inTransaction()) {
            m_db.exec(QStringLiteral("ROLLBACK TO ") + m_savepoint);
            m_db.exec(QStringLiteral("RELEASE ") + m_savepoint);
        }
    } catch (...) {
    }
}

void Transaction::commit()
{
    if (m_savepoint.isEmpty())
        m_db.commit();
    else
        m_db.exec(QStringLiteral("RELEASE ") + m_savepoint);
    m_done = true;
}
