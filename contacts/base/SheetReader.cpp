/*
 * Turns a workbook file into the text cells of one sheet at a time, either inside this process or
 * through a child reader process whose binary reply is parsed back. SheetCells stores only
 * non-empty texts, keyed by row and column packed into 64 bits, and keeps a rough memory count so
 * that every reader can stop once the cell or memory budget is passed. OpenSheetBookInProcess
 * chooses a reader by the file's first bytes and, failing those, by a .csv suffix. OpenSheetBook
 * first runs the child for the sheet names only, then SeparateSheetBook starts a new child for
 * each sheet it reads. RunSheetReader is the child side and writes the reply in the layout those
 * two parse.
 */
#include "contacts/base/SheetReader.h"

#include "contacts/base/XlsReader.h"
#include "contacts/base/XlsxReader.h"
#include "core/text/Gbk.h"

#include "core/settings/AppPaths.h"

#include <QDataStream>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <cmath>
#include <new>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define HB_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HB_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// The row goes in the high 32 bits and the column in the low 32 bits, so row 2, column 3 gives
// 0x0000000200000003. RunSheetReader splits keys with >> 32 and & 0xffffffff, so both sides must
// keep this packing.
quint64 cellKey(int row, int column)
{
    return quint64(quint32(row)) << 32 | quint32(column);
}

// What a stored cell takes beside its characters: the hash node and the
// string's header.
constexpr qint64 CellOverhead = 64;

} // namespace

QString SheetCells::cell(int row, int column) const
{
    return data.value(cellKey(row, column));
}

bool SheetCells::set(int row, int column, const QString &text)
{
    // Positions out of range and empty texts are dropped without being stored, but the budget
    // state is still returned, so a caller's loop keeps stopping once the sheet is over budget.
    if (row < 1 || column < 1 || row > 1048576 || column > 16384 || text.isEmpty())
        return !overBudget();
    auto it = data.find(cellKey(row, column));
    if (it != data.end()) {
        // A replaced cell changes the count only by the difference in characters, because its
        // overhead was counted when it was first inserted. Five characters replaced by three take
        // 4 bytes off.
        memory += (text.size() - it->size()) * qint64(sizeof(QChar));
        *it = text;
    } else {
        data.insert(cellKey(row, column), text);
        // A new cell counts 2 bytes per character plus the overhead, so a 10-character text adds
        // 84.
        memory += text.size() * qint64(sizeof(QChar)) + CellOverhead;
    }
    // rows and columns only grow, so they give the extent of every cell ever stored.
    rows = qMax(rows, row);
    columns = qMax(columns, column);
    // The cell is stored even when it pushes the sheet over budget; the false result only tells
    // the reader to stop.
    return !overBudget();
}

bool SheetBook::readCells(int index, SheetCells *cells, QString *error)
{
    // The index is checked here, so the readSheet overrides can index their own per-sheet arrays
    // directly.
    if (index < 0 || index >= m_names.size()) {
        *error = SheetDamagedMessage();
        return false;
    }
    const bool read = readSheet(index, cells, error);
    // Going over budget wins over whatever readSheet returned. Readers return false on the budget
    // without a message, and the message is set here.
    if (cells->overBudget()) {
        *error = SheetTooLargeMessage();
        return false;
    }
    return read;
}

bool SheetBook::selectSheet(int index, QString *error)
{
    // The read goes into a local, so m_cells and m_current stay as they were when it fails.
    SheetCells cells;
    if (!readCells(index, &cells, error))
        return false;
    m_cells = std::move(cells);
    m_current = index;
    return true;
}

