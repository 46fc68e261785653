/*
 * Imports WeChat Pay and Alipay bill exports into the income and expense tables. read turns a CSV
 * file or a workbook into lines of cells, and readLines finds the header that fixes the layout,
 * reads the preamble's stated counts and parses each row. decide classifies each row as income,
 * expense, refund, skipped or duplicate, assigns categories from rules and links refunds to
 * purchases. store writes the booked rows, their order numbers, a batch row and learned rules in
 * one transaction, and undo removes a batch. store only reads the decisions and categories that
 * decide set.
 */
#include "accounts/base/BillImport.h"

#include "accounts/base/AccountStore.h"
#include "contacts/base/SheetReader.h"
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/text/Gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace BillImport {

namespace {

// The columns of one row as the header names them; -1 for a column the
// header lacks.
enum Field { FTime, FType, FCounterparty, FItem, FDirection, FAmount, FMethod, FStatus, FOrder, FMerchantOrder,
             FNote, FieldCount };

// The header names of one bill layout, indexed by Field, so columns are found by name rather than
// by position.
struct Layout
{
    Kind kind;
    const char *names[FieldCount];
};

// Both layouts share the time column's name; readLines tells them apart by their order and amount
// column names.
const Layout WeChatLayout{Kind::WeChat,
                          {"交易时间", "交易类型", "交易对方", "商品", "收/支", "金额(元)", "支付方式", "当前状态",
                           "交易单号", "商户单号", "备注"}};
const Layout AlipayLayout{Kind::Alipay,
                          {"交易时间", "交易分类", "交易对方", "商品说明", "收/支", "金额", "收/付款方式",
                           "交易状态", "交易订单号", "商家订单号", "备注"}};

// The columns a row cannot be decided without.
constexpr Field Required[] = {FTime, FType, FCounterparty, FItem, FDirection, FAmount, FStatus, FOrder};

// A header cell as compared: no blanks, ASCII brackets and slash.
QString headerName(QString text)
{
    // Removing all whitespace and folding full-width brackets and the slash lets a header written
    // as 金额（元） or 金额 (元) match 金额(元).
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    text.replace(QChar(0xFF08), QLatin1Char('(')).replace(QChar(0xFF09), QLatin1Char(')'));
    text.replace(QChar(0xFF0F), QLatin1Char('/'));
    return text;
}

// Every blank, tab and line break removed: order numbers and amounts.
QString squeezed(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

// A cell's text as the row keeps it: padding, tabs and a spreadsheet's
// leading apostrophe gone.
QString cellText(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('\t')))
        t = t.mid(1);
    return t.trimmed();
}

QString lineText(int line)
{
    return QStringLiteral("第%1行").arg(line);
}

// One line of cells, with the 1-based source line number used in messages. For CSV this is the
// line the record starts on.
struct SourceLine
{
    int line = 0;
    QStringList cells;
};

bool isBlankLine(const QStringList &cells)
{
    for (const QString &c : cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

// A dashed line: the divider before the header or the trailer after the rows.
bool isDashLine(const QStringList &cells)
{
    for (const QString &c : cells) {
        const QString t = c.trimmed();
        if (t.isEmpty())
            continue;
        // Only the first non-blank cell decides.
        return t.startsWith(QLatin1String("---"));
    }
    return false;
}

std::optional<QDateTime> parseTime(const QString &text, bool *noSeconds)
{
    *noSeconds = false;
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (m.hasMatch()) {
        if (m.captured(6).isEmpty()) {
            *noSeconds = true;
            return std::nullopt;
        }
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        // An impossible date or time, such as month 13, yields nothing rather than an invalid
        // QDateTime.
        if (!d.isValid() || !t.isValid())
            return std::nullopt;
        return QDateTime(d, t);
    }
    // A workbook's date-time serial number (days since 1899-12-30) in a cell
    // without a date format.
    static const QRegularExpression serial(QStringLiteral("^\\d{5}\\.\\d+$"));
    if (serial.match(text).hasMatch()) {
        const double value = text.toDouble();
        // Rounded to the nearest second: 45000.5 gives 3888043200 seconds, which is noon 45000
        // days after the base.
        const qint64 seconds = qint64(value * 86400.0 + 0.5);
        const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
        return base.addSecs(seconds);
    }
    return std::nullopt;
}

std::optional<Money> parseAmount(const QString &text)
{
    // Currency signs, ASCII and full-width commas, and all blanks are removed, so ¥1,234.50
    // reaches Money::parse as 1234.50.
    QString t = squeezed(text);
    t.remove(QChar(0x00A5)).remove(QChar(0xFFE5)).remove(QLatin1Char(',')).remove(QChar(0xFF0C));
    const std::optional<Money> m = Money::parse(t);
    // A negative or unparsable amount yields nothing.
    if (!m || m->units() < 0)
        return std::nullopt;
    return m;
}

// Scans the lines above the header for the stated row count and the per-direction totals. Only the
// first row count found is kept, and a later total for the same direction replaces an earlier one.
// Any word other than 收入 or 支出 fills the neutral total.
void readPreamble(File &file)
{
    static const QRegularExpression rowsRe(QStringLiteral("共\\s*(\\d+)\\s*笔"));
    static const QRegularExpression totalRe(
        QStringLiteral("(收入|支出|中性交易|不计收支)\\s*[:：]\\s*(\\d+)\\s*笔\\s*[¥￥]?\\s*([\\d,]+(?:\\.\\d+)?)\\s*元"));
    for (const QString &line : file.preamble) {
        if (const QRegularExpressionMatch m = rowsRe.match(line); m.hasMatch() && file.statedRows < 0)
            file.statedRows = m.captured(1).toInt();
        for (auto it = totalRe.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch t = it.next();
            StatedTotal total;
            total.count = t.captured(2).toInt();
            // A total amount that does not parse is kept as a default Money.
            total.amount = parseAmount(t.captured(3)).value_or(Money());
            const QString word = t.captured(1);
            if (word == QStringLiteral("收入"))
                file.statedIncome = total;
            else if (word == QStringLiteral("支出"))
                file.statedExpense = total;
            else
                file.statedNeutral = total;
        }
    }
}

// Finds the header among the lines, then reads every row below it.
std::optional<File> readLines(const QList<SourceLine> &lines, const QString &name, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // headerAt stays -1 until a header is accepted, and accepting one also ends the search loop.
    int headerAt = -1;
    const Layout *layout = nullptr;
    int columns[FieldCount];
    for (int i = 0; i < lines.size() && headerAt < 0; ++i) {
        QStringList names;
        for (const QString &c : lines[i].cells)
            names << headerName(c);
        // Lines without the time column are preamble and are passed over. The first line with it
        // must be a complete header, or the read fails.
        if (!names.contains(QStringLiteral("交易时间")))
            continue;
        // When both layouts match, the later one, Alipay, is kept.
        for (const Layout *l : {&WeChatLayout, &AlipayLayout}) {
            const QString orderName = QString::fromUtf8(l->names[FOrder]);
            const QString amountName = QString::fromUtf8(l->names[FAmount]);
            if (names.contains(orderName) && names.contains(amountName))
                layout = l;
        }
        if (!layout)
            return fail(QStringLiteral("%1：%2的表头既不是微信支付账单也不是支付宝账单（没有交易单号与金额(元)，"
                                       "也没有交易订单号与金额）")
                            .arg(name, lineText(lines[i].line)));
        // Optional columns the header lacks get -1 from indexOf.
        for (int f = 0; f < FieldCount; ++f)
            columns[f] = int(names.indexOf(QString::fromUtf8(layout->names[f])));
        QStringList missing;
        for (Field f : Required)
            if (columns[f] < 0)
                missing << QString::fromUtf8(layout->names[f]);
        if (!missing.isEmpty())
            return fail(QStringLiteral("%1：%2的表头缺少列：%3")
                            .arg(name, lineText(lines[i].line), missing.join(QStringLiteral("、"))));
        headerAt = i;
    }
    if (headerAt < 0)
        return fail(QStringLiteral("%1：不是微信支付或支付宝的账单，找不到以“交易时间”开头的表头").arg(name));

    File file;
    file.kind = layout->kind;
    file.path = name;
    // Empty cells are dropped before joining, so a preamble line spread over cells reads as one
    // string.
    for (int i = 0; i < headerAt; ++i) {
        QStringList cells = lines[i].cells;
        cells.removeAll(QString());
        file.preamble << cells.join(QLatin1Char(' ')).trimmed();
    }
    readPreamble(file);

    // The highest required column index. A row with no more cells than this cannot supply every
    // required field.
    int lastNeeded = 0;
    for (Field f : Required)
        lastNeeded = std::max(lastNeeded, columns[f]);
    for (int i = headerAt + 1; i < lines.size(); ++i) {
        const SourceLine &src = lines[i];
        if (isBlankLine(src.cells))
            continue;
        // A dashed line ends the rows, and nothing after it is read.
        if (isDashLine(src.cells))
            break; // the trailer
        // A short row fails the whole read rather than being skipped.
        if (src.cells.size() <= lastNeeded)
            return fail(QStringLiteral("%1：%2只有%3列，表头有%4列：文件不完整")
                            .arg(name, lineText(src.line))
                            .arg(src.cells.size())
                            .arg(lines[headerAt].cells.size()));
        // A column the header lacks reads as empty, and value() also gives an empty string for a
        // cell past the row's end.
        auto cell = [&](Field f) { return columns[f] < 0 ? QString() : cellText(src.cells.value(columns[f])); };
        Row row;
        row.line = src.line;
        const QString timeText = cell(FTime);
        bool noSeconds = false;
        const std::optional<QDateTime> time = parseTime(timeText, &noSeconds);
        // This check comes before the general time failure, so a bill resaved by a spreadsheet
        // gets a specific message.
        if (noSeconds)
            return fail(QStringLiteral("%1：%2的交易时间“%3”没有秒：文件像是用电子表格另存过，请导入应用导出的原文件")
                            .arg(name, lineText(src.line), timeText));
        static const QRegularExpression dayAlone(QStringLiteral("^\\d{4}[-/.]\\d{1,2}[-/.]\\d{1,2}$"));
        if (!time && dayAlone.match(timeText).hasMatch())
            return fail(QStringLiteral("%1：%2的交易时间“%3”只有日期没有时刻：请导入应用导出的原文件")
                            .arg(name, lineText(src.line), timeText));
        if (!time)
            return fail(QStringLiteral("%1：%2的交易时间“%3”读不出").arg(name, lineText(src.line), timeText));
        row.time = *time;
        row.type = cell(FType);
        row.counterparty = cell(FCounterparty);
        row.item = cell(FItem);
        // The direction is squeezed so that padded values still match the accepted list below.
        row.direction = squeezed(cell(FDirection));
        const QString amountText = cell(FAmount);
        const std::optional<Money> amount = parseAmount(amountText);
        if (!amount)
            return fail(QStringLiteral("%1：%2的金额“%3”读不出").arg(name, lineText(src.line), amountText));
        row.amount = *amount;
        row.method = cell(FMethod);
        row.status = cell(FStatus);
        // Order numbers lose all blanks because they serve as the duplicate key.
        row.orderNo = squeezed(cell(FOrder));
        row.merchantOrderNo = squeezed(cell(FMerchantOrder));
        row.note = cell(FNote);
        if (row.orderNo.isEmpty())
            return fail(QStringLiteral("%1：%2没有%3").arg(name, lineText(src.line), QString::fromUtf8(layout->names[FOrder])));
        // An order number in exponent form, for example 4.2E+27, is refused with its own message.
        static const QRegularExpression powerOfTen(QStringLiteral("^[0-9.]+[eE][+-]?\\d+$"));
        if (powerOfTen.match(row.orderNo).hasMatch())
            return fail(QStringLiteral("%1：%2的%3“%4”已被电子表格改成科学计数法，请导入应用导出的原文件")
                            .arg(name, lineText(src.line), QString::fromUtf8(layout->names[FOrder]), row.orderNo));
        // The accepted directions include / and empty, which decide treats as skipped.
        static const QStringList directions = {QStringLiteral("收入"), QStringLiteral("支出"), QStringLiteral("/"),
                                               QStringLiteral("不计收支"), QString()};
        if (!directions.contains(row.direction))
            return fail(QStringLiteral("%1：%2的收/支“%3”不是收入、支出或不计收支")
                            .arg(name, lineText(src.line), row.direction));
        file.rows << row;
    }
    // The count check runs only when the preamble stated a count; readPreamble sets statedRows
    // only while it is negative.
    if (file.statedRows >= 0 && file.statedRows != file.rows.size())
        return fail(QStringLiteral("%1：文件写明共%2笔记录，读到%3笔：文件不完整")
                        .arg(name)
                        .arg(file.statedRows)
                        .arg(file.rows.size()));
    return std::optional<File>(std::move(file));
}

// Splits comma-separated text into lines of cells; a quoted cell may hold
// commas, doubled quotes and line breaks. Each line keeps the number of the
// line it starts on.
QList<SourceLine> splitCsv(const QString &text)
{
    QList<SourceLine> lines;
    SourceLine current;
    current.line = 1;
    QString cell;
    bool quoted = false;
    // any marks that the line has content or a separator. A line of commas alone therefore keeps
    // its empty cells, while an empty line is added with no cells.
    bool any = false;
    int line = 1;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside a quoted cell is one literal quote. A single quote ends
                // the quoting but not the cell.
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Line breaks inside a quoted cell still advance the count, so the next record
                // gets the right number.
                if (c == QLatin1Char('\n'))
                    ++line;
                cell += c;
            }
            continue;
        }
        // A quote opens a quoted cell only at the cell's start, after any blanks; elsewhere it is
        // ordinary text.
        if (c == QLatin1Char('"') && cell.trimmed().isEmpty()) {
            quoted = true;
            cell.clear();
            any = true;
        } else if (c == QLatin1Char(',')) {
            current.cells << cell;
            cell.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one break.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            if (any || !cell.isEmpty())
                current.cells << cell;
            lines << current;
            current = SourceLine();
            current.line = ++line;
            cell.clear();
            any = false;
        } else {
            cell += c;
            any = true;
        }
    }
    // The last record is kept even without a trailing line break.
    if (any || !cell.isEmpty()) {
        current.cells << cell;
        lines << current;
    }
    return lines;
}

