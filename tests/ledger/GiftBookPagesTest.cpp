/*
 * Renders the gift-book report templates with fields taken from the received-gift search window
 * and lays the document out at the printer's page size. layOut turns each table cell's blocks into
 * page numbers, so the tests can check that each page holds one table whose rows are all whole on
 * it. pagePictures paints the pages, and savePictures writes them to disk only when
 * HB_SCREENSHOT_DIR is set. GiftBookTextsTest checks the text-fitting helpers and the paging done
 * by GiftBookFields.
 */
#include "TestSupport.h"
#include "core/settings/AppPaths.h"
#include "ledger/base/GiftSearch.h"
#include "ledger/ReceivedGiftSearchWindow.h"
#include "ledger/ReportTemplate.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

// Where each table row of a printed document lands, laid out as the printer
// lays it out (Printer.cpp: the page's paint rectangle at the screen's dpi).
struct PrintedLayout
{
    // The document's own page count, compared with the number of tables found.
    int pageCount = 0;
    // Per table, per row: the page of the row, or -1 when its cells do not all
    // lie whole on one page.
    QList<QList<int>> rowPages;
};

PrintedLayout layOut(QTextDocument &doc, const QPageLayout &page)
{
    // The paint rectangle in points is scaled by dpi/72, e.g. 72 pt becomes 96 px at 96 dpi, the
    // value used when no screen is present.
    const QRectF area = page.paintRect(QPageLayout::Point);
    const qreal dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchX() : 96;
    doc.setPageSize(QSizeF(area.width() * dpi / 72, area.height() * dpi / 72));
    const qreal height = doc.pageSize().height();
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    PrintedLayout out;
    out.pageCount = doc.pageCount();
    for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        QList<int> pages;
        for (int r = 0; r < table->rows(); ++r) {
            // -2 means no cell has been seen yet. The first cell sets the page, and any cell on
            // another page, or split across pages, turns the row into -1.
            int rowPage = -2;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                const QRectF first = layout->blockBoundingRect(cell.firstCursorPosition().block());
                const QRectF last = layout->blockBoundingRect(cell.lastCursorPosition().block());
                const int top = int(first.top() / height);
                // The 0.5 lets a cell whose bottom lies exactly on a page edge count on the page
                // above, not the next one.
                const int bottom = int((last.bottom() - 0.5) / height);
                const int page = top == bottom ? top : -1;
                rowPage = rowPage == -2 || rowPage == page ? page : -1;
            }
            pages << rowPage;
        }
        out.rowPages << pages;
    }
    return out;
}

// The pages as pictures, as the printer would paint them.
QList<QImage> pagePictures(QTextDocument &doc)
{
    QList<QImage> pages;
    const QSizeF size = doc.pageSize();
    for (int i = 0; i < doc.pageCount(); ++i) {
        QImage image(size.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // Shifting up by i page heights and clipping to page i's rectangle draws that page alone
        // at the image's origin.
        p.translate(0, -i * size.height());
        doc.drawContents(&p, QRectF(0, i * size.height(), size.width(), size.height()));
        p.end();
        pages << image;
    }
    return pages;
}

class GiftBookPagesTest : public DbTest
{
protected:
    // Points the template lookup at the program's PReport folder. TearDown clears it again for the
    // tests that follow.
    void SetUp() override
    {
        DbTest::SetUp();
        SetReportTemplateFolder(QDir(ProgramFolder()).filePath("PReport"));
    }
    void TearDown() override
    {
        SetReportTemplateFolder({});
        DbTest::TearDown();
    }

    // Gifts with every text as long as a family may type it: long names,
    // occasions, presents and notes (one without any place to break), and an
    // amount whose capitals run to twenty characters.
    void addLongGifts(int count)
    {
        // Odd gifts get the short name and the note with punctuation, even ones the long name and
        // the note without a break point. Every third gift has amount 99999999.99.
        for (int i = 0; i < count; ++i)
            db().exec("INSERT INTO InMoney (EnterName, InClientName, InClientStye, InDate, InMoney, SLP, LPJZ, SLMan, "
                      "InNote) VALUES (?, ?, ?, '2024-03-01 00:00:00', ?, ?, ?, ?, ?)",
                      {i % 2 ? QString("欧阳春花%1").arg(i) : QString("张三丰李四王五赵六钱七孙八%1").arg(i),
                       "新居落成暨乔迁之喜大宴宾客", "表姐夫的远房堂兄弟",
                       i % 3 == 0 ? 99999999.99 : 1200.0 + i, "茅台酒两瓶加中华烟两条及红包",
                       88888.88, "王小明李大伟张三",
                       i % 2 ? QString("礼金由表哥代收，已当面致谢并约好明年春节回访，另附红枣桂圆一箱")
                             : QString("13912345678-13987654321-QQ123456789-remember-to-call-back-soon")});
    }

    QVariantMap fieldsFromWindow(const QString &templateName)
    {
        ReceivedGiftSearchWindow w;
        w.show();
        // The search fills the window's results before the book's fields are taken from it.
        w.searchButton()->click();
        return w.giftBookFields(templateName);
    }

    void savePictures(QTextDocument &doc, const QString &stem)
    {
        const QList<QImage> pages = pagePictures(doc);
        // The pictures are always made and checked, but written to disk only when the folder is
        // named.
        ASSERT_EQ(pages.size(), doc.pageCount());
        for (const QImage &page : pages)
            EXPECT_FALSE(page.isNull());
        const QString out = qEnvironmentVariable("HB_SCREENSHOT_DIR");
        if (out.isEmpty())
            return;
        QDir().mkpath(out);
        for (int i = 0; i < pages.size(); ++i)
            pages[i].save(QDir(out).filePath(QString("%1-page%2.png").arg(stem).arg(i + 1)));
    }
};

} // namespace

