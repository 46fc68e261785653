#include "app/HelpIndex.h"
#include "app/HelpWindow.h"
#include "app/MainWindowRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

QString helpFolder()
{
    return QDir(QStringLiteral(HB_TEST_AREA_DIR "/../../resources/help")).absolutePath();
}

} // namespace

// Every page of the contents is there, has a title, and every link and picture
// it names exists; pictures stay small enough to be kept in the repository.
TEST(HelpPagesTest, EveryPageItsLinksAndPicturesExist)
{
    const QDir dir(helpFolder());
    static const QRegularExpression ref(QStringLiteral("(?:src|href)=\"([^\"#:]+)\""));
    for (const QString &page : HelpPages()) {
        SCOPED_TRACE(page.toStdString());
        QFile f(dir.filePath(page));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(html.contains(QStringLiteral("<title>")));
        for (auto it = ref.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            const QFileInfo file(dir.filePath(target));
            EXPECT_TRUE(file.exists()) << target.toStdString();
            if (target.endsWith(QLatin1String(".png"))) {
                EXPECT_LT(file.size(), 200 * 1024) << target.toStdString();
                EXPECT_LE(QImageReader(file.filePath()).size().width(), 900) << target.toStdString();
            }
        }
    }
}

TEST(HelpPagesTest, WindowsAndMainPagesFindTheirPages)
{
    const struct
    {
        QStringList classes;
        const char *page;
    } cases[] = {
        {{QStringLiteral("TfrmInMoney"), QStringLiteral("GiftListWindow")}, "gifts.html"}, // by its base
        {{QStringLiteral("GiftHistoryDialog"), QStringLiteral("QDialog")}, "balance.html"},
        {{QStringLiteral("CategoryWindow")}, "accounts.html"},
        {{QStringLiteral("DebtInputDialog")}, "debts.html"},
        {{QStringLiteral("ReminderEditor")}, "organiser.html"},
        {{QStringLiteral("PhoneImportDialog")}, "phonebook.html"},
        {{QStringLiteral("OperatorsDialog"), QStringLiteral("QWidget")}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HelpPageForClasses(c.classes), QString::fromLatin1(c.page)) << c.classes.join(u' ').toStdString();
    EXPECT_EQ(HelpPageForMainPage(QStringLiteral("pageDesktop")), QStringLiteral("organiser.html"));
    EXPECT_EQ(HelpPageForMainPage(QStringLiteral("pageOther")), QString());
    EXPECT_EQ(HelpFile(QStringLiteral("/opt/hb"), QStringLiteral("debts.html")), QStringLiteral("/opt/hb/help/debts.html"));
    EXPECT_EQ(HelpFile(QStringLiteral("/opt/hb"), QString()), QStringLiteral("/opt/hb/help/index.html"));
}

TEST(HelpPagesTest, SearchFindsPagesHoldingEveryWordMostHitsFirst)
{
    const QList<HelpPageText> pages = {
        {QStringLiteral("a.html"), QStringLiteral("礼簿"), QStringLiteral("收礼 收礼 回礼 Excel")},
        {QStringLiteral("b.html"), QStringLiteral("对账"), QStringLiteral("回礼 回礼 回礼 收礼")},
        {QStringLiteral("c.html"), QStringLiteral("备份"), QStringLiteral("备份 数据库")},
    };
    const struct
    {
        const char *query;
        QStringList files;
    } cases[] = {
        {"回礼", {QStringLiteral("b.html"), QStringLiteral("a.html")}},
        {"收礼 回礼", {QStringLiteral("b.html"), QStringLiteral("a.html")}}, // 4 hits against 3
        {"excel", {QStringLiteral("a.html")}},                              // case ignored
        {"备份 Excel", {}},                                                  // every word on one page
        {"  ", {}},
        {"对账", {QStringLiteral("b.html")}}, // the title counts
    };
    for (const auto &c : cases) {
        QStringList files;
        for (const HelpHit &h : SearchHelp(pages, QString::fromUtf8(c.query)))
            files << h.file;
        EXPECT_EQ(files, c.files) << c.query;
    }
    const HelpHit hit = SearchHelp(pages, QStringLiteral("数据库")).value(0);
    EXPECT_TRUE(hit.excerpt.contains(QStringLiteral("数据库")));
    // Markup, styles and the head never count as text.
    EXPECT_EQ(HelpPlainText(QStringLiteral("<html><head><title>T</title><style>b{}</style></head>"
                                           "<body><p>收礼<b>录入</b></p></body></html>")),
              QStringLiteral("收礼录入"));
}

// The guide's pictures are narrowed to the page's pane, so a narrow help
// window (the one at 800x600) shows them whole; a wide one shows them at the
// width their page gives them.
TEST(HelpPagesTest, PicturesFitTheWidthOfThePane)
{
    HelpWindow w(helpFolder() + QStringLiteral("/organiser.html"));
    auto *page = w.findChild<QTextBrowser *>(QStringLiteral("tbHelp"));
    ASSERT_NE(page, nullptr);
    // The width of every picture and the room of its paragraph: the pane
    // less the page's margins and the paragraph's.
    const auto pictures = [&] {
        QList<QPair<qreal, qreal>> out;
        QTextDocument *doc = page->document();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    out.append({it.fragment().charFormat().toImageFormat().width(),
                                page->viewport()->width() - 2 * doc->documentMargin()
                                    - block.blockFormat().leftMargin() - block.blockFormat().rightMargin()});
        return out;
    };
    struct Case
    {
        int windowWidth;
        bool narrowed; // below the page's 600 pixels
    };
    for (const Case &c : {Case{600, true}, Case{1400, false}, Case{500, true}}) {
        w.resize(c.windowWidth, 500);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(50); // the page is laid out and its scroll bars placed
        const auto shown = pictures();
        ASSERT_FALSE(shown.isEmpty());
        for (const auto &[width, room] : shown) {
            EXPECT_LE(width, room) << c.windowWidth;
            if (c.narrowed)
                EXPECT_LT(width, 600) << c.windowWidth;
            else
                EXPECT_EQ(width, 600) << c.windowWidth;
        }
    }
}