QString decodeCsv(const QByteArray &bytes)
{
    // A UTF-8 byte order mark settles the encoding. Otherwise the bytes are tried as strict UTF-8
    // and, if they fail, decoded as GBK.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return FromGbk(bytes);
}

// The key a booked row is remembered by: its order number; a refund's is
// marked apart, since a refund may carry its purchase's number.
QString bookedKey(const Row &row)
{
    // Order A1 gives the key A1 for a purchase and A1/refund for a refund.
    return row.decision == Decision::Refund ? row.orderNo + QStringLiteral("/refund") : row.orderNo;
}

// WeChat marks a refund as income whose type mentions 退款. Alipay marks it as 不计收支 with type 退款 or
// an item starting with it, and a status of 退款成功.
bool isRefund(const File &file, const Row &row)
{
    if (file.kind == Kind::WeChat)
        return row.direction == QStringLiteral("收入") && row.type.contains(QStringLiteral("退款"));
    return row.direction == QStringLiteral("不计收支")
        && (row.type == QStringLiteral("退款") || row.item.startsWith(QStringLiteral("退款")))
        && row.status.contains(QStringLiteral("退款成功"));
}

bool isClosedOrFailed(const Row &row)
{
    return row.status.contains(QStringLiteral("交易关闭")) || row.status.contains(QStringLiteral("支付失败"));
}

