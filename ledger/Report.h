#pragma once

#include <QString>
#include <QVariantMap>

class QWidget;
class Money;

// Printed reports (the gift receipt, the gift book) come from templates in the
// PReport folder of the program folder: HTML with Mustache fields, e.g.
// {{EnterName}} or a section {{#rows}}...{{/rows}}.
enum class ReportAction { Print, Preview, Design };

// Runs a report by template name (without extension, e.g. "收礼收据") on the
// given fields. Print goes to the default printer without a dialog (a PDF next
// to the data when no printer is installed, and the user is told where);
// Preview opens the print preview; Design opens the template editor with a live
// preview. A missing template gives the "打印提示" message for the action.
// Returns false when nothing was printed, shown or opened.
bool RunReport(QWidget *parent, const QString &templateName, const QVariantMap &fields, ReportAction action);

// Prints or previews a rendered document as RunReport does: Print goes to the
// default printer, or to a PDF named after pdfName beside the data when no
// printer is installed (and the user is told where). Design is not an action here.
class QPageLayout;
class QTextDocument;
bool PrintReportDocument(QWidget *parent, QTextDocument &doc, const QPageLayout &layout, const QString &title,
                         const QString &pdfName, ReportAction action);

// The receipt of one gift received; the fields are the InMoney columns of the
// gift by name (InID, EnterName, InClientName, InClientStye, InDate, InMoney,
// SLP, LPJZ, SLMan, InNote).
bool PrintGiftReceipt(QWidget *parent, const QVariantMap &gift, ReportAction action);

// The fields of a gift received as its report shows them: every column by name,
// InDate as the day (yyyy-MM-dd), InMoney and LPJZ with two decimals,
// InMoneyCapital the amount in capital numerals (壹佰元整), PrintDate today.
QVariantMap ReceivedGiftReportFields(const QVariantMap &gift);

// An amount in the capital numerals of receipts and cheques, to the fen:
// 1234.5 -> "壹仟贰佰叁拾肆元伍角", 1001 -> "壹仟零壹元整".
QString MoneyInCapitals(const Money &amount);

// Where a report goes as PDF when no printer is installed: the data folder,
// "<template>-yyyyMMdd-HHmmss.pdf", numbered when that name is taken.
QString ReportPdfPath(const QString &templateName);
