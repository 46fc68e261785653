/*
 * Tests the attachment window of a debt transaction: document and spreadsheet rows are converted
 * to PDF by the program named in the settings and shown in a PDF viewer, PDF rows are shown as
 * they are, and each failure gives a single error message. Each test builds its rows and converter
 * through the DebtAnnexTest fixture, and fakeConverter must run before an item is shown, since it
 * rewrites the office program setting. TempFolderOverride points TMPDIR into the test's data
 * folder, so the window's private folder and any converter leftovers can be checked as gone once
 * the window is destroyed.
 */
#include "DebtAnnexTest.h"

#include "core/platform/Shell.h"
#include "debts/annex/AnnexWindow.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QPdfDocument>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTest>

namespace {

// Points the temporary folder of the process elsewhere while it lives.
class TempFolderOverride
{
public:
    // Keeps whether TMPDIR was set as well as its value, so the destructor can return to an unset
    // variable rather than to an empty one.
    explicit TempFolderOverride(const QString &path)
        : m_old(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TempFolderOverride()
    {
        // Restores the environment either way; a set but empty TMPDIR would differ from no TMPDIR
        // for programs that read it.
        if (m_had)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }

private:
    QByteArray m_old;
    bool m_had;
};

// Processes events until the document has a page or the time runs out; the PDF only loads while
// the event loop runs.
bool WaitForPages(QPdfDocument *doc, int ms = 10000)
{
    return QTest::qWaitFor([doc] { return doc->pageCount() > 0; }, ms);
}

// Returns full paths of every file, hidden ones included, in the folder and all its subfolders;
// folders themselves are not listed.
QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

TEST_F(DebtAnnexTest, DocumentsAreConvertedInAPrivateFolderThatGoesWithTheWindow)
{
    workingConverter();
    // Rows are shown in insertion order: index 0 the DOC row, 1 the XLSX row, 2 a type-2 row whose
    // bytes are already a PDF.
    const qint64 doc = insertRow(2, QStringLiteral("票据"), DocBytes());
    insertRow(3, QStringLiteral("账单"), XlsxBytes());
    insertRow(2, QStringLiteral("凭证"), PdfBytes());
    const QString tmp = dataPath("tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    // Created before the window so the window's private folder lands under tmp; it outlives the
    // inner block, so the window is destroyed while TMPDIR still points there.
    TempFolderOverride tempFolder(tmp);
    {
        AnnexWindow w(nullptr, dedId);
        const QString folder = w.privateFolder();
        ASSERT_TRUE(folder.startsWith(tmp + "/"));
        // The user bits are masked off so that only the owner, group and other bits are compared:
        // the owner has full access, group and others none.
        EXPECT_EQ(QFile(folder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        w.showItem(0);
        EXPECT_EQ(w.shownId(), doc);
        EXPECT_EQ(Named<QStackedWidget>(w, "viewers")->currentWidget(), Named<QWidget>(w, "OleDocPanel"));
        ASSERT_TRUE(WaitForPages(w.pdfDocument(AnnexKind::Document)));
        EXPECT_TRUE(w.pdfNotice(AnnexKind::Document)->isHidden());
        w.showItem(1);
        EXPECT_EQ(Named<QStackedWidget>(w, "viewers")->currentWidget(), Named<QWidget>(w, "OleXlsPanel"));
        ASSERT_TRUE(WaitForPages(w.pdfDocument(AnnexKind::Spreadsheet)));

        // A PDF is shown as it is, without the converter.
        fakeConverter("exit 1");
        // The converter now fails, so one page and no message show that the PDF row was loaded
        // without running it.
        w.showItem(2);
        EXPECT_EQ(w.pdfDocument(AnnexKind::Document)->pageCount(), 1);
        EXPECT_FALSE(w.converter(AnnexKind::Document)->isRunning());
        EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.last().toStdString();

        // The files shown are the owner's only; the document shown before went
        // when the next one came.
        const QStringList files = FilesUnder(folder);
        // filter matches substrings of the full paths, so each count covers every subfolder; the
        // two PDFs are those the Spreadsheet and Document viewers show now.
        EXPECT_EQ(files.filter("attachment.doc").size(), 0);
        EXPECT_EQ(files.filter("attachment.xlsx").size(), 1);
        EXPECT_EQ(files.filter("attachment.pdf").size(), 2);
        for (const QString &f : files)
            EXPECT_EQ(QFile(f).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0) << f.toStdString();
        // Closing while a conversion runs ends it, with what it started.
        const QString helperPid = dataPath("helper.pid");
        // The script starts a background sleep, records its pid and waits for it, so closing has
        // to end a child of the converter as well as the script.
        fakeConverter(QStringLiteral("sleep 60 & echo $! > '%1'; wait").arg(helperPid));
        w.showItem(0);
        ASSERT_TRUE(w.converter(AnnexKind::Document)->isRunning());
        // Waiting for the pid file makes sure the child exists before closing; otherwise the
        // script could be stopped before it forks and the check would prove nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(helperPid).size() > 0; }, 5000));
        QElapsedTimer closing;
        closing.start();
        // Closing has to finish within 5 s, far below the 60 s sleep, so the converter is ended
        // rather than waited for.
        w.done(QDialog::Rejected);
        EXPECT_LT(closing.elapsed(), 5000);
        EXPECT_FALSE(w.converter(AnnexKind::Document)->isRunning());
        EXPECT_FALSE(QFileInfo::exists(folder));
        QFile pidFile(helperPid);
        ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
        const QString proc = QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pidFile.readAll().trimmed()));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QFile stat(proc); // gone, or a zombie waiting to be reaped
                // In /proc stat the state letter follows the command name in parentheses, so ") Z
                // " marks a zombie.
                return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
            },
            3000));
    }
    // Once the window is destroyed, nothing, hidden entries included, may remain in the overridden
    // temporary folder.
    EXPECT_TRUE(QDir(tmp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(DebtAnnexTest, DocumentsThatCannotBeShownSayWhy)
{
    insertRow(1, QStringLiteral("票据"), PictureBytes("PNG"));
    insertRow(2, QStringLiteral("账单"), DocBytes());
    // Four ways a converter can fail: an error exit with output, a clean exit without a file, a
    // file that is not a PDF, and never finishing.
    const struct
    {
        const char *name;
        QString script;
    } cases[] = {
        {"refused", "echo 'Error: source file could not be loaded'; exit 1"},
        {"no output", "exit 0"},
        {"not a pdf", "echo broken > \"$out/$base.pdf\""},
        {"hangs", "sleep 30"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fakeConverter(c.script);
        // Cleared for each case so that messages from the previous case's window are not counted.
        recorder.clear();
        AnnexWindow w(nullptr, dedId);
        // Cut to 500 ms so the hanging case ends by timeout rather than after the script's 30 s;
        // it has to be set before showItem starts the conversion.
        w.converter(AnnexKind::Document)->timeoutMs = 500;
        // Row 1 is the DOC row; row 0 is a PNG picture, which needs no converter.
        w.showItem(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.messages.isEmpty(); }, 10000));
        EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("读取数据出错！")});
        EXPECT_FALSE(w.converter(AnnexKind::Document)->isRunning());
        EXPECT_EQ(w.pdfDocument(AnnexKind::Document)->pageCount(), 0);
        EXPECT_TRUE(w.pdfNotice(AnnexKind::Document)->isVisibleTo(&w));
        EXPECT_EQ(w.model()->rowCount(), 2);
        // The picture's thumbnail is checked once loading ends, showing that a failed conversion
        // leaves the list and its other rows usable.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.model()->isLoading(); }, 10000));
        const QImage other = w.model()->index(0).data(AnnexListModel::ThumbnailRole).value<QImage>();
        EXPECT_FALSE(other.isNull());
    }
}

