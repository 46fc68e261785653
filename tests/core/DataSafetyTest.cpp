/*
 * Checks where the data folder is chosen and seeded, that each file written for the user is
 * owner-only, and that a damaged book is refused without being written. ChooseDataFolder picks the
 * folder, and PrepareDataFolder seeds it from the initial database and narrows rights. Database,
 * DataModule and StartCheckProblems open and check the book, while RunTallyhouse runs the whole
 * program start. The start tests drive the modal login window from QTimer callbacks inside
 * RunTallyhouse's event loops. They compare file hashes from before and after to show the file
 * bytes did not change.
 */
#include "TestSupport.h"
#include "core/settings/AppPaths.h"
#include "core/settings/PrivateFiles.h"
#include "core/settings/Settings.h"
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "core/db/BookPageCheck.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"
#include "core/platform/Printer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTextDocument>
#include <QWidget>
#include <functional>
#include <sys/stat.h>

namespace {

// The rights of a file or folder as octal digits ("600").
QString rightsOf(const QString &path)
{
    // Returns the permission bits in octal, or missing when stat fails; for example, mode 0100600
    // masks to 0600 and prints as 600.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    return QString::number(st.st_mode & 0777, 8);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // ASSERT_TRUE in a void helper ends only this helper on failure, not the test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A database with a stored gift, closed.
void makeBookWithGift(const QString &path, const QString &name)
{
    // The Database goes out of scope on return, so the book is closed by the time the caller looks
    // at it.
    MakeDatabase(path);
    Database d;
    d.open(path, DatabaseKey());
    d.exec("INSERT INTO InMoney (EnterName, InMoney) VALUES (?, ?)", {name, 200});
}

QStringList giftNames(const QString &path)
{
    Database d;
    d.open(path, DatabaseKey(), Database::Journal::AsFound);
    QStringList names;
    // Names are read in InID order, so the lists compare in that order.
    RecordSet rs = d.query("SELECT EnterName FROM InMoney ORDER BY InID");
    for (; !rs.eof(); rs.next())
        names << rs.value(0).toString();
    return names;
}

// Files are created under the usual desktop umask, whatever the test runner's.
class UsualUmask
{
public:
    // umask returns the previous mask, which the destructor restores. 022 turns the default 666
    // into 644, so a 600 result must come from the code under test.
    UsualUmask() : m_old(::umask(022)) {}
    ~UsualUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

TEST(DataFolderRule, OnlyAnAskedForOrOlderProgramFolderHoldsTheData)
{
    QTemporaryDir program, home;
    const QString user = QDir(home.path()).filePath(".local/share/Hearthbook");
    // expected is the folder ChooseDataFolder must return. That is the per-user folder under home
    // unless the program folder holds a portable marker or an earlier database. A non-empty home
    // setting wins over both, and the initial template alone does not make the program folder the
    // data folder.
    struct {
        const char *what;
        const char *homeSetting;
        const char *fileBeside; // a file put beside the programs, or null
        QString expected;
    } cases[] = {
        {"build folder, nothing asked for", "", nullptr, user},
        {"initial database template only", "", "sysdb.template", user},
        {"portable marker", "", "portable", program.path()},
        {"a user's database from before", "", "sysdb.dll", program.path()},
        {"HEARTHBOOK_HOME wins", "/srv/book", "portable", "/srv/book"},
    };
    for (const auto &c : cases) {
        // The program folder is emptied first, so each case sees only its own file beside the
        // programs.
        for (const QString &name : QDir(program.path()).entryList(QDir::Files))
            QFile::remove(QDir(program.path()).filePath(name));
        if (c.fileBeside)
            writeBytes(QDir(program.path()).filePath(c.fileBeside), "x");
        EXPECT_EQ(ChooseDataFolder(c.homeSetting, program.path(), home.path()), c.expected) << c.what;
    }
}

TEST(DataFolderRule, SeedingCopiesTheTemplateOnceAndKeepsTheBook)
{
    UsualUmask umask;
    QTemporaryDir program, home;
    // MakeDatabase writes the template that a fresh data folder is seeded from.
    const QString initial = QDir(program.path()).filePath(InitialDatabaseName);
    MakeDatabase(initial);
    const QByteArray template0 = FileHash(initial);
    // The two folder levels under home do not exist yet, so PrepareDataFolder must create them.
    const QString folder = QDir(home.path()).filePath("a/b/Hearthbook");
    const QString book = QDir(folder).filePath(DatabaseFileName);
    // A journal left beside a database that is gone belongs to another file.
    ASSERT_TRUE(MakePrivateFolder(folder));
    writeBytes(book + "-wal", QByteArray(4096, 'w'));

    // Seeding must copy the template byte for byte and remove the stray log. It must leave the
    // book at 600 and each folder it created at 700, the intermediate one included.
    ASSERT_TRUE(PrepareDataFolder(folder, initial));
    EXPECT_EQ(FileHash(book), template0);
    EXPECT_FALSE(QFile::exists(book + "-wal"));
    EXPECT_EQ(rightsOf(book), "600");
    EXPECT_EQ(rightsOf(QDir(home.path()).filePath("a")), "700");
    EXPECT_EQ(rightsOf(folder), "700");

    // A gift stored, the template rebuilt: the next start keeps the book.
    {
        Database d;
        d.open(book, DatabaseKey());
        d.exec("INSERT INTO InMoney (EnterName) VALUES (?)", {"张三"});
    }
    // A new template replaces the old one; the second PrepareDataFolder must not copy it over the
    // existing book, so the stored name is still there.
    QFile::remove(initial);
    MakeDatabase(initial);
    ASSERT_TRUE(PrepareDataFolder(folder, initial));
    EXPECT_EQ(giftNames(book), QStringList{"张三"});
    EXPECT_EQ(FileHash(initial).isEmpty(), false);

    // No template and no book: nothing to open, nothing written.
    const QString empty = QDir(home.path()).filePath("empty");
    // With no template and no book, PrepareDataFolder returns false.
    EXPECT_FALSE(PrepareDataFolder(empty, QString()));
    EXPECT_FALSE(QFile::exists(QDir(empty).filePath(DatabaseFileName)));
}

TEST(DataFolderRule, StartNarrowsDataFilesThatAreReadableByOthers)
{
    UsualUmask umask;
    QTemporaryDir folder;
    const QDir dir(folder.path());
    // The book and its side files are set to 644, the mode a normal umask gives, so the narrowing
    // can be seen.
    MakeDatabase(dir.filePath(DatabaseFileName));
    const QStringList names{DatabaseFileName, "sysdb.dll-wal", "sysdb.dll-shm", "qorn.ini"};
    for (const QString &name : names) {
        if (!QFile::exists(dir.filePath(name)))
            writeBytes(dir.filePath(name), "");
        ::chmod(QFile::encodeName(dir.filePath(name)).constData(), 0644);
    }
    // A file that is not the book's keeps its rights.
    writeBytes(dir.filePath("notes.txt"), "not ours");
    ::chmod(QFile::encodeName(dir.filePath("notes.txt")).constData(), 0644);

    // An empty template path is accepted when the book is already there.
    ASSERT_TRUE(PrepareDataFolder(folder.path(), QString()));
    for (const QString &name : names)
        EXPECT_EQ(rightsOf(dir.filePath(name)), "600") << name.toStdString();
    EXPECT_EQ(rightsOf(dir.filePath("notes.txt")), "644");
}

// The build's initial-database step, run as the build runs it, on a program folder
// where a user's book from before lies.
TEST(BuildOutputs, TheInitialDatabaseStepNeverTouchesABook)
{
    // HB_CMAKE_COMMAND and HB_INITIAL_DB_SCRIPT are macros naming the cmake program and the script
    // run with -P.
    QTemporaryDir program;
    const QDir dir(program.path());
    const QString book = dir.filePath(DatabaseFileName);
    makeBookWithGift(book, "李四");
    const QByteArray before = FileHash(book);
    const QString hbtool = QDir(ProgramFolder()).filePath("hbtool");
    // Run twice, so a second build over an existing template is covered too.
    for (int build = 0; build < 2; ++build) {
        QProcess p;
        p.start(HB_CMAKE_COMMAND, {"-DHBTOOL=" + hbtool, "-DOUTPUT=" + dir.filePath(InitialDatabaseName),
                                   "-P", HB_INITIAL_DB_SCRIPT});
        // 60000 ms bounds each run, and a non-zero exit prints the script's error output.
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    EXPECT_EQ(FileHash(book), before);
    EXPECT_EQ(giftNames(book), QStringList{"李四"});
    // The folder must hold only the book and the template, with no log or hidden file left by the
    // step.
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{DatabaseFileName, InitialDatabaseName}));

    // The build folder itself carries the template that new data folders get.
    const QString built = QDir(ProgramFolder()).filePath(InitialDatabaseName);
    ASSERT_TRUE(QFileInfo(built).isFile()) << built.toStdString();
    Database t;
    t.open(built, DatabaseKey(), Database::Journal::AsFound);
    // The build folder's template must pass the full start check and lack no schema item.
    EXPECT_TRUE(StartCheckProblems(t).isEmpty());
    EXPECT_TRUE(MissingSchemaItems(t).isEmpty());
}

TEST(FileRights, EverythingWrittenForTheUserIsTheOwnersOnly)
{
    UsualUmask umask;
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QString book = dir.filePath("book.dll");
    Database d;
    // The connection stays open through CreateSchema, so the -wal and -shm files exist to be
    // checked.
    d.create(book, DatabaseKey());
    CreateSchema(d, ProgramVersion);
    EXPECT_EQ(rightsOf(book), "600");
    EXPECT_EQ(rightsOf(book + "-wal"), "600");
    EXPECT_EQ(rightsOf(book + "-shm"), "600");

    const QString copy = dir.filePath("copy.dll");
    // The exported copy is a single file with no logs beside it.
    d.exportTo(copy, DatabaseKey());
    EXPECT_EQ(rightsOf(copy), "600");
    EXPECT_FALSE(QFile::exists(copy + "-wal"));
    EXPECT_FALSE(QFile::exists(copy + "-shm"));

    Settings ini(dir.filePath("qorn.ini"));
    // Writing a setting creates the file at 600, and reading gives back the stored text.
    ini.setText(Settings::DatabasePassword, "secret");
    EXPECT_EQ(rightsOf(ini.path()), "600");
    EXPECT_EQ(ini.text(Settings::DatabasePassword), "secret");

    QTextDocument doc("收礼收据");
    const QString pdf = dir.filePath("receipt.pdf");
    ASSERT_TRUE(WriteDocumentPdf(doc, QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, {}), pdf, "t"));
    EXPECT_EQ(rightsOf(pdf), "600");

    // MakePrivateFolder creates both levels at 700.
    ASSERT_TRUE(MakePrivateFolder(dir.filePath("PReport/sub")));
    EXPECT_EQ(rightsOf(dir.filePath("PReport")), "700");
    EXPECT_EQ(rightsOf(dir.filePath("PReport/sub")), "700");
}

// Damaged files found at start: one message, the reason, no window, the file as it was.
class StartCheckTest : public ::testing::Test
{
protected:
    // Points the data folder used by DatabasePath and the program start at the temporary folder;
    // the empty override in TearDown clears it.
    void SetUp() override { SetDataFolderOverride(dir.path()); }
    void TearDown() override { SetDataFolderOverride(QString()); }
    QTemporaryDir dir;
    // Collects the texts of messages shown during the run and calls onShow when one shows.
    MessageRecorder recorder;
};

TEST_F(StartCheckTest, DamagedFilesAreRefusedBeforeAnyLoginAndNeverWritten)
{
    const QString path = DatabasePath();
    // Builds a fresh book with 300 rows of 40-character notes so the gifts span many pages. It
    // returns the page size so offsets can be counted in pages, and since the Database closes on
    // return, no -wal stays behind.
    auto book = [&] {
        QFile::remove(path);
        MakeDatabase(path);
        Database d;
        d.open(path, DatabaseKey());
        Transaction t(d);
        for (int i = 0; i < 300; ++i)
            d.exec("INSERT INTO InMoney (EnterName, InMoney, InNote) VALUES (?, ?, ?)",
                   {QStringLiteral("客人%1").arg(i), i, QString(40, QChar(u'注'))});
        t.commit();
        return d.scalar("PRAGMA page_size").toInt();
    };
    // Overwrites bytes at an absolute file offset.
    auto patch = [&](qint64 offset, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(offset));
        f.write(bytes);
    };
    // XOR with 0x10 changes exactly one bit of the byte at offset.
    auto flipBit = [&](qint64 offset) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(offset));
        char c = 0;
        f.getChar(&c);
        f.seek(offset);
        f.putChar(char(c ^ 0x10));
    };
    // Damage in pages the start does not read is found after the login (the
    // next test).
    struct {
        const char *what;
        std::function<void()> damage;
    } cases[] = {
        {"zero bytes", [&] { book(); QFile(path).resize(0); }},
        {"the catalogue's first page zeroed past the salt", [&] { const int size = book(); patch(16, QByteArray(size - 16, '\0')); }},
        {"a bit flipped in the catalogue's first page", [&] { const int size = book(); flipBit(size / 2); }},
        {"a table of every version missing", [&] {
             book();
             Database d;
             d.open(path, DatabaseKey());
             d.exec("DROP TABLE Operator");
         }},
    };
    // The login window may show while the book opens; 登录 pressed at once
    // must not let anyone in, and no main window may come.
    QTimer login;
    // The timer fires inside the event loops that RunTallyhouse and its dialogs run, since the
    // test has none of its own. It is started once and serves every case.
    login.setInterval(1);
    QObject::connect(&login, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow *>(w) && w->isVisible())
                ADD_FAILURE() << "a main window showed";
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->objectName() == "frmUserLogin")
            modal->findChild<QPushButton *>("btnLogin")->click();
    });
    login.start();
    for (const auto &c : cases) {
        c.damage();
        // The book must be fully closed before the hash is taken, so the hash covers all its
        // content.
        ASSERT_FALSE(QFile::exists(path + "-wal")) << c.what;
        const QByteArray before = FileHash(path);
        recorder.clear();
        // RunTallyhouse returns 1 for a refused start.
        EXPECT_EQ(RunTallyhouse(*qApp), 1) << c.what;
        // Exactly one message, this connection-failure text, and nothing else.
        EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("数据库连接失败！")}) << c.what;
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << c.what << " " << w->metaObject()->className();
        // Neither the start nor its checks wrote to the file or created a log.
        EXPECT_EQ(FileHash(path), before) << c.what;
        EXPECT_FALSE(QFile::exists(path + "-wal")) << c.what;

        DataModule module;
        try {
            // Connecting directly, without the start, must also throw a DbError with a reason and
            // leave the file unchanged.
            module.Connect(path, DatabaseKey());
            ADD_FAILURE() << c.what << " opened";
        } catch (const DbError &e) {
            EXPECT_FALSE(e.text().isEmpty());
        }
        EXPECT_EQ(FileHash(path), before) << c.what;
    }
}