// The trimmed names of every non-root category of one type, used to check that a rule's or a
// stored category still exists.
QSet<QString> categoryNames(Database &db, int type)
{
    QSet<QString> names;
    for (RecordSet rs = db.query(QStringLiteral("SELECT Name FROM InOutClass WHERE Type = ? AND ParentID <> 0"), {type});
         !rs.eof(); rs.next())
        names.insert(rs.value(0).toString().trimmed());
    return names;
}

// The root of the income (0) or expense (1) tree's 未分类, added when missing.
void ensureUncategorised(Database &db, int type)
{
    // An existing category with this name anywhere below a root of this type is enough.
    if (db.scalar(QStringLiteral("SELECT IOCID FROM InOutClass WHERE Type = ? AND ParentID <> 0 AND Name = ?"),
                  {type, Uncategorised})
            .isValid())
        return;
    // When several roots exist, the one with the lowest ID becomes the parent.
    RecordSet root = db.query(QStringLiteral("SELECT IOCID, Path, Leve FROM InOutClass WHERE Type = ? AND ParentID = 0 "
                                             "ORDER BY IOCID"),
                              {type});
    if (root.isEmpty())
        throw DbError(QStringLiteral("the category tree has no root of type %1").arg(type));
    const qint64 rootId = root.integer(QStringLiteral("IOCID"));
    db.exec(QStringLiteral("INSERT INTO InOutClass (Type, Name, ParentID, Leve) VALUES (?, ?, ?, ?)"),
            {type, Uncategorised, rootId, root.integer(QStringLiteral("Leve")) + 1});
    const qint64 id = db.lastInsertId();
    // The path needs the new row's ID, so it is written in a second statement: the root path plus
    // the ID and a comma, for example 1, and ID 57 give 1,57,.
    db.exec(QStringLiteral("UPDATE InOutClass SET Path = ? WHERE IOCID = ?"),
            {root.text(QStringLiteral("Path")) + QString::number(id) + QLatin1Char(','), id});
}

