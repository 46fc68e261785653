/*
 * Renders the shipped receipt and gift-book templates with sample gift data into PDF files, and
 * grabs the template editor and the print preview window as PNG pictures. All of it goes into the
 * folder named by HB_SCREENSHOT_DIR. One field map, built by ReceivedGiftReportFields from a
 * single gift, feeds the receipt, the editor and the preview. The gift book instead gets five
 * field maps and their summed total through GiftBookFields. The preview step only works because
 * its timer is armed before the blocking preview call.
 */
#include "TestSupport.h"

#include "core/db/Money.h"
#include "core/platform/Printer.h"
#include "ledger/base/GiftSearch.h"
#include "ledger/Report.h"
#include "ledger/ReportTemplate.h"
#include "ledger/TemplateEditor.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

// Writes the shipped receipt and gift book as PDF files and a picture of the
// template editor into HB_SCREENSHOT_DIR, to be looked at; skipped without it.
TEST(ReportScreenshotTest, ReceiptGiftBookAndEditor)
{
    // Nothing is written unless the variable names a folder; mkpath then creates it with any
    // missing parents.
    const QString out = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    QDir().mkpath(out);

    // Keys are the gift record's column names as ReceivedGiftReportFields reads them; InMoney is a
    // Money in units, where 8880000 units print as 888.00 by the scale ReportTest checks (12345000
    // is 1234.50).
    const QVariantMap gift = {{QStringLiteral("InID"), 128},
                              {QStringLiteral("EnterName"), QStringLiteral("王建国")},
                              {QStringLiteral("InClientName"), QStringLiteral("婚宴")},
                              {QStringLiteral("InClientStye"), QStringLiteral("同学")},
                              {QStringLiteral("InDate"), QStringLiteral("2024-05-01 00:00:00")},
                              {QStringLiteral("InMoney"), QVariant::fromValue(Money::fromUnits(8880000))},
                              {QStringLiteral("SLP"), QStringLiteral("茅台酒两瓶")},
                              {QStringLiteral("LPJZ"), 3000},
                              {QStringLiteral("SLMan"), QStringLiteral("李秀英")},
                              {QStringLiteral("InNote"), QStringLiteral("新郎的大学同学，从上海赶来")}};
    const QVariantMap fields = ReceivedGiftReportFields(gift);

    ReportTemplate receipt;
    ASSERT_TRUE(receipt.load(ReportTemplatePath(QStringLiteral("收礼收据"))));
    auto doc = receipt.render(fields);
    ASSERT_TRUE(WriteDocumentPdf(*doc, receipt.pageLayout(), QDir(out).filePath(QStringLiteral("receipt.pdf")),
                                 receipt.title()));

    QVariantList rows;
    const char *names[] = {"王建国", "赵敏", "孙立", "周小红", "吴刚"};
    Money total;
    // Each row copies the base gift and changes only the name and the amount; i = 0..4 gives
    // 2000000..6000000 units, so total is 20000000 units, printed as 2000.00.
    for (int i = 0; i < 5; ++i) {
        QVariantMap g = gift;
        g[QStringLiteral("EnterName")] = QString::fromUtf8(names[i]);
        const Money m = Money::fromUnits((i + 2) * 1000000);
        g[QStringLiteral("InMoney")] = QVariant::fromValue(m);
        total += m;
        rows << ReceivedGiftReportFields(g);
    }
    ReportTemplate book;
    ASSERT_TRUE(book.load(ReportTemplatePath(QStringLiteral("礼薄"))));
    auto bookDoc = book.render(GiftBookFields(rows, total));
    ASSERT_TRUE(WriteDocumentPdf(*bookDoc, book.pageLayout(), QDir(out).filePath(QStringLiteral("giftbook.pdf")),
                                 book.title()));

    TemplateEditor editor(ReportTemplatePath(QStringLiteral("收礼收据")), fields);
    editor.resize(1200, 760);
    editor.show();
    // The wait lets the shown window lay out before the preview is refreshed and the pending
    // events are handled, so the grab sees a filled preview.
    QTest::qWait(300);
    editor.refreshPreview();
    QApplication::processEvents();
    ASSERT_TRUE(editor.grab().save(QDir(out).filePath(QStringLiteral("template-editor.png"))));
    editor.hide();

    // The system preview window, grabbed and closed once it shows.
    bool grabbed = false;
    // preview() runs the modal window's own loop and does not return until it closes, so the timer
    // is set first; after 800 ms the lambda saves and closes whatever modal widget is active,
    // which lets preview() return, and grabbed stays false if none was showing.
    QTimer::singleShot(800, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            grabbed = w->grab().save(QDir(out).filePath(QStringLiteral("preview.png")));
            w->close();
        }
    });
    // A fresh document is rendered from the same template and fields for the preview.
    auto previewDoc = receipt.render(fields);
    AppPrinter().preview(nullptr, *previewDoc, receipt.pageLayout(), receipt.title());
    EXPECT_TRUE(grabbed);
}