TEST_F(StartCheckTest, AHealthyBookRunsInWriteAheadModeAndTwoCopiesShareIt)
{
    const QString path = DatabasePath();
    MakeDatabase(path);
    {
        // A book from before, in the rollback journal, is switched at start.
        Database d;
        // Opened AsFound, so setting the rollback journal holds and the test starts from a book in
        // DELETE mode.
        d.open(path, DatabaseKey(), Database::Journal::AsFound);
        d.exec("PRAGMA journal_mode = DELETE");
        EXPECT_EQ(d.journalMode(), "delete");
    }
    DataModule first, second;
    // Two DataModule connections to one file, as two running copies of the program would have.
    first.Connect(path, DatabaseKey());
    second.Connect(path, DatabaseKey());
    EXPECT_EQ(first.ADOConnectionMain.journalMode(), "wal");
    // Connect must also set synchronous to 2.
    EXPECT_EQ(first.ADOConnectionMain.scalar("PRAGMA synchronous").toInt(), 2); // FULL

    // A reader is not stopped by a writer, and each sees the other's commits.
    {
        Transaction t(first.ADOConnectionMain);
        first.ADOConnectionMain.exec("INSERT INTO InMoney (EnterName) VALUES ('一')");
        // The insert is not committed yet, so the second connection sees no rows, and its read is
        // not blocked by the open write transaction.
        EXPECT_EQ(second.ADOConnectionMain.scalar("SELECT count(*) FROM InMoney").toInt(), 0);
        t.commit();
    }
    second.ADOConnectionMain.exec("INSERT INTO InMoney (EnterName) VALUES ('二')");
    // first sees both its own row and the second's.
    EXPECT_EQ(first.ADOConnectionMain.scalar("SELECT count(*) FROM InMoney").toInt(), 2);

    first.ADOConnectionMain.close();
    second.ADOConnectionMain.close();
    // Closing the last connection removes both log files, and every row ends up in the book
    // itself.
    EXPECT_FALSE(QFile::exists(path + "-wal"));
    EXPECT_FALSE(QFile::exists(path + "-shm"));
    EXPECT_EQ(giftNames(path), (QStringList{"一", "二"}));
}

