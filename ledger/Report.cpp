/*
 * Turns a received gift into report fields and runs a named template for printing, preview or
 * design. The rendered document goes to the printer, to the preview, or to a PDF in the data
 * folder when no printer is installed. RunReport finds the template path and hands Design straight
 * to the editor; for the other actions it loads, checks and renders the template, then passes the
 * document to PrintReportDocument. ReceivedGiftReportFields formats the date and amounts and adds
 * the amount in capital numerals through MoneyInCapitals.
 */
#include "ledger/Report.h"

#include "core/settings/AppPaths.h"
#include "core/db/Money.h"
#include "core/platform/base/Clock.h"
#include "core/platform/MessageBox.h"
#include "core/platform/Printer.h"
#include "ledger/ReportTemplate.h"
#include "ledger/TemplateEditor.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextDocument>

namespace {

const QString PrintCaption = QStringLiteral("打印提示");

// A QDate or QDateTime is formatted directly; any other value keeps only the first ten characters
// of its text, which is the yyyy-MM-dd part of a longer date-and-time string.
QString dayText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString().left(10);
}

// A Money value counts as present even when it is zero; any other value counts only when its text
// is not blank.
bool hasValue(const QVariant &v)
{
    if (v.isNull())
        return false;
    if (v.typeId() == qMetaTypeId<Money>())
        return true;
    return !v.toString().trimmed().isEmpty();
}

} // namespace

QString MoneyInCapitals(const Money &amount)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString places[] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};
    static const QString groups[] = {QString(), QStringLiteral("万"), QStringLiteral("亿"), QStringLiteral("兆")};

    qint64 units = amount.units();
    // The rest works on the absolute value, so rounding goes half away from zero and the sign is
    // added once at the end.
    const bool negative = units < 0;
    if (negative)
        units = -units;
    // Ten-thousandths to fen, half up.
    const qint64 fenTotal = (units + 50) / 100;
    // Example: 1234.5 is 12345000 units, so fenTotal is (12345000 + 50) / 100 = 123450, which
    // gives yuan 1234, jiao 5 and fen 0.
    const qint64 yuan = fenTotal / 100;
    const int jiao = int(fenTotal / 10 % 10);
    const int fen = int(fenTotal % 10);

    QString out;
    const QString number = QString::number(yuan);
    // pendingZero holds back a run of zero digits, so a single 零 is written only when a nonzero
    // digit follows. groupHasDigit tells whether the current four-digit group wrote anything, so a
    // group of all zeros gets no group word.
    bool pendingZero = false;
    bool groupHasDigit = false;
    // Digits are read from the most significant one, and pos is the power of ten. For 1001, 壹仟 is
    // written, the two zeros become pending, and the last 壹 gets one 零 in front of it.
    for (int i = 0; i < number.size(); ++i) {
        const int d = number.at(i).digitValue();
        const int pos = int(number.size()) - 1 - i;
        if (d == 0) {
            pendingZero = true;
        } else {
            if (pendingZero && !out.isEmpty())
                out += digits.at(0);
            pendingZero = false;
            out += digits.at(d) + places[pos % 4];
            groupHasDigit = true;
        }
        // At the last digit of each group: for 100000, 壹拾 is followed by 万 at pos 4, and the
        // trailing all-zero group adds nothing.
        if (pos % 4 == 0) {
            if (groupHasDigit && pos / 4 > 0)
                out += groups[qMin(pos / 4, 3)];
            groupHasDigit = false;
        }
    }
    if (yuan > 0)
        out += QStringLiteral("元");
    if (jiao == 0 && fen == 0) {
        out += yuan > 0 ? QStringLiteral("整") : QStringLiteral("零元整");
    } else {
        // When there are yuan but no jiao, a 零 marks the gap before the fen, so 1.05 gives 壹元零伍分.
        // An amount under one yuan starts directly at the jiao or fen.
        if (jiao > 0)
            out += digits.at(jiao) + QStringLiteral("角");
        else if (yuan > 0)
            out += digits.at(0);
        if (fen > 0)
            out += digits.at(fen) + QStringLiteral("分");
    }
    return negative ? QStringLiteral("负") + out : out;
}