const AccountKind &bookOf(const Row &row)
{
    return row.decision == Decision::Income ? AccountKind::income() : AccountKind::expense();
}

} // namespace

QString kindName(Kind kind)
{
    return kind == Kind::WeChat ? QStringLiteral("微信支付") : QStringLiteral("支付宝");
}

QString decisionText(Decision decision)
{
    switch (decision) {
    case Decision::Income: return QStringLiteral("收入");
    case Decision::Expense: return QStringLiteral("支出");
    case Decision::Refund: return QStringLiteral("退款");
    case Decision::Skipped: return QStringLiteral("跳过");
    case Decision::Duplicate: return QStringLiteral("重复");
    }
    return {};
}

QString Counts::line() const
{
    // The counts joined by | in the order incomes, expenses, refunds, skipped, duplicates, for
    // example 3|5|1|0|2.
    return QStringLiteral("%1|%2|%3|%4|%5").arg(incomes).arg(expenses).arg(refunds).arg(skipped).arg(duplicates);
}

Counts count(const File &file)
{
    // Totals sum only the booked decisions; skipped and duplicate rows are counted without their
    // amounts.
    Counts c;
    for (const Row &r : file.rows) {
        switch (r.decision) {
        case Decision::Income: ++c.incomes; c.incomeTotal += r.amount; break;
        case Decision::Expense: ++c.expenses; c.expenseTotal += r.amount; break;
        case Decision::Refund: ++c.refunds; c.refundTotal += r.amount; break;
        case Decision::Skipped: ++c.skipped; break;
        case Decision::Duplicate: ++c.duplicates; break;
        }
    }
    return c;
}

