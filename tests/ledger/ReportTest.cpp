/*
 * Tests the report layer: amounts written in capital numerals, the template language (fields,
 * escaping, sections, page settings from meta tags), the fields a gift receipt is filled with, and
 * how PrintGiftReceipt and RunReport route a report. A report goes to print, preview, a PDF
 * fallback or the template editor. The fixture points the template folder at a program folder
 * inside the test data, and installs a FakePrinter and a FixedClock. That makes printed text,
 * layouts and PDF file names exact. Message boxes are captured, and answered from a queue, through
 * the recorder the tests inherit from DbTest. TearDown deletes leftover editor windows before it
 * unhooks the printer, clock and folder.
 */
#include "TestSupport.h"
#include "FindWidget.h"

#include "core/settings/AppPaths.h"
#include "core/db/Money.h"
#include "core/platform/base/Clock.h"
#include "core/platform/Printer.h"
#include "ledger/base/GiftSearch.h"
#include "ledger/Report.h"
#include "ledger/ReportTemplate.h"
#include "ledger/TemplateEditor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace {

// Writes UTF-8; the ASSERT returns only from this helper, so a failed open marks the test failed
// while the caller carries on.
void writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// A missing or unreadable file gives an empty string, so comparisons against expected text simply
// fail.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The name holds <, > and & and the note a newline, to exercise escaping and line breaks; 12345000
// units is 1234.50, and LPJZ is a plain double rather than Money.
QVariantMap sampleGift()
{
    return {{QStringLiteral("InID"), 17},
            {QStringLiteral("EnterName"), QStringLiteral("张<三>&李")},
            {QStringLiteral("InClientName"), QStringLiteral("婚宴")},
            {QStringLiteral("InClientStye"), QStringLiteral("同事")},
            {QStringLiteral("InDate"), QStringLiteral("2024-05-01 00:00:00")},
            {QStringLiteral("InMoney"), QVariant::fromValue(Money::fromUnits(12345000))},
            {QStringLiteral("SLP"), QStringLiteral("红酒")},
            {QStringLiteral("LPJZ"), 88.5},
            {QStringLiteral("SLMan"), QStringLiteral("admin")},
            {QStringLiteral("InNote"), QStringLiteral("第一行\n第二行")}};
}

// Shipped templates in a program folder of the test, apart from the data folder; the printer is a fake; the clock stands still.
class ReportTest : public DbTest
{
protected:
    // The folder is created before it is set, so template lookups and addTemplate both land in it;
    // the printer and clock are members, so they live exactly as long as the hooks point at them.
    void SetUp() override
    {
        DbTest::SetUp();
        templates = dataPath(QStringLiteral("program/PReport"));
        QDir().mkpath(templates);
        SetReportTemplateFolder(templates);
        SetAppPrinter(&printer);
        SetAppClock(&clock);
    }
    // Editors opened by ReportAction::Design are top-level windows not owned by the test, so they
    // are found by object name and deleted here; the hooks are reset before the base teardown so
    // nothing keeps pointing at this fixture's members.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("TemplateEditor")) {
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                delete w;
            }
        SetAppClock(nullptr);
        SetAppPrinter(nullptr);
        SetReportTemplateFolder(QString());
        DbTest::TearDown();
    }
    // Takes the template name without extension and writes name.html into the program template
    // folder.
    void addTemplate(const QString &name, const QString &html)
    {
        writeFile(QDir(templates).filePath(name + QStringLiteral(".html")), html);
    }
    // Returns the first top-level TemplateEditor, or null; it relies on TearDown having removed
    // editors from earlier tests.
    TemplateEditor *openEditor()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<TemplateEditor *>(w))
                return e;
        return nullptr;
    }

    QString templates;
    FakePrinter printer;
    // Fixed at 2024-06-03 09:30:05, which gives PrintDate 2024-06-03 and the -20240603-093005 part
    // of PDF file names.
    FixedClock clock{QDateTime(QDate(2024, 6, 3), QTime(9, 30, 5))};
};

} // namespace