// Damage where the start does not look (the gifts' last pages, far from the
// catalogue): the book opens and the login shows; the page check after the
// login refuses it as the start refuses a damaged file, and from that moment
// nothing reaches the file or its log, while what was stored before the
// refusal stays in the log. A sound book gets the check's text.
TEST_F(StartCheckTest, PagesTheStartDoesNotReadAreCheckedAfterTheLoginAndADamagedBookIsRefused)
{
    const QString path = DatabasePath();
    auto book = [&] {
        QFile::remove(path);
        MakeDatabase(path);
        Database d;
        d.open(path, DatabaseKey());
        Transaction t(d);
        for (int i = 0; i < 300; ++i)
            d.exec("INSERT INTO InMoney (EnterName, InMoney, InNote) VALUES (?, ?, ?)",
                   {QStringLiteral("客人%1").arg(i), i, QString(40, QChar(u'注'))});
        t.commit();
        return d.scalar("PRAGMA page_size").toInt();
    };
    // Offset of the last page's first byte: the file size minus one page.
    auto lastPage = [&](int size) { return QFileInfo(path).size() - size; };
    auto patch = [&](qint64 offset, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(offset));
        f.write(bytes);
    };
    auto flipBit = [&](qint64 offset) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(offset));
        char c = 0;
        f.getChar(&c);
        f.seek(offset);
        f.putChar(char(c ^ 0x10));
    };
    struct {
        const char *what;
        std::function<void()> make;
        // rc is the result RunTallyhouse must return and status the check text expected on the
        // main window. The flipped bit lies in the middle of the page three pages before the last:
        // lastPage(size) - 3 * size + size / 2.
        int rc;
        QString status;
    } cases[] = {
        {"sound", [&] { book(); }, 0, BookPageCheck::SoundText},
        {"the last page zeroed", [&] { const int size = book(); patch(lastPage(size), QByteArray(size, '\0')); }, 1,
         BookPageCheck::DamagedText},
        {"a bit flipped three pages before the end",
         [&] { const int size = book(); flipBit(lastPage(size) - 3 * size + size / 2); }, 1, BookPageCheck::DamagedText},
    };
    for (const auto &c : cases) {
        c.make();
        const bool damaged = c.rc != 0;
        {
            // What the start reads passes; the page check, and the full start
            // check that a restore, an upgrade and hbtool keep, do not.
            Database d;
            d.open(path, DatabaseKey(), Database::Journal::ReadOnly);
            // With PageCheck::Later the start check leaves these pages to the later check, so
            // every case passes here.
            ASSERT_EQ(StartCheckProblems(d, PageCheck::Later), QStringList()) << c.what;
            EXPECT_EQ(StartCheckProblems(d).isEmpty(), !damaged) << c.what;
            EXPECT_EQ(BookPageCheck::Problems(path, DatabaseKey()).isEmpty(), !damaged) << c.what;
        }
        const QByteArray before = FileHash(path);

        bool loginShown = false;
        QString status;
        bool writeRefused = false;
        QByteArray fileAtRefusal, logAtRefusal;
        recorder.clear();
        // Runs when the refusal message shows. It records the check text and both hashes at that
        // moment, and whether a write on the main connection is then refused.
        recorder.onShow = [&](const MessageRequest &) {
            status = frmInOutMain()->findChild<QLabel *>("spCheck")->text();
            fileAtRefusal = FileHash(path);
            logAtRefusal = FileHash(path + "-wal");
            try {
                MainDb().exec("INSERT INTO InMoney (EnterName, InMoney) VALUES ('后来', 1)");
            } catch (const DbError &) {
                writeRefused = true;
            }
        };
        // The user logs in; a sound book's check ends the run once it shows.
        QTimer user;
        // Every 5 ms it presses login once the dialog is modal and stores an Operator row right
        // after. For a sound book it waits until the main window's check text reads SoundText,
        // then ends the run with 0.
        user.setInterval(5);
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == "frmUserLogin") {
                loginShown = true;
                modal->findChild<QPushButton *>("btnLogin")->click();
                // Stored after the login, before the check has ended.
                MainDb().exec("INSERT INTO Operator (UserName, UserPw) VALUES ('早到', '')");
            } else if (MainWindow *main = frmInOutMain(); main && !damaged) {
                const QString text = main->findChild<QLabel *>("spCheck")->text();
                if (text == BookPageCheck::SoundText) {
                    status = text;
                    QCoreApplication::exit(0);
                }
            }
        });
        user.start();
        // bound ends the run with 99 after 60 s, so a case that never finishes fails on the return
        // value instead of hanging.
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        bound.start(60000);

        EXPECT_EQ(RunTallyhouse(*qApp), c.rc) << c.what;
        user.stop();
        bound.stop();
        // Cleared because onShow captures locals of this loop pass by reference.
        recorder.onShow = nullptr;

        EXPECT_TRUE(loginShown) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        if (damaged) {
            // For a damaged book, the main file is unchanged and the log gained nothing after the
            // refusal.
            EXPECT_EQ(FileHash(path), before) << c.what;
            EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("数据库连接失败！")}) << c.what;
            EXPECT_TRUE(writeRefused) << c.what;
            EXPECT_EQ(fileAtRefusal, before) << c.what;
            EXPECT_EQ(FileHash(path + "-wal"), logAtRefusal) << c.what;
        } else {
            // A sound book, closed at the end of the run, leaves no log and shows no message.
            EXPECT_FALSE(QFile::exists(path + "-wal")) << c.what;
            EXPECT_EQ(recorder.texts(), QStringList()) << c.what;
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << c.what << " " << w->metaObject()->className();
        Database after;
        after.open(path, DatabaseKey(), Database::Journal::ReadOnly);
        // In every case the row stored after the login is found; for a damaged book it can only
        // come from the log, since the main file's bytes did not change.
        EXPECT_EQ(after.scalar("SELECT count(*) FROM Operator WHERE UserName = '早到'").toInt(), 1) << c.what;
    }
}