int categoryType(const Row &row)
{
    // Only incomes use tree 0. Expenses, refunds and every other decision use tree 1.
    return row.decision == Decision::Income ? 0 : 1;
}

std::optional<File> readCsv(const QByteArray &bytes, const QString &name, QString *error)
{
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1：文件是空的").arg(name);
        return std::nullopt;
    }
    return readLines(splitCsv(decodeCsv(bytes)), name, error);
}

std::optional<File> readCells(const std::function<QString(int, int)> &cell, int rows, int columns,
                              const QString &name, QString *error)
{
    QList<SourceLine> lines;
    lines.reserve(rows);
    // Rows and columns are 1-based, as the callback is called, and each row number doubles as the
    // line number in messages.
    for (int r = 1; r <= rows; ++r) {
        SourceLine line;
        line.line = r;
        for (int c = 1; c <= columns; ++c)
            line.cells << cell(r, c);
        lines << line;
    }
    return readLines(lines, name, error);
}

std::optional<File> read(const QString &path, QString *error)
{
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1：文件打不开").arg(name);
        return std::nullopt;
    }
    // A zip signature or the .xlsx extension selects the workbook path; anything else is read as
    // CSV.
    const QByteArray head = f.peek(4);
    if (head.startsWith("PK\x03\x04") || path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        f.close();
        // Workbooks are read by the separate reading process.
        QString sheetError;
        std::unique_ptr<SheetBook> book = OpenSheetBook(path, &sheetError);
        // Only the first sheet is read.
        if (!book || book->sheetNames().isEmpty() || !book->selectSheet(0, &sheetError)) {
            if (error)
                *error = QStringLiteral("%1：%2").arg(name, sheetError.isEmpty() ? SheetNotWorkbookMessage() : sheetError);
            return std::nullopt;
        }
        std::optional<File> file = readCells([&](int r, int c) { return book->cell(r, c); }, book->rowCount(),
                                             book->columnCount(), name, error);
        // readLines stored only the file name; the full path replaces it here.
        if (file)
            file->path = path;
        return file;
    }
    std::optional<File> file = readCsv(f.readAll(), name, error);
    if (file)
        file->path = path;
    return file;
}

// The longest matching pattern wins, and among equal lengths the highest id wins. Matching is
// case-insensitive against the counterparty or the item. With patterns Coffee and Coffee Shop both
// found in Coffee Shop Ltd, Coffee Shop's category is returned.
QString matchRule(const QList<Rule> &rules, int type, const QString &counterparty, const QString &item)
{
    const Rule *best = nullptr;
    for (const Rule &r : rules) {
        // Empty patterns are skipped, since every text contains them.
        if (r.type != type || r.pattern.isEmpty())
            continue;
        if (!counterparty.contains(r.pattern, Qt::CaseInsensitive) && !item.contains(r.pattern, Qt::CaseInsensitive))
            continue;
        if (!best || r.pattern.size() > best->pattern.size()
            || (r.pattern.size() == best->pattern.size() && r.id > best->id))
            best = &r;
    }
    return best ? best->category : QString();
}