TEST_F(DebtAnnexTest, WithoutLibreOfficeTheDesktopMayOpenTheDocument)
{
    // A path that does not exist plays the part of a missing LibreOffice.
    AppConfig().setText(Settings::OfficeProgram, dataPath("no-such-office"));
    insertRow(3, QStringLiteral("账单"), XlsxBytes());
    insertRow(2, QStringLiteral("票据"), DocBytes());
    FakeShell shell;
    SetAppShell(&shell);
    AnnexWindow w(nullptr, dedId);
    // Answers are taken in order: No for the spreadsheet's prompt, so nothing is opened and its
    // viewer shows a notice; Yes for the document's, so the desktop opens it.
    recorder.answers << MsgResult::No << MsgResult::Yes;
    w.showItem(0);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.last().startsWith(QStringLiteral("没有安装LibreOffice")));
    EXPECT_EQ(recorder.messages.value(0).buttons, MsgButtons::YesNo);
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_FALSE(w.pdfNotice(AnnexKind::Spreadsheet)->text().isEmpty());
    w.showItem(1);
    ASSERT_EQ(shell.opened.size(), 1);
    const QString opened = shell.opened.value(0).toLocalFile();
    // The desktop gets a copy written into the window's private folder, compared byte for byte
    // with the stored bytes through their hashes.
    EXPECT_TRUE(opened.startsWith(w.privateFolder() + "/"));
    EXPECT_TRUE(opened.endsWith(".doc"));
    EXPECT_EQ(FileHash(opened), FileHash(writeFile("doc-bytes", DocBytes())));
    // Clears the global shell so that later code does not reach the FakeShell after it is
    // destroyed.
    SetAppShell(nullptr);
}

TEST_F(DebtAnnexTest, LibreOfficeConvertsARealDocument)
{
    if (QStandardPaths::findExecutable("soffice").isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    AppConfig().setText(Settings::OfficeProgram, "soffice");
    // RTF text stored as a type-2 row, which the real LibreOffice has to convert.
    insertRow(2, QStringLiteral("票据"), "{\\rtf1\\ansi Loan receipt 2026-03-05: 1000.00\\par}");
    const QString tmp = dataPath("tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    TempFolderOverride tempFolder(tmp);
    {
        AnnexWindow w(nullptr, dedId);
        w.showItem(0);
        // Allows up to two minutes for a real LibreOffice start; on failure the last message is
        // printed.
        ASSERT_TRUE(WaitForPages(w.pdfDocument(AnnexKind::Document), 120000)) << recorder.last().toStdString();
        EXPECT_TRUE(recorder.messages.isEmpty());
    }
    // LibreOffice's profile and temporary files went with the window.
    EXPECT_TRUE(QDir(tmp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}
