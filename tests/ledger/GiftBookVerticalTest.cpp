/*
 * Checks the vertical gift book end to end. VerticalGiftBookFields is called directly to see rows
 * split into pages of columns, each text stacked one character per line. A search window and a
 * FakePrinter show that the layout is picked per print call. The vertical template is also
 * rendered onto an image when a folder is given.
 */
#include "TestSupport.h"
#include "core/settings/AppPaths.h"
#include "core/platform/Printer.h"
#include "ledger/base/GiftSearch.h"
#include "ledger/ReceivedGiftSearchWindow.h"
#include "ledger/ReportTemplate.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QPushButton>
#include <QTest>

TEST(GiftBookVertical, PagesRunRightToLeftWithStackedTexts)
{
    QVariantList rows;
    // Thirteen rows at 12 columns per page: the 13th row spills onto a second page, which is still
    // filled out to 12 columns, the unused ones empty.
    for (int i = 1; i <= 13; ++i)
        rows << QVariantMap{{"EnterName", QString("人%1").arg(i)}, {"InMoneyCapital", "伍佰元整"}, {"SLP", " 红 酒"}};
    // The total passed in, 13 × 500 = 6500, comes back formatted with two decimals in Memo6.
    const QVariantMap fields = VerticalGiftBookFields(rows, Money::fromDouble(6500), 12);
    const QVariantList pages = fields.value("pages").toList();
    ASSERT_EQ(pages.size(), 2);
    const QVariantList first = pages[0].toMap().value("cols").toList();
    const QVariantList second = pages[1].toMap().value("cols").toList();
    ASSERT_EQ(first.size(), 12);
    ASSERT_EQ(second.size(), 12);
    // The first gift of a page stands in its rightmost column.
    EXPECT_EQ(first.last().toMap().value("VName").toString(), "人\n1");
    EXPECT_EQ(first.first().toMap().value("VName").toString(), "人\n1\n2");
    EXPECT_EQ(first.last().toMap().value("VMoney").toString(), "伍\n佰\n元\n整");
    // The spaces in " 红 酒" are dropped when stacking, leaving only the two characters.
    EXPECT_EQ(first.last().toMap().value("VPresent").toString(), "红\n酒");
    EXPECT_EQ(second.last().toMap().value("VName").toString(), "人\n1\n3");
    EXPECT_EQ(second.first().toMap().value("VName").toString(), "");
    // Only the first of the two pages carries Break "1"; the last page's Break is empty.
    EXPECT_EQ(pages[0].toMap().value("Break").toString(), "1");
    EXPECT_EQ(pages[1].toMap().value("Break").toString(), "");
    EXPECT_EQ(fields.value("Memo6").toString(), "累计：6500.00");
    // An empty book still has its one empty page; a character beyond the BMP stays whole.
    EXPECT_EQ(VerticalGiftBookFields({}, Money(), 12).value("pages").toList().size(), 1);
    // The first character is a surrogate pair and must stay one line, not be split into two
    // halves.
    EXPECT_EQ(StackedText(QString::fromUtf8("𠀀三")), QString::fromUtf8("𠀀\n三"));
}

TEST_F(DbTest, TheVerticalGiftBookIsChosenAtPrintTime)
{
    db().exec("INSERT INTO InMoney (EnterName, InClientName, InClientStye, InDate, InMoney, SLP, LPJZ) "
              "VALUES ('张三', '婚宴', '朋友', '2024-03-01 00:00:00', 1200, '红酒', 0)");
    // Templates are read from PReport under the program folder. The folder and the printer are
    // both reset before the assertions run, so a failure leaves neither set for later tests.
    SetReportTemplateFolder(QDir(ProgramFolder()).filePath("PReport"));
    FakePrinter printer;
    SetAppPrinter(&printer);
    ReceivedGiftSearchWindow w;
    w.show();
    w.searchButton()->click();
    // Passing VerticalGiftBook yields the "(竖排)" title and stacked text. The call without it
    // prints the plain book, where the name stays "张三" on one line.
    w.printGiftBook(ReportAction::Print, VerticalGiftBook);
    w.printGiftBook(ReportAction::Print);
    SetAppPrinter(nullptr);
    SetReportTemplateFolder({});
    ASSERT_EQ(printer.printed.size(), 2);
    EXPECT_EQ(printer.printed[0].title, "礼薄(竖排)");
    EXPECT_TRUE(printer.printed[0].text.contains("张\n三")) << printer.printed[0].text.toStdString();
    // The stored 1200 appears as its capital-character amount, stacked.
    EXPECT_TRUE(printer.printed[0].text.contains("壹\n仟\n贰\n佰\n元\n整"));
    EXPECT_EQ(printer.printed[1].title, "礼薄");
    EXPECT_TRUE(printer.printed[1].text.contains("张三"));
    // No message box may have been raised by either print.
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.texts().join(' ').toStdString();
}

// Saves a picture of the vertical gift book's first page to look at; runs only
// when HB_SCREENSHOT_DIR names a folder.
TEST_F(DbTest, VerticalGiftBookScreenshot)
{
    const QString out = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    const QStringList names = {"张三", "李四", "王小明", "欧阳春", "钱七", "孙八", "周九", "司马光", "郑一"};
    for (int i = 0; i < names.size(); ++i)
        db().exec("INSERT INTO InMoney (EnterName, InClientName, InClientStye, InDate, InMoney, SLP, LPJZ) "
                  "VALUES (?, '婚宴', '朋友', '2024-03-01 00:00:00', ?, ?, 0)",
                  {names[i], 200 + 300 * (i % 4), i % 3 == 1 ? QString("红酒") : QString()});
    SetReportTemplateFolder(QDir(ProgramFolder()).filePath("PReport"));
    ReceivedGiftSearchWindow w;
    w.show();
    w.searchButton()->click();
    ReportTemplate t;
    // The printer is bypassed: the vertical template is loaded and rendered with the window's own
    // fields.
    ASSERT_TRUE(t.load(ReportTemplatePath(VerticalGiftBook)));
    auto doc = t.render(w.giftBookFields(VerticalGiftBook));
    // The page size matches the image, so the first page fills the picture exactly.
    doc->setPageSize(QSizeF(1120, 790));
    QImage image(1120, 790, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    doc->drawContents(&p, QRectF(0, 0, 1120, 790));
    // Painting is ended before the image is saved.
    p.end();
    QDir().mkpath(out);
    image.save(QDir(out).filePath("gift-book-vertical.png"));
    SetReportTemplateFolder({});
}