void decide(Database &db, File &file)
{
    // Keys stored by earlier imports, compared against each row's bookedKey.
    QSet<QString> booked;
    for (RecordSet rs = db.query(QStringLiteral("SELECT OrderNo FROM BillImport")); !rs.eof(); rs.next())
        booked.insert(rs.value(0).toString());
    const QList<Rule> known = rules(db);
    // Indexed by category type: 0 for income, 1 for expense.
    const QSet<QString> categories[2] = {categoryNames(db, 0), categoryNames(db, 1)};
    auto ruleFor = [&](const Row &r) {
        const int type = categoryType(r);
        const QString c = matchRule(known, type, r.counterparty, r.item);
        // A rule whose category is no longer in the tree falls back to Uncategorised.
        return categories[type].contains(c) ? c : Uncategorised;
    };

    QSet<QString> seen;
    for (Row &r : file.rows) {
        // Earlier results are cleared, so decide can run again on the same file.
        r.refundOf = -1;
        r.reason.clear();
        // Closed or failed transactions are skipped before anything else, even when they look like
        // refunds.
        if (isClosedOrFailed(r)) {
            r.decision = Decision::Skipped;
            r.reason = r.status;
        } else if (isRefund(file, r)) {
            r.decision = Decision::Refund;
        } else if (r.direction == QStringLiteral("收入")) {
            r.decision = Decision::Income;
        } else if (r.direction == QStringLiteral("支出")) {
            r.decision = Decision::Expense;
        } else {
            r.decision = Decision::Skipped;
            r.reason = file.kind == Kind::WeChat ? QStringLiteral("中性交易") : QStringLiteral("不计收支");
        }
        // Skipped rows never reach the duplicate check and are not added to seen.
        if (r.decision == Decision::Skipped)
            continue;
        const QString key = bookedKey(r);
        // The first occurrence in the file is kept, and later rows with the same key become
        // duplicates.
        if (booked.contains(key) || seen.contains(key)) {
            r.decision = Decision::Duplicate;
            r.reason = booked.contains(key) ? QStringLiteral("已导入过") : QStringLiteral("文件中重复");
            continue;
        }
        seen.insert(key);
        r.category = ruleFor(r);
    }

    // Refunds take the category of their purchase.
    // Wall-clock seconds of each row: comparing local date-times themselves
    // converts them through the time zone every time.
    QList<qint64> when(file.rows.size());
    // Julian day times 86400 plus the seconds of the day; 10:00:05 adds 36005.
    for (int i = 0; i < file.rows.size(); ++i)
        when[i] = file.rows[i].time.date().toJulianDay() * 86400 + file.rows[i].time.time().msecsSinceStartOfDay() / 1000;
    QHash<QString, int> purchaseByOrder;
    QHash<QString, QList<int>> purchasesByCounterparty;
    // Duplicates are indexed too, so a refund can find a purchase booked by an earlier import. A
    // later row with the same order number replaces the earlier entry in purchaseByOrder.
    for (int i = 0; i < file.rows.size(); ++i)
        if (file.rows[i].decision == Decision::Expense || file.rows[i].decision == Decision::Duplicate) {
            purchaseByOrder.insert(file.rows[i].orderNo, i);
            purchasesByCounterparty[file.rows[i].counterparty] << i;
        }
    for (int i = 0; i < file.rows.size(); ++i) {
        Row &r = file.rows[i];
        if (r.decision != Decision::Refund)
            continue;
        int purchase = -1;
        // Tries ever shorter prefixes, longest first: for refund order A1234 it looks up A123,
        // A12, A1 and A, and the first one found wins.
        if (file.kind == Kind::Alipay) {
            // The refund's order number begins with the purchase's.
            for (qsizetype n = r.orderNo.size() - 1; n > 0 && purchase < 0; --n)
                purchase = purchaseByOrder.value(r.orderNo.left(n), -1);
        } else {
            // The latest purchase from the same counterparty, not later than
            // the refund, that covers its amount.
            for (int j : purchasesByCounterparty.value(r.counterparty)) {
                const Row &p = file.rows[j];
                // A purchase later than the refund, or smaller than it, cannot be its source.
                if (when[j] > when[i] || p.amount < r.amount)
                    continue;
                // Among purchases at the same time, the first one found is kept.
                if (purchase < 0 || when[j] > when[purchase])
                    purchase = j;
            }
        }
        // Only a purchase booked in this import sets refundOf. A duplicate purchase falls through
        // to the stored-category lookup.
        if (purchase >= 0 && file.rows[purchase].decision == Decision::Expense) {
            r.refundOf = purchase;
            r.category = file.rows[purchase].category;
            continue;
        }
        // A purchase booked by an earlier import: its stored category.
        QVariant stored;
        // For a duplicate purchase, its earlier import's stored expense category is used. For an
        // Alipay refund with no purchase in the file, the query orders by length, so the longest
        // stored order number that is a proper prefix of the refund's comes first.
        if (purchase >= 0)
            stored = db.scalar(QStringLiteral("SELECT o.OutType FROM BillImport b JOIN OutMoneyAccount o ON o.OutID = "
                                              "b.RecordID WHERE b.TableName = 'OutMoneyAccount' AND b.OrderNo = ?"),
                               {file.rows[purchase].orderNo});
        else if (file.kind == Kind::Alipay)
            stored = db.scalar(
                QStringLiteral("SELECT o.OutType FROM BillImport b JOIN OutMoneyAccount o ON o.OutID = b.RecordID "
                               "WHERE b.TableName = 'OutMoneyAccount' AND length(b.OrderNo) < length(?) "
                               "AND b.OrderNo = substr(?, 1, length(b.OrderNo)) ORDER BY length(b.OrderNo) DESC"),
                {r.orderNo, r.orderNo});
        // A stored category no longer in the tree leaves the rule-based category in place.
        if (stored.isValid() && categories[1].contains(stored.toString()))
            r.category = stored.toString();
    }
}

void setCategory(File &file, int index, const QString &category)
{
    // An index out of range changes nothing. Refunds linked to the row follow its new category.
    if (index < 0 || index >= file.rows.size())
        return;
    file.rows[index].category = category;
    for (Row &r : file.rows)
        if (r.decision == Decision::Refund && r.refundOf == index)
            r.category = category;
}