QString SheetNumberText(double value)
{
    // NaN and infinities give empty text, which set() drops.
    if (!std::isfinite(value))
        return {};
    // Whole values below 1e15 print as integers (13912345678.0 gives "13912345678"), and the bound
    // keeps the cast to qint64 exact. Any other value uses 15 significant digits, so 0.1 + 0.2
    // gives "0.3".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString SheetSerialDate(double serial, bool from1904)
{
    // Negative, non-finite and over-large serials give empty text.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0)
        return {};
    // The 1e-9 keeps a serial that floating error leaves just under a whole day from falling to
    // the day before. The fraction, the time of day, is dropped, so 45000.75 gives day 45000.
    const qint64 days = qint64(std::floor(serial + 1e-9));
    // The 1900 system counts a 29 February 1900 that never was: serials below
    // 61 start a day later.
    const QDate base = from1904 ? QDate(1904, 1, 1) : (days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    // Serial 1 on base 1899-12-31 gives 1900-01-01, and serial 61 on base 1899-12-30 gives
    // 1900-03-01. Serial 60 also lands on 1900-03-01. In the 1904 system, serial 0 gives
    // 1904-01-01.
    return base.addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
}

QString SheetUnreadableMessage()
{
    return QStringLiteral("无法读取该文件!");
}

QString SheetEmptyFileMessage()
{
    return QStringLiteral("该文件是空文件，没有可导入的数据!");
}

QString SheetNotWorkbookMessage()
{
    return QStringLiteral("该文件不是Excel工作簿(*.xls;*.xlt;*.xlsx)或CSV文件!");
}

QString SheetProtectedMessage()
{
    return QStringLiteral("该工作簿设有访问密码，无法导入!");
}

QString SheetDamagedMessage()
{
    return QStringLiteral("该工作簿已损坏或不完整，无法导入!");
}

QString SheetTooLargeMessage()
{
    return QStringLiteral("该工作表的数据太多(超过200万个单元格或512MB)，无法导入!");
}

QString SheetReaderFailedMessage()
{
    return QStringLiteral("文件无法读取");
}

namespace {

// Comma-separated text: one sheet named after the file.
class CsvBook : public SheetBook
{
public:
    // The only sheet is named after the file's base name. The whole decoded text is kept and
    // parsed again on each read.
    CsvBook(const QString &name, QString text) : m_text(std::move(text)) { m_names << name; }

protected:
    // A small state machine does the parsing. Inside quotes, everything is collected, commas and
    // line breaks included, and "" gives one quote. Outside quotes, a comma ends a field and CR,
    // LF or CRLF ends a row. The input a,"b,""c""" then CRLF then d gives (1,1) a, (1,2) b,"c" and
    // (2,1) d.
    bool readSheet(int, SheetCells *cells, QString *) override
    {
        int row = 1;
        int column = 1;
        QString field;
        bool quoted = false;
        bool any = false;
        const QString &t = m_text;
        bool within = true;
        // The column advances even for an empty field, so later fields keep their positions.
        // within turns false once set() reports the budget passed, and that ends the loop.
        auto endField = [&] {
            if (!field.isEmpty())
                within = cells->set(row, column, field) && within;
            field.clear();
            ++column;
        };
        for (qsizetype i = 0; i < t.size() && within; ++i) {
            const QChar c = t[i];
            if (quoted) {
                if (c == QLatin1Char('"')) {
                    if (i + 1 < t.size() && t[i + 1] == QLatin1Char('"')) {
                        field += c;
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    field += c;
                }
                continue;
            }
            // any records that the current row has seen an unquoted character; it decides whether
            // a last field is flushed after the loop.
            any = true;
            // A quote opens quoting only at the start of a field; one in the middle, as in a"b, is
            // kept as a plain character.
            if (c == QLatin1Char('"') && field.isEmpty()) {
                quoted = true;
            } else if (c == QLatin1Char(',')) {
                endField();
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                if (c == QLatin1Char('\r') && i + 1 < t.size() && t[i + 1] == QLatin1Char('\n'))
                    ++i;
                endField();
                ++row;
                column = 1;
                // Resetting any means a text that ends in a line break adds no empty row after it.
                any = false;
            } else {
                field += c;
            }
        }
        // A last line without a line break, or one left inside an open quote, is flushed here.
        if (any || quoted || !field.isEmpty())
            endField();
        // CSV reading itself never fails; readCells detects a budget overrun from the cells.
        return true;
    }

private:
    QString m_text;
};

QString decodeCsv(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    // A UTF-8 byte order mark settles the encoding and is stripped.
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Strict UTF-8 is tried first; any invalid sequence makes the whole file decode as GBK
    // instead.
    if (!utf8.hasError())
        return text;
    return FromGbk(bytes);
}

} // namespace

std::unique_ptr<SheetBook> OpenSheetBookInProcess(const QString &path, QString *error)
{
    QFile file(path);
    // isFile rules out directories and other paths that are not regular files before the open.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = SheetUnreadableMessage();
        return nullptr;
    }
    if (file.size() == 0) {
        *error = SheetEmptyFileMessage();
        return nullptr;
    }
    // peek reads ahead without moving the position.
    const QByteArray head = file.peek(8);
    // Content is checked before the name: a zip header means xlsx and the compound-file signature
    // means xls or xlt, whatever the suffix. Only files with neither go by the .csv suffix.
    if (head.startsWith("PK\x03\x04"))
        return OpenXlsxBook(path, error);
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return OpenXlsBook(path, error);
    if (QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
        // The size is checked before readAll, so an oversized CSV is never loaded.
        if (file.size() > SheetMemoryBudget) {
            *error = SheetTooLargeMessage();
            return nullptr;
        }
        const QByteArray bytes = file.readAll();
        // A NUL byte marks binary content, which is refused even under a .csv name.
        if (bytes.contains('\0')) {
            *error = SheetNotWorkbookMessage();
            return nullptr;
        }
        return std::make_unique<CsvBook>(QFileInfo(path).completeBaseName(), decodeCsv(bytes));
    }
    *error = SheetNotWorkbookMessage();
    return nullptr;
}

// ------------------------------------------------------------ the separate reader

namespace {

// The reply of hbtool read-sheet: the magic, the workbook's refusal (empty when
// it opened) and its sheet names; with a sheet asked for, that sheet's refusal
// (empty when read), its extent and its cells.
constexpr quint32 ReplyMagic = 0x48425331; // "HBS1"
// Both sides of the pipe must use this stream version, or strings would be read in another layout.
constexpr auto ReplyVersion = QDataStream::Qt_6_4;
// The reply carries at most the budget's texts; more is no reply of ours.
constexpr qint64 MaxReplyBytes = SheetMemoryBudget + SheetCellBudget * 16 + 16 * 1024 * 1024;

// Runs the reader on the file (and sheet, from 0; -1 for the names only)
// under the limits; false when it crashed, ran out of time or memory, or said
// nothing we understand.
bool runReader(const QString &path, int sheet, QByteArray *reply)
{
    // An empty program means the default hbtool read-sheet beside this program. A configured
    // program keeps its own first arguments.
    const SheetReaderSetup setup = SheetReaderSettings();
    QString program = setup.program;
    QStringList arguments = setup.arguments;
    if (program.isEmpty()) {
        program = QDir(ProgramFolder()).filePath(QStringLiteral("hbtool"));
        arguments = {QStringLiteral("read-sheet")};
    }
    // The path and the optional sheet position are appended, matching RunSheetReader's FILE
    // [SHEET].
    arguments << path;
    if (sheet >= 0)
        arguments << QString::number(sheet);
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    // Input comes from the null device, so the reader can never wait on input.
    p.setStandardInputFile(QProcess::nullDevice());
#ifdef HB_ADDRESS_SANITIZER
    // The sanitizer's reports of the reader are to be seen; its shadow memory
    // does not go with a memory limit.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 memory = 0;
#else
    p.setStandardErrorFile(QProcess::nullDevice());
    const qint64 memory = setup.memoryBytes;
#endif
    // At least one second, even when the setup holds zero or less.
    const int seconds = qMax(1, setup.seconds);
    // This runs in the child before the reader starts. It switches core dumps off, sets the soft
    // CPU limit at seconds and the hard limit one second later, and caps the data segment when a
    // memory limit is set.
    p.setChildProcessModifier([memory, seconds] {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        const rlimit cpu{rlim_t(seconds), rlim_t(seconds) + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        if (memory > 0) {
            const rlimit data{rlim_t(memory), rlim_t(memory)};
            setrlimit(RLIMIT_DATA, &data);
        }
    });
    p.start();
    // If the child does not start within 10 seconds, the read counts as failed.
    if (!p.waitForStarted(10000))
        return false;
    // The wall-clock deadline backs up the CPU limit, because a reader that only waits uses no
    // processor time.
    const QDeadlineTimer deadline(qint64(seconds) * 1000);
    bool givenUp = false;
    while (p.state() != QProcess::NotRunning) {
        // Waits last between 1 ms and 1 s, so the deadline and the reply size are checked at least
        // once a second. With 2,500 ms left, the wait is 1,000 ms.
        const int slice = int(qBound(qint64(1), deadline.remainingTime(), qint64(1000)));
        // A reader that has closed its output but goes on is waited for.
        if (!p.waitForReadyRead(slice) && p.state() != QProcess::NotRunning)
            p.waitForFinished(slice);
        // Output is drained on every pass, so the pipe never fills and blocks the child.
        reply->append(p.readAllStandardOutput());
        if (reply->size() > MaxReplyBytes || deadline.hasExpired()) {
            givenUp = true;
            break;
        }
    }
    if (givenUp) {
        // Past the size cap or the deadline, the child is killed and the read fails.
        p.kill();
        p.waitForFinished(5000);
        return false;
    }
    // This picks up output written between the last read and the exit.
    reply->append(p.readAllStandardOutput());
    // Only a normal exit with code 0 counts. The reader also exits 0 when it refuses a workbook,
    // so refusals arrive inside the reply.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && reply->size() <= MaxReplyBytes;
}

// Reads the head of a reply: false when it is none.
bool readHead(QDataStream &in, QString *refusal, QStringList *names)
{
    quint32 magic = 0;
    in >> magic;
    // The magic is checked first, so foreign output is rejected before any string is parsed.
    if (magic != ReplyMagic)
        return false;
    in >> *refusal >> *names;
    // A short or malformed head leaves the stream status not Ok.
    return in.status() == QDataStream::Ok;
}

// A workbook whose sheets are read by the separate reader, one at a time.
class SeparateSheetBook : public SheetBook
{
public:
    // The names come from the first run; every readSheet starts a new reader process.
    SeparateSheetBook(const QString &path, const QStringList &names) : m_path(path) { m_names = names; }

protected:
    bool readSheet(int index, SheetCells *cells, QString *error) override
    {
        *error = SheetReaderFailedMessage();
        QByteArray reply;
        if (!runReader(m_path, index, &reply))
            return false;
        QDataStream in(reply);
        in.setVersion(ReplyVersion);
        QString refusal;
        QStringList names;
        // The names must match the first run, so a file changed between runs is rejected.
        if (!readHead(in, &refusal, &names) || !refusal.isEmpty() || names != m_names)
            return false;
        QString sheetRefusal;
        qint64 count = 0;
        in >> sheetRefusal >> count;
        // The count is bounded by the cell budget before the loop uses it.
        if (in.status() != QDataStream::Ok || count < 0 || count > SheetCellBudget)
            return false;
        if (!sheetRefusal.isEmpty()) {
            *error = sheetRefusal;
            return false;
        }
        for (qint64 i = 0; i < count; ++i) {
            qint32 row = 0;
            qint32 column = 0;
            QString text;
            in >> row >> column >> text;
            // When set() reports the budget passed, the read stops and readCells gives the
            // too-large message.
            if (in.status() != QDataStream::Ok || !cells->set(row, column, text))
                return false;
        }
        // The reply must end exactly after the last cell.
        return in.atEnd();
    }

private:
    QString m_path;
};

} // namespace

SheetReaderSetup &SheetReaderSettings()
{
    // One setup serves the whole process; callers change it through the reference before opening.
    static SheetReaderSetup setup;
    return setup;
}

std::unique_ptr<SheetBook> OpenSheetBook(const QString &path, QString *error)
{
    *error = SheetReaderFailedMessage();
    QByteArray reply;
    // Sheet -1 asks for the names only; the cells are read later, on selectSheet.
    if (!runReader(path, -1, &reply))
        return nullptr;
    QDataStream in(reply);
    in.setVersion(ReplyVersion);
    QString refusal;
    QStringList names;
    if (!readHead(in, &refusal, &names) || !in.atEnd())
        return nullptr;
    if (!refusal.isEmpty()) {
        *error = refusal;
        return nullptr;
    }
    // A workbook with no sheets counts as a failed read.
    if (names.isEmpty())
        return nullptr;
    // error is cleared only on success; every failure path leaves a message.
    error->clear();
    return std::make_unique<SeparateSheetBook>(path, names);
}

int RunSheetReader(const QStringList &args, QIODevice *out)
{
    // Exit code 2 means a usage error: no arguments, too many, or a sheet position that is not a
    // number of 0 or more.
    if (args.isEmpty() || args.size() > 2)
        return 2;
    int sheet = -1;
    if (args.size() == 2) {
        bool ok = false;
        sheet = args[1].toInt(&ok);
        if (!ok || sheet < 0)
            return 2;
    }
    QString refusal;
    QStringList names;
    QString sheetRefusal;
    SheetCells cells;
    try {
        std::unique_ptr<SheetBook> book = OpenSheetBookInProcess(args[0], &refusal);
        if (book) {
            names = book->sheetNames();
            // A failed sheet read sends no cells, only its refusal.
            if (sheet >= 0 && !book->readCells(sheet, &cells, &sheetRefusal))
                cells = SheetCells();
        }
    } catch (const std::bad_alloc &) {
        // Past what the process may hold: the workbook is too big to read.
        cells = SheetCells();
        // With names already read and a sheet asked for, the sheet takes the blame; otherwise the
        // workbook is refused.
        if (sheet >= 0 && !names.isEmpty())
            sheetRefusal = SheetTooLargeMessage();
        else
            refusal = SheetTooLargeMessage();
    }
    QDataStream s(out);
    s.setVersion(ReplyVersion);
    s << ReplyMagic << refusal << names;
    // The sheet part is written only when a sheet was asked for and the workbook opened, which
    // matches what SeparateSheetBook reads after the head.
    if (sheet >= 0 && refusal.isEmpty()) {
        s << sheetRefusal << qint64(cells.data.size());
        // Cells go out in hash order, and the reading side stores each one by its position.
        for (auto it = cells.data.cbegin(); it != cells.data.cend(); ++it)
            s << qint32(it.key() >> 32) << qint32(it.key() & 0xffffffffu) << it.value();
    }
    // Exit code 1 means only that writing the reply failed.
    return s.status() == QDataStream::Ok ? 0 : 1;
}