TEST(MoneyInCapitalsTest, WritesCapitalNumerals)
{
    // Units are ten-thousandths of a yuan: 12345000 is 1234.5, giving 壹仟贰佰叁拾肆元伍角; 10010000 is 1001
    // with an inner zero (壹仟零壹元整); 100500 is 10.05, with 零 standing for the missing 角; the cases
    // cover 万 and 亿 groups, zero and a negative amount.
    const struct { qint64 units; const char *text; } cases[] = {
        {12345000, "壹仟贰佰叁拾肆元伍角"},
        {10010000, "壹仟零壹元整"},
        {1000000000, "壹拾万元整"},
        {1000010000, "壹拾万零壹元整"},
        {100000000000000, "壹佰亿元整"},
        {1000000000000, "壹亿元整"},
        {1000100000000, "壹亿零壹万元整"},
        {100500, "壹拾元零伍分"},
        {500, "伍分"},
        {0, "零元整"},
        {6666, "陆角柒分"},            // 0.6666 rounds to 0.67
        {-20000, "负贰元整"},
        {2050000, "贰佰零伍元整"},
        {1000100000, "壹拾万零壹拾元整"},
    };
    // Streaming c.units names the failing input in the failure message.
    for (const auto &c : cases)
        EXPECT_EQ(MoneyInCapitals(Money::fromUnits(c.units)), QString::fromUtf8(c.text)) << c.units;
}

TEST(ReportTemplateTest, FillsFieldsEscapedAndSections)
{
    ReportTemplate t;
    t.setSource(QStringLiteral("<p>{{Name}}|{{#Money}}￥{{Money}}{{/Money}}{{^Gift}}无礼品{{/Gift}}|"
                               "{{#rows}}[{{EnterName}}]{{/rows}}|{{Missing}}</p>"));
    ASSERT_TRUE(t.isValid());
    const QVariantList rows = {QVariantMap{{QStringLiteral("EnterName"), QStringLiteral("甲")}},
                               QVariantMap{{QStringLiteral("EnterName"), QStringLiteral("乙")}}};
    // Name is HTML-escaped and its newline becomes <br>; an empty string Money counts as false
    // like null, so its section vanishes; the inverted Gift section shows because Gift is null;
    // rows repeats once per map; Missing renders as nothing.
    const QString html = t.renderHtml({{QStringLiteral("Name"), QStringLiteral("<b>a&b</b>\nx")},
                                       {QStringLiteral("Money"), QString()},
                                       {QStringLiteral("Gift"), QVariant()},
                                       {QStringLiteral("rows"), rows}});
    EXPECT_EQ(html, QStringLiteral("<p>&lt;b&gt;a&amp;b&lt;/b&gt;<br>x|无礼品|[甲][乙]|</p>"));
}