int applyToCounterparty(File &file, int index, const QString &category)
{
    if (index < 0 || index >= file.rows.size())
        return 0;
    const Row model = file.rows[index];
    auto booked = [](const Row &r) {
        return r.decision == Decision::Income || r.decision == Decision::Expense || r.decision == Decision::Refund;
    };
    // Only a booked row can serve as the model; a skipped or duplicate row returns 0.
    if (!booked(model))
        return 0;
    int changed = 0;
    for (int i = 0; i < file.rows.size(); ++i) {
        const Row &r = file.rows[i];
        // The model row itself is counted. Refunds belong to the expense tree, so an expense model
        // with two more expenses and one refund from the same counterparty returns 4.
        if (booked(r) && r.counterparty == model.counterparty && categoryType(r) == categoryType(model)) {
            setCategory(file, i, category);
            ++changed;
        }
    }
    return changed;
}

QString firstMember(Database &db)
{
    // The alphabetically first operator name, empty when there is none.
    return db.scalar(QStringLiteral("SELECT UserName FROM Operator ORDER BY UserName LIMIT 1")).toString();
}

Result store(Database &db, const File &file, const QString &member, const std::function<bool(int, int)> &progress)
{
    Result result;
    // Counts come from the decisions as they stand when store is called.
    result.counts = count(file);
    // Everything below, from the batch row to the rules, commits together. Cancelling through
    // progress throws before commit is reached.
    Transaction t(db);
    const QSet<QString> categories[2] = {categoryNames(db, 0), categoryNames(db, 1)};
    bool needsUncategorised[2] = {false, false};

    // The batch row is written first, so its ID can tag every BillImport row.
    db.exec(QStringLiteral("INSERT INTO BillBatch (Kind, FileName, ImportDate, Member, Incomes, Expenses, Refunds, "
                           "Skipped, Duplicates) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {int(file.kind), QFileInfo(file.path).fileName(), QDateTime::currentDateTime(), member,
             result.counts.incomes, result.counts.expenses, result.counts.refunds, result.counts.skipped,
             result.counts.duplicates});
    result.batchId = db.lastInsertId();

    AccountStore incomes(db, AccountKind::income());
    AccountStore expenses(db, AccountKind::expense());
    // The order numbers go in by the hundred: one statement per chunk.
    constexpr int Chunk = 100;
    QVariantList pending;
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        QStringList marks;
        // pending holds five values per row, so 500 values give 100 placeholder groups.
        for (qsizetype i = 0; i < pending.size() / 5; ++i)
            marks << QStringLiteral("(?, ?, ?, ?, ?)");
        db.exec(QStringLiteral("INSERT INTO BillImport (OrderNo, Kind, TableName, RecordID, BatchID) VALUES ")
                    + marks.join(QStringLiteral(", ")),
                pending);
        pending.clear();
    };

    struct Learned
    {
        QDateTime time;
        QString category;
    };
    QHash<QString, Learned> learned[2];

    const int total = int(file.rows.size());
    int done = 0;
    for (const Row &r : file.rows) {
        // Progress is reported every 500 rows, starting at row 0. A false return cancels by
        // throwing.
        if (progress && done % 500 == 0 && !progress(done, total))
            throw DbError(QStringLiteral("导入已取消"));
        ++done;
        if (r.decision != Decision::Income && r.decision != Decision::Expense && r.decision != Decision::Refund)
            continue;
        const int type = categoryType(r);
        AccountRecord record;
        record.date = r.time;
        // Refunds are stored as negative expenses.
        record.amount = r.decision == Decision::Refund ? -r.amount : r.amount;
        // A category not in the tree at store time becomes Uncategorised, which is created after
        // the loop if any row needed it.
        record.type = categories[type].contains(r.category) ? r.category : Uncategorised;
        if (record.type == Uncategorised)
            needsUncategorised[type] = true;
        record.man = member;
        QString summary = r.counterparty;
        // The item is appended only when it adds something: it is not empty, not /, and not equal
        // to the counterparty.
        if (!r.item.isEmpty() && r.item != QLatin1String("/") && r.item != r.counterparty)
            summary += (summary.isEmpty() ? QString() : QStringLiteral(" ")) + r.item;
        if (r.decision == Decision::Refund && !summary.startsWith(QStringLiteral("退款")))
            summary = QStringLiteral("退款 ") + summary;
        // Up to 63 characters fit whatever their width in the code page.
        record.note = summary.size() > 63 ? LeftBytes(summary, 255) : summary;
        (r.decision == Decision::Income ? incomes : expenses).store(record);
        // Five values in the column order of flush's INSERT. The refund key keeps a refund apart
        // from its purchase.
        pending << bookedKey(r) << int(file.kind) << bookOf(r).table << record.id << result.batchId;
        if (pending.size() >= Chunk * 5)
            flush();
        // Rules are learned only from categorised incomes and expenses. For each counterparty the
        // latest row wins, and a row at the same time as the kept one replaces it.
        if (r.decision != Decision::Refund && !r.counterparty.isEmpty() && record.type != Uncategorised) {
            Learned &l = learned[type][r.counterparty];
            if (l.category.isEmpty() || r.time >= l.time)
                l = {r.time, record.type};
        }
    }
    // Writes the final, partial chunk.
    flush();
    for (int type = 0; type < 2; ++type) {
        // Created after the rows that already name it, within the same transaction.
        if (needsUncategorised[type])
            ensureUncategorised(db, type);
        // Each learned counterparty becomes an exact pattern. An existing rule with the same
        // pattern and type is overwritten, and other rules are left as they are.
        for (auto it = learned[type].cbegin(); it != learned[type].cend(); ++it) {
            const QVariant id = db.scalar(QStringLiteral("SELECT RuleID FROM BillRule WHERE Type = ? AND Pattern = ?"),
                                          {type, it.key()});
            if (id.isValid())
                db.exec(QStringLiteral("UPDATE BillRule SET Category = ? WHERE RuleID = ?"), {it->category, id});
            else
                db.exec(QStringLiteral("INSERT INTO BillRule (Type, Pattern, Category) VALUES (?, ?, ?)"),
                        {type, it.key(), it->category});
        }
    }
    // A final report with done equal to total; its return value is ignored.
    if (progress)
        progress(total, total);
    t.commit();
    return result;
}

