/*
 * Writes PNG screenshots of AnnexWindow with each of its viewers, one file per viewer and screen
 * size. The test fills the debt with six attachments: two JPEG receipts, a text, an RTF document,
 * an xlsx workbook and a PDF under a long class name. It opens the window, waits for loading to
 * end, then for each listed row sets ListBox1's current index, calls showItem and saves a shot.
 * Document and spreadsheet rows first wait for the viewer's PDF to have pages, but only when
 * soffice is on the PATH, except the PDF row, which is always waited for. Last, the second receipt
 * is shown fitted.
 */
#include "DebtAnnexTest.h"

#include "core/search/base/SheetExport.h"
#include "debts/annex/AnnexWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QPdfDocument>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

// Pictures of the attachments window with each viewer, written only when
// HB_SCREENSHOT_DIR names a folder. Under a real X server (xvfb-run with a
// window manager) the whole screen is taken, frame and all; documents and
// spreadsheets need LibreOffice.
class DebtAnnexScreenshot : public DebtAnnexTest
{
protected:
    // Draws a fake receipt as JPEG bytes at quality 90: a centred title in the top band, six
    // priced lines and a red circle near the lower right. Font sizes follow the height, so a 1100
    // pixel receipt gets a 78 point title and 39 point lines; the six prices run from 375 to 1000
    // in steps of 125.
    QByteArray receipt(const QString &title, const QSize &size, const QColor &paper)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(paper);
        QPainter p(&image);
        p.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), size.height() / 14));
        p.drawText(QRect(0, size.height() / 12, size.width(), size.height() / 6), Qt::AlignCenter, title);
        p.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), size.height() / 28));
        for (int i = 0; i < 6; ++i)
            p.drawText(size.width() / 10, size.height() / 3 + i * size.height() / 10,
                       QStringLiteral("第%1项　　　　￥%2.00").arg(i + 1).arg((i + 3) * 125));
        p.setPen(QPen(Qt::red, 6));
        p.drawEllipse(QPoint(size.width() * 3 / 4, size.height() * 4 / 5), size.height() / 9, size.height() / 9);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        return bytes;
    }
};

TEST_F(DebtAnnexScreenshot, SaveViewers)
{
    const QString folder = qEnvironmentVariable("HB_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "HB_SCREENSHOT_DIR not set";
    // Only when LibreOffice's soffice is found is it set as the office program; without it,
    // document and spreadsheet shots are taken without waiting for a rendering.
    const bool office = !QStandardPaths::findExecutable("soffice").isEmpty();
    if (office)
        AppConfig().setText(Settings::OfficeProgram, "soffice");

    // The first argument is the type code that AnnexRow::kind gives as an int, as the add test
    // checks: 0 text, 1 picture, 2 document, 3 spreadsheet. Rows are listed in insertion order, so
    // this receipt is row 0 and the cheque below is row 1.
    insertRow(1, QStringLiteral("票据"), receipt(QStringLiteral("借款收据"), QSize(1600, 1100), QColor(0xFF, 0xFB, 0xF0)));
    insertRow(1, QStringLiteral("支票"), receipt(QStringLiteral("转账支票"), QSize(1800, 800), QColor(0xE8, 0xF4, 0xFF)));
    insertRow(0, QStringLiteral("账单"),
              QStringLiteral("2026年3月 还款明细\n\n3月5日　借入　　　1000.00\n3月20日　还本金　　250.50\n\n"
                             "备注：余款下月还清。")
                  .toUtf8());
    insertRow(2, QStringLiteral("凭证"),
              "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Noto Sans CJK SC;}}\\f0\\fs36 Loan agreement\\par\\fs24 "
              "Borrower: Zhang San\\par Amount: 1000.00\\par Date: 2026-03-05\\par}");
    const QString sheet = dataPath("plan.xlsx");
    const QVector<SheetColumn> columns = {{QStringLiteral("期数")}, {QStringLiteral("日期")},
                                          {QStringLiteral("还款金额"), ColumnKind::Money}};
    // WriteSheetWorkbook returns an empty string on success. The callback fills six rows: row 0
    // gives 1, "2026-04-05" and 175.0, and row 5 gives 6, "2026-09-05" and 180.0.
    ASSERT_EQ(WriteSheetWorkbook(sheet, QStringLiteral("还款计划"), columns, 6,
                                 [](int row, int column) -> QVariant {
                                     if (column == 0)
                                         return row + 1;
                                     if (column == 1)
                                         return QStringLiteral("2026-%1-05").arg(row + 4, 2, 10, QLatin1Char('0'));
                                     return 175.0 + row;
                                 }),
              QString());
    QFile sheetFile(sheet);
    ASSERT_TRUE(sheetFile.open(QIODevice::ReadOnly));
    insertRow(3, QStringLiteral("其他"), sheetFile.readAll());
    // The long class name puts a label that cannot fit into the list for the pdf shot.
    insertRow(2, QStringLiteral("一张很长很长的类别名称会被截断"), PdfBytes());

    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QString tag = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    // Only on xcb is the whole screen grabbed, window frame included; elsewhere the widget grabs
    // itself.
    const bool realScreen = QGuiApplication::platformName() == u"xcb";
    AnnexWindow w(nullptr, dedId);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Thumbnails load after the rows are listed; wait up to 20 seconds for them to finish before
    // any shot.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.model()->isLoading(); }, 20000));
    const auto save = [&](const QString &name) {
        // The longer pause on a real screen gives the window manager time to repaint before
        // grabbing.
        QTest::qWait(realScreen ? 800 : 200);
        const QPixmap shot = realScreen ? QGuiApplication::primaryScreen()->grabWindow(0) : w.grab();
        // Names come out like hb-annex-pdf-1920x1080.png, from the view name and the screen size
        // tag.
        EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("hb-annex-%1-%2.png").arg(name, tag))));
    };
    const struct
    {
        int row;
        const char *name;
        AnnexKind kind;
    } views[] = {{0, "picture", AnnexKind::Picture},
                 {2, "text", AnnexKind::Text},
                 {3, "document", AnnexKind::Document},
                 {4, "spreadsheet", AnnexKind::Spreadsheet},
                 {5, "pdf", AnnexKind::Document}};
    for (const auto &v : views) {
        Named<QListView>(w, "ListBox1")->setCurrentIndex(w.model()->index(v.row));
        w.showItem(v.row);
        if ((v.kind == AnnexKind::Document || v.kind == AnnexKind::Spreadsheet) && (office || v.row == 5)) {
            // Conversion to PDF can be slow, so up to two minutes are allowed; a timeout fails
            // that view but its shot is still saved.
            EXPECT_TRUE(QTest::qWaitFor([&] { return w.pdfDocument(v.kind)->pageCount() > 0; }, 120000)) << v.name;
        }
        save(v.name);
    }
    // Row 1 is the 1800 by 800 cheque, shot once more with fit-to-view turned on.
    Named<QListView>(w, "ListBox1")->setCurrentIndex(w.model()->index(1));
    w.showItem(1);
    w.setFitPicture(true);
    save("picture-fit");
}