TEST(ReportTemplateTest, ReportsSyntaxErrorsAndReadsThePage)
{
    ReportTemplate t;
    // An unclosed section makes the template invalid, and renderHtml then returns an empty string.
    t.setSource(QStringLiteral("{{#rows}}<tr>"));
    EXPECT_FALSE(t.isValid());
    EXPECT_TRUE(t.renderHtml({}).isEmpty());

    // Meta tags are read with the attributes in either order and the size in lower case; QMarginsF
    // takes left, top, right, bottom, so content "5 6 7 8" is read in that order.
    t.setSource(QStringLiteral("<head><title>收据</title><meta content=\"landscape\" name=\"orientation\">"
                               "<meta name=\"page-size\" content=\"a5\"><meta name=\"page-margins\" content=\"5 6 7 8\"></head>"));
    const QPageLayout l = t.pageLayout();
    EXPECT_EQ(l.pageSize().id(), QPageSize::A5);
    EXPECT_EQ(l.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(l.margins(), QMarginsF(5, 6, 7, 8));
    EXPECT_EQ(t.title(), QStringLiteral("收据"));

    // Without meta tags the layout falls back to A4 portrait.
    t.setSource(QStringLiteral("<p>plain</p>"));
    EXPECT_EQ(t.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(t.pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(ReportTest, ReceiptFieldsFormatDayAndMoney)
{
    // The stored datetime is cut to its day, amounts get two decimals (88.5 becomes 88.50),
    // PrintDate comes from the fixed clock and InID becomes text.
    const QVariantMap f = ReceivedGiftReportFields(sampleGift());
    EXPECT_EQ(f.value(QStringLiteral("InDate")).toString(), QStringLiteral("2024-05-01"));
    EXPECT_EQ(f.value(QStringLiteral("InMoney")).toString(), QStringLiteral("1234.50"));
    EXPECT_EQ(f.value(QStringLiteral("LPJZ")).toString(), QStringLiteral("88.50"));
    EXPECT_EQ(f.value(QStringLiteral("InMoneyCapital")).toString(), QStringLiteral("壹仟贰佰叁拾肆元伍角"));
    EXPECT_EQ(f.value(QStringLiteral("PrintDate")).toString(), QStringLiteral("2024-06-03"));
    EXPECT_EQ(f.value(QStringLiteral("InID")).toString(), QStringLiteral("17"));

    // An empty amount stays empty rather than turning into 0.00.
    QVariantMap gift = sampleGift();
    // Null inputs stay null, and no capital amount is made from a missing InMoney.
    gift[QStringLiteral("InMoney")] = QVariant();
    gift[QStringLiteral("InDate")] = QVariant();
    const QVariantMap g = ReceivedGiftReportFields(gift);
    EXPECT_TRUE(g.value(QStringLiteral("InMoney")).isNull());
    EXPECT_TRUE(g.value(QStringLiteral("InMoneyCapital")).isNull());
    EXPECT_TRUE(g.value(QStringLiteral("InDate")).isNull());
}

TEST_F(ReportTest, MissingTemplateShowsThePrintNotice)
{
    // Print and Preview share one notice and Design has its own; each case must fail, show exactly
    // one critical message, print nothing and open no editor.
    const struct { ReportAction action; const char *text; } cases[] = {
        {ReportAction::Print, "打印报表模板文件不存在，不能打印！"},
        {ReportAction::Preview, "打印报表模板文件不存在，不能打印！"},
        {ReportAction::Design, "打印报表模板文件不存在，不能设计！"},
    };
    for (const auto &c : cases) {
        // Cleared per case so each case counts only its own message.
        recorder.clear();
        EXPECT_FALSE(PrintGiftReceipt(nullptr, sampleGift(), c.action));
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_EQ(recorder.messages[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(recorder.messages[0].caption, QStringLiteral("打印提示"));
        EXPECT_EQ(recorder.messages[0].icon, MsgIcon::Critical);
    }
    EXPECT_TRUE(printer.printed.isEmpty());
    EXPECT_TRUE(printer.previewed.isEmpty());
    EXPECT_EQ(openEditor(), nullptr);
}

TEST_F(ReportTest, PrintAndPreviewGoToThePrinterWithTheGift)
{
    // The expected printed text holds the name exactly as given, so the escaping done in the HTML
    // does not show in the document's text.
    addTemplate(QStringLiteral("收礼收据"),
                QStringLiteral("<head><title>收礼收据</title><meta name=\"page-size\" content=\"A5\"></head>"
                               "<body>{{EnterName}} ￥{{InMoney}} {{InDate}}</body>"));
    EXPECT_TRUE(PrintGiftReceipt(nullptr, sampleGift(), ReportAction::Print));
    EXPECT_TRUE(PrintGiftReceipt(nullptr, sampleGift(), ReportAction::Preview));
    EXPECT_TRUE(recorder.messages.isEmpty());
    ASSERT_EQ(printer.printed.size(), 1);
    ASSERT_EQ(printer.previewed.size(), 1);
    EXPECT_EQ(printer.printed[0].text, QStringLiteral("张<三>&李 ￥1234.50 2024-05-01"));
    EXPECT_EQ(printer.printed[0].title, QStringLiteral("收礼收据"));
    EXPECT_EQ(printer.printed[0].layout.pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.previewed[0].text, printer.printed[0].text);

    // When the printer reports failure, PrintGiftReceipt returns false.
    printer.printResult = false;
    EXPECT_FALSE(PrintGiftReceipt(nullptr, sampleGift(), ReportAction::Print));
}

TEST_F(ReportTest, BrokenTemplateIsReportedNotPrinted)
{
    // The message starts with the fixed notice, and details of the error may follow it.
    addTemplate(QStringLiteral("收礼收据"), QStringLiteral("{{#rows}}<p>{{EnterName}}</p>"));
    EXPECT_FALSE(PrintGiftReceipt(nullptr, sampleGift(), ReportAction::Print));
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.last().startsWith(QStringLiteral("打印报表模板文件有错误，不能打印！")));
    EXPECT_EQ(recorder.messages[0].caption, QStringLiteral("打印提示"));
    EXPECT_TRUE(printer.printed.isEmpty());
}

TEST_F(ReportTest, WithoutPrinterWritesPdfBesideTheDataAndSaysWhere)
{
    // With no printer installed, each Print saves a PDF in the data folder named after the
    // template and the clock's time; a second save in the same second gets a -2 suffix, and each
    // save reports its native path in its own message.
    printer.installed = false;
    addTemplate(QStringLiteral("收礼收据"), QStringLiteral("<p>{{EnterName}} {{InMoney}}</p>"));
    const QString expected = dataPath(QStringLiteral("收礼收据-20240603-093005.pdf"));

    EXPECT_TRUE(PrintGiftReceipt(nullptr, sampleGift(), ReportAction::Print));
    EXPECT_TRUE(PrintGiftReceipt(nullptr, sampleGift(), ReportAction::Print));
    EXPECT_TRUE(printer.printed.isEmpty());
    const QString first = readFile(expected);
    EXPECT_TRUE(first.startsWith(QStringLiteral("%PDF"))) << expected.toStdString();
    // A second report in the same second does not overwrite the first.
    const QString second = dataPath(QStringLiteral("收礼收据-20240603-093005-2.pdf"));
    EXPECT_TRUE(QFile::exists(second));
    ASSERT_EQ(recorder.messages.size(), 2);
    EXPECT_EQ(recorder.messages[0].caption, QStringLiteral("打印提示"));
    EXPECT_TRUE(recorder.messages[0].text.contains(QDir::toNativeSeparators(expected)));
    EXPECT_TRUE(recorder.messages[1].text.contains(QDir::toNativeSeparators(second)));
}

TEST_F(ReportTest, PdfThatCannotBeWrittenIsNotReportedAsSaved)
{
    printer.installed = false;
    addTemplate(QStringLiteral("收礼收据"), QStringLiteral("<p>{{EnterName}}</p>"));
    // The data folder is pointed at a path that does not exist, so the PDF cannot be written; the
    // override is put back before the ASSERT that could end the test early.
    SetDataFolderOverride(dataPath(QStringLiteral("no/such/folder")));
    EXPECT_FALSE(PrintGiftReceipt(nullptr, sampleGift(), ReportAction::Print));
    SetDataFolderOverride(dir->path());
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0].icon, MsgIcon::Critical);
    EXPECT_TRUE(recorder.last().contains(QStringLiteral("无法写入")));
}

TEST_F(ReportTest, ShippedTemplatesRenderTheirFields)
{
    // An empty folder makes ReportTemplatePath look in the shipped templates; the assertion
    // message prints the path that was tried.
    SetReportTemplateFolder(QString());
    ASSERT_TRUE(QFile::exists(ReportTemplatePath(QStringLiteral("收礼收据"))))
        << ReportTemplatePath(QStringLiteral("收礼收据")).toStdString();

    EXPECT_TRUE(PrintGiftReceipt(nullptr, sampleGift(), ReportAction::Print));
    ASSERT_EQ(printer.printed.size(), 1);
    const QString text = printer.printed[0].text;
    // Every receipt field must appear in the printed text, and no {{ may be left unfilled.
    for (const QString &part : {QStringLiteral("收 礼 收 据"), QStringLiteral("张<三>&李"), QStringLiteral("婚宴"),
                                QStringLiteral("同事"), QStringLiteral("2024-05-01"), QStringLiteral("￥1234.50"),
                                QStringLiteral("壹仟贰佰叁拾肆元伍角"), QStringLiteral("红酒"),
                                QStringLiteral("￥88.50"), QStringLiteral("admin"), QStringLiteral("第一行"),
                                QStringLiteral("第二行")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("{{")));
    EXPECT_EQ(printer.printed[0].layout.pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.printed[0].layout.orientation(), QPageLayout::Landscape);

    QVariantList rows;
    for (int i = 0; i < 3; ++i) {
        QVariantMap gift = sampleGift();
        gift[QStringLiteral("EnterName")] = QStringLiteral("客%1").arg(i);
        rows << ReceivedGiftReportFields(gift);
    }
    // The book gets three receipt field maps and a zero total; Memo6 is set after GiftBookFields
    // so that the template shows a field supplied by the caller.
    QVariantMap bookFields = GiftBookFields(rows, Money());
    bookFields[QStringLiteral("Memo6")] = QStringLiteral("累计：3703.5");
    EXPECT_TRUE(RunReport(nullptr, QStringLiteral("礼薄"), bookFields, ReportAction::Print));
    ASSERT_EQ(printer.printed.size(), 2);
    const QString book = printer.printed[1].text;
    for (const QString &part : {QStringLiteral("客0"), QStringLiteral("客1"), QStringLiteral("客2"),
                                QStringLiteral("累计：3703.5")})
        EXPECT_TRUE(book.contains(part)) << part.toStdString();
}

TEST_F(ReportTest, DesignerEditsSavesAndAsksBeforeDroppingChanges)
{
    const QString source = QStringLiteral("<p>{{EnterName}}</p>");
    addTemplate(QStringLiteral("收礼收据"), source);
    const QString path = ReportTemplatePath(QStringLiteral("收礼收据"));

    // Design opens the editor without blocking and returns true; it starts unmodified with the
    // file's text.
    EXPECT_TRUE(PrintGiftReceipt(nullptr, sampleGift(), ReportAction::Design));
    TemplateEditor *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Child<QPlainTextEdit>(editor, QStringLiteral("edSource"))->toPlainText(), source);
    EXPECT_FALSE(editor->isModified());

    // A broken edit shows what is wrong; the file is untouched until saved.
    Child<QPlainTextEdit>(editor, QStringLiteral("edSource"))->setPlainText(QStringLiteral("<p>{{#rows}}</p>"));
    editor->refreshPreview();
    QApplication::processEvents();
    EXPECT_FALSE(Child<QLabel>(editor, QStringLiteral("lblError"))->text().isEmpty());
    EXPECT_EQ(readFile(path), source);

    Child<QPlainTextEdit>(editor, QStringLiteral("edSource"))->setPlainText(QStringLiteral("<h1>收据</h1><p>{{EnterName}}</p>"));
    editor->refreshPreview();
    QApplication::processEvents();
    EXPECT_TRUE(Child<QLabel>(editor, QStringLiteral("lblError"))->text().isEmpty());
    // Saving writes into UserTemplateFolder, the editor switches to that path and
    // ReportTemplatePath resolves to the user copy from then on.
    QTest::mouseClick(Child<QPushButton>(editor, QStringLiteral("BtnSave")), Qt::LeftButton);
    // The shipped template stays as shipped (a rebuild would overwrite it); the
    // change lives in the user's folder and is used from now on.
    EXPECT_EQ(readFile(path), source);
    const QString mine = QDir(UserTemplateFolder()).filePath(QStringLiteral("收礼收据.html"));
    EXPECT_EQ(editor->path(), mine);
    EXPECT_EQ(ReportTemplatePath(QStringLiteral("收礼收据")), mine);
    EXPECT_EQ(readFile(mine), QStringLiteral("<h1>收据</h1><p>{{EnterName}}</p>"));
    EXPECT_FALSE(editor->isModified());

    // Unsaved changes: Cancel keeps the window, No leaves without writing.
    QTest::keyClicks(Child<QPlainTextEdit>(editor, QStringLiteral("edSource")), QStringLiteral("changed"));
    ASSERT_TRUE(editor->isModified());
    recorder.answers = {MsgResult::Cancel, MsgResult::No};
    // Cleared so the editor survives both close calls and the pointer stays valid until it is
    // deleted below.
    editor->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(editor->close());
    EXPECT_TRUE(editor->close());
    ASSERT_EQ(recorder.messages.size(), 2);
    EXPECT_EQ(recorder.messages[0].text, QStringLiteral("模板已修改，是否保存？"));
    EXPECT_EQ(readFile(mine), QStringLiteral("<h1>收据</h1><p>{{EnterName}}</p>"));
    delete editor;
}

TEST_F(ReportTest, UserCopyOfATemplateComesFirst)
{
    // The first print uses the shipped file; once a copy of the same name exists in the user
    // folder, the second print uses that copy.
    addTemplate(QStringLiteral("收礼收据"), QStringLiteral("<p>shipped {{EnterName}}</p>"));
    ASSERT_TRUE(PrintGiftReceipt(nullptr, sampleGift(), ReportAction::Print));
    QDir().mkpath(UserTemplateFolder());
    writeFile(QDir(UserTemplateFolder()).filePath(QStringLiteral("收礼收据.html")),
              QStringLiteral("<p>mine {{EnterName}}</p>"));
    ASSERT_TRUE(PrintGiftReceipt(nullptr, sampleGift(), ReportAction::Print));
    ASSERT_EQ(printer.printed.size(), 2);
    EXPECT_EQ(printer.printed[0].text, QStringLiteral("shipped 张<三>&李"));
    EXPECT_EQ(printer.printed[1].text, QStringLiteral("mine 张<三>&李"));
}

TEST_F(ReportTest, DesignerSavesToTheUserFolderWhenTheProgramFolderIsReadOnly)
{
    addTemplate(QStringLiteral("收礼收据"), QStringLiteral("<p>{{EnterName}}</p>"));
    const QString shipped = ReportTemplatePath(QStringLiteral("收礼收据"));
    // The shipped file and its folder are made read-only; the probe detects a user who can still
    // write there, and then write access is given back before skipping.
    QFile::setPermissions(shipped, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(templates, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(QDir(templates).filePath(QStringLiteral("probe")));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QFile::setPermissions(templates, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "this user writes into read-only folders";
    }

    TemplateEditor editor(shipped, sampleGift());
    // Typed text goes in at the start of the source, so the saved file begins with <hr>.
    QTest::keyClicks(Child<QPlainTextEdit>(&editor, QStringLiteral("edSource")), QStringLiteral("<hr>"));
    EXPECT_TRUE(editor.save());
    // Write access is given back as soon as the save is done.
    QFile::setPermissions(templates, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString mine = QDir(UserTemplateFolder()).filePath(QStringLiteral("收礼收据.html"));
    EXPECT_EQ(editor.path(), mine);
    EXPECT_EQ(readFile(mine), QStringLiteral("<hr><p>{{EnterName}}</p>"));
    EXPECT_EQ(readFile(shipped), QStringLiteral("<p>{{EnterName}}</p>"));
    EXPECT_EQ(ReportTemplatePath(QStringLiteral("收礼收据")), mine);
    EXPECT_TRUE(recorder.messages.isEmpty());
}