QVariantMap ReceivedGiftReportFields(const QVariantMap &gift)
{
    // Every column is first copied as text, with null kept null, and the formatted fields below
    // replace their schema-spelled keys. A column whose key differs only in case stays as a raw
    // copy beside the formatted one.
    QVariantMap fields;
    for (auto it = gift.begin(); it != gift.end(); ++it)
        fields.insert(it.key(), it.value().isNull() ? QVariant() : QVariant(it.value().toString()));
    // Columns come by name without regard to case; the template uses the schema's spelling.
    auto value = [&gift](const QString &name) {
        // Returns the value of the first key, in the map's sorted order, that matches without
        // case, or an invalid QVariant when none does.
        for (auto it = gift.begin(); it != gift.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        return QVariant();
    };
    const QVariant date = value(QStringLiteral("InDate"));
    // A blank date or amount becomes a null field, which the template's sections then treat as
    // absent.
    fields.insert(QStringLiteral("InDate"), hasValue(date) ? QVariant(dayText(date)) : QVariant());
    for (const QString &name : {QStringLiteral("InMoney"), QStringLiteral("LPJZ")}) {
        const QVariant v = value(name);
        fields.insert(name, hasValue(v) ? QVariant(Money::fromVariant(v).toString()) : QVariant());
    }
    const QVariant money = value(QStringLiteral("InMoney"));
    fields.insert(QStringLiteral("InMoneyCapital"),
                  hasValue(money) ? QVariant(MoneyInCapitals(Money::fromVariant(money))) : QVariant());
    fields.insert(QStringLiteral("PrintDate"), AppClock().today().toString(QStringLiteral("yyyy-MM-dd")));
    return fields;
}

QString ReportPdfPath(const QString &templateName)
{
    const QDir folder(DataFolder());
    const QString stem = templateName + QLatin1Char('-')
                         + AppClock().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = folder.filePath(stem + QStringLiteral(".pdf"));
    // When the name is taken, numbers from 2 upward are tried, so a second report in the same
    // second becomes <stem>-2.pdf.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".pdf"));
    return path;
}

bool RunReport(QWidget *parent, const QString &templateName, const QVariantMap &fields, ReportAction action)
{
    const QString path = ReportTemplatePath(templateName);
    const bool design = action == ReportAction::Design;
    // Only existence is checked here; for Design the editor reads the file itself.
    if (!QFileInfo(path).isFile()) {
        ShowNotice(parent,
                   design ? QStringLiteral("打印报表模板文件不存在，不能设计！")
                          : QStringLiteral("打印报表模板文件不存在，不能打印！"),
                   MsgIcon::Critical, PrintCaption);
        return false;
    }
    if (design) {
        ShowTemplateEditor(parent, path, fields);
        return true;
    }

    ReportTemplate tmpl;
    // A file that cannot be read and a template with Mustache syntax errors give separate
    // messages; the second one includes the parser's text.
    if (!tmpl.load(path)) {
        ShowNotice(parent, QStringLiteral("打印报表模板文件无法读取，不能打印！"), MsgIcon::Critical,
                   PrintCaption);
        return false;
    }
    if (!tmpl.isValid()) {
        ShowNotice(parent, QStringLiteral("打印报表模板文件有错误，不能打印！\n") + tmpl.error(),
                   MsgIcon::Critical, PrintCaption);
        return false;
    }
    const auto doc = tmpl.render(fields);
    return PrintReportDocument(parent, *doc, tmpl.pageLayout(), tmpl.title(), templateName, action);
}

bool PrintReportDocument(QWidget *parent, QTextDocument &doc, const QPageLayout &layout, const QString &title,
                         const QString &pdfName, ReportAction action)
{
    // Preview returns true whatever the preview itself does.
    if (action == ReportAction::Preview) {
        AppPrinter().preview(parent, doc, layout, title);
        return true;
    }
    ReportPrinter &printer = AppPrinter();
    if (printer.hasPrinter())
        return printer.print(doc, layout, title);

    // No printer installed: the report goes to a PDF file beside the data.
    const QString pdf = ReportPdfPath(pdfName);
    // The user sees the path with native separators either way; only a failed write returns false.
    if (!WriteDocumentPdf(doc, layout, pdf, title)) {
        ShowNotice(parent, QStringLiteral("没有安装打印机，PDF 文件也无法写入：\n") + QDir::toNativeSeparators(pdf),
                   MsgIcon::Critical, PrintCaption);
        return false;
    }
    ShowNotice(parent,
               QStringLiteral("没有安装打印机，已将报表存为 PDF 文件：\n") + QDir::toNativeSeparators(pdf),
               MsgIcon::Information, PrintCaption);
    return true;
}

bool PrintGiftReceipt(QWidget *parent, const QVariantMap &gift, ReportAction action)
{
    return RunReport(parent, QStringLiteral("收礼收据"), ReceivedGiftReportFields(gift), action);
}