QList<Batch> history(Database &db)
{
    QList<Batch> batches;
    for (RecordSet rs = db.query(QStringLiteral("SELECT * FROM BillBatch ORDER BY BatchID DESC")); !rs.eof(); rs.next()) {
        Batch b;
        b.id = rs.integer(QStringLiteral("BatchID"));
        // Any Kind value other than Alipay's reads as WeChat.
        b.kind = rs.integer(QStringLiteral("Kind")) == int(Kind::Alipay) ? Kind::Alipay : Kind::WeChat;
        b.fileName = rs.text(QStringLiteral("FileName"));
        b.imported = rs.dateTime(QStringLiteral("ImportDate"));
        b.member = rs.text(QStringLiteral("Member"));
        b.counts.incomes = int(rs.integer(QStringLiteral("Incomes")));
        b.counts.expenses = int(rs.integer(QStringLiteral("Expenses")));
        b.counts.refunds = int(rs.integer(QStringLiteral("Refunds")));
        b.counts.skipped = int(rs.integer(QStringLiteral("Skipped")));
        b.counts.duplicates = int(rs.integer(QStringLiteral("Duplicates")));
        batches << b;
    }
    return batches;
}

bool undo(Database &db, qint64 batchId)
{
    Transaction t(db);
    // An unknown batch returns false before anything is changed.
    if (!db.scalar(QStringLiteral("SELECT BatchID FROM BillBatch WHERE BatchID = ?"), {batchId}).isValid())
        return false;
    // Records are deleted through the BillImport rows before those rows go, because those rows are
    // what links a batch to its records.
    for (const AccountKind *k : {&AccountKind::income(), &AccountKind::expense()})
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT RecordID FROM BillImport WHERE BatchID = ? "
                               "AND TableName = ?)")
                    .arg(k->table, k->key),
                {batchId, k->table});
    db.exec(QStringLiteral("DELETE FROM BillImport WHERE BatchID = ?"), {batchId});
    db.exec(QStringLiteral("DELETE FROM BillBatch WHERE BatchID = ?"), {batchId});
    t.commit();
    return true;
}

QList<Rule> rules(Database &db)
{
    QList<Rule> list;
    // Sorted by type, then by pattern.
    for (RecordSet rs = db.query(QStringLiteral("SELECT RuleID, Type, Pattern, Category FROM BillRule ORDER BY Type, Pattern"));
         !rs.eof(); rs.next()) {
        Rule r;
        r.id = rs.integer(QStringLiteral("RuleID"));
        r.type = int(rs.integer(QStringLiteral("Type")));
        r.pattern = rs.text(QStringLiteral("Pattern"));
        r.category = rs.text(QStringLiteral("Category"));
        list << r;
    }
    return list;
}

void saveRules(Database &db, const QList<Rule> &list)
{
    Transaction t(db);
    // Replaces the whole rule set. Rules with a blank pattern or category are dropped, text is
    // trimmed, and any type other than 0 is saved as 1.
    db.exec(QStringLiteral("DELETE FROM BillRule"));
    for (const Rule &r : list) {
        if (r.pattern.trimmed().isEmpty() || r.category.trimmed().isEmpty())
            continue;
        db.exec(QStringLiteral("INSERT INTO BillRule (Type, Pattern, Category) VALUES (?, ?, ?)"),
                {r.type == 0 ? 0 : 1, r.pattern.trimmed(), r.category.trimmed()});
    }
    t.commit();
}

} // namespace BillImport