TEST_F(GiftBookPagesTest, TheGiftBookPrintsWholePagesOfTwelveGifts)
{
    // The page count is ceil(gifts / 12): 1 and 12 give one page, 13 gives two, 25 gives three.
    for (const int gifts : {1, 12, 13, 25}) {
        db().exec("DELETE FROM InMoney");
        addLongGifts(gifts);
        ReportTemplate t;
        ASSERT_TRUE(t.load(ReportTemplatePath("礼薄")));
        auto doc = t.render(fieldsFromWindow("礼薄"));
        const PrintedLayout printed = layOut(*doc, t.pageLayout());
        const int pages = (gifts + 11) / 12;
        // One table a page, its heading and twelve rows whole on that page, and
        // the total on the last page rather than on a page of its own.
        ASSERT_EQ(printed.rowPages.size(), pages) << gifts;
        EXPECT_EQ(printed.pageCount, pages) << gifts;
        for (int p = 0; p < pages; ++p)
            EXPECT_EQ(printed.rowPages[p], QList<int>(13, p)) << gifts << " gifts, page " << p;
        if (gifts == 13)
            savePictures(*doc, "gift-book");
    }
    // Rendering and laying out must not have recorded any message.
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(GiftBookPagesTest, TheVerticalGiftBookKeepsEachGiftsColumnOnItsPage)
{
    // 13 gifts make two pages here as well.
    for (const int gifts : {3, 12, 13}) {
        db().exec("DELETE FROM InMoney");
        addLongGifts(gifts);
        ReportTemplate t;
        ASSERT_TRUE(t.load(ReportTemplatePath(VerticalGiftBook)));
        const QVariantMap fields = fieldsFromWindow(VerticalGiftBook);
        auto doc = t.render(fields);
        const PrintedLayout printed = layOut(*doc, t.pageLayout());
        const int pages = (gifts + 11) / 12;
        ASSERT_EQ(printed.rowPages.size(), pages) << gifts;
        EXPECT_EQ(printed.pageCount, pages) << gifts;
        // Name, amount and present of every gift on the page of its column.
        for (int p = 0; p < pages; ++p)
            EXPECT_EQ(printed.rowPages[p], QList<int>(3, p)) << gifts << " gifts, page " << p;
        if (gifts == 13)
            savePictures(*doc, "gift-book-vertical");
    }
}

TEST(GiftBookTextsTest, LongTextsAreFittedToTheirCells)
{
    struct Case
    {
        const char *text;
        int lines, perLine;
        const char *stacked;
    };
    // StackedText(text, lines, perLine): 20 capitals fill 7 lines of 3, while 11 spread as 2 a
    // line over 6. The blank in 欧阳 春花 is dropped. 13 characters overflow 4×3 = 12, so the last
    // line ends in "…". 𠀀 counts as one character.
    const Case cases[] = {
        {"伍佰元整", 8, 3, "伍\n佰\n元\n整"},
        {"玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分", 8, 3, "玖仟玖\n佰玖拾\n玖万玖\n仟玖佰\n玖拾玖\n元玖角\n玖分"},
        {"壹万贰仟叁佰肆拾伍元整", 8, 3, "壹万\n贰仟\n叁佰\n肆拾\n伍元\n整"},
        {"欧阳 春花", 4, 3, "欧\n阳\n春\n花"},
        {"张三丰李四王五赵六钱七孙八", 4, 3, "张三丰\n李四王\n五赵六\n钱七…"},
        {"", 4, 3, ""},
        {"𠀀𠀁𠀂", 1, 2, "𠀀…"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StackedText(QString::fromUtf8(c.text), c.lines, c.perLine), QString::fromUtf8(c.stacked)) << c.text;

    // Up to n characters are kept. A longer text keeps n − 1 and gets an ellipsis.
    EXPECT_EQ(ElidedText("张三", 16), "张三");
    EXPECT_EQ(ElidedText("一二三四五", 4), "一二三…");
    EXPECT_EQ(ElidedText("一二三四", 4), "一二三四");

    // The book's fields: whole pages, the rows also in one list, texts cut.
    QVariantList rows;
    for (int i = 0; i < 13; ++i)
        rows << QVariantMap{{"EnterName", QString("客%1").arg(i)}, {"InNote", QString(30, QChar(u'注'))}};
    // Worked: 13 rows at 12 a page make two pages, the second filled out to 12. Break is "1" on
    // every page but the last, and the flat list holds 24 rows. A 30-character note is cut to 23
    // plus "…".
    const QVariantMap fields = GiftBookFields(rows, Money::fromDouble(130), 12);
    const QVariantList pages = fields.value("pages").toList();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].toMap().value("rows").toList().size(), 12);
    EXPECT_EQ(pages[1].toMap().value("rows").toList().size(), 12);
    EXPECT_EQ(pages[0].toMap().value("Break").toString(), "1");
    EXPECT_EQ(pages[1].toMap().value("Break").toString(), "");
    EXPECT_EQ(fields.value("rows").toList().size(), 24);
    EXPECT_EQ(pages[1].toMap().value("rows").toList()[0].toMap().value("EnterName").toString(), "客12");
    EXPECT_EQ(pages[0].toMap().value("rows").toList()[0].toMap().value("InNote").toString(),
              QString(23, QChar(u'注')) + "…");
    EXPECT_EQ(fields.value("Memo6").toString(), "累计：130.00");
    // With no rows there is still one page.
    EXPECT_EQ(GiftBookFields({}, Money(), 12).value("pages").toList().size(), 1);
}
