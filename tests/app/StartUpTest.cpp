/*
 * Tests the program's start-up and the hbtool command-line companion, with every file kept in a
 * temporary data folder. RunTallyhouse is called in-process, with messages and password prompts
 * caught by the recorder and by PasswordAnswers. hbtool runs as a child process through QProcess;
 * its exit code, trimmed standard output and trimmed standard error are checked against the
 * in-process cipher functions and against the expected refusals. The database key and the book
 * password reach the tool through HEARTHBOOK_DB_KEY, HEARTHBOOK_DB_PASSWORD, HEARTHBOOK_HOME,
 * `--password-file` or standard input. The tests compare SHA-256 hashes and file lists taken
 * before and after a run to show that a file was left untouched.
 */
#include "TestSupport.h"
#include "core/settings/AppPaths.h"
#include "core/security/Ciphers.h"
#include "core/settings/Settings.h"
#include "app/StartUp.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>

namespace {

// A SHA-256 digest of the whole file, compared before and after a run to prove the bytes did not
// change.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// What one hbtool run gave back: the exit code and the trimmed standard output and error.
struct ToolResult
{
    int code;
    QString out, err;
};

// Runs hbtool from the program's folder with the current environment; a non-empty dbKey is passed
// as HEARTHBOOK_DB_KEY. A run is given at most 30 seconds to finish.
ToolResult hbtool(const QStringList &args, const QByteArray &dbKey = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!dbKey.isEmpty())
        env.insert("HEARTHBOOK_DB_KEY", QString::fromUtf8(dbKey));
    p.setProcessEnvironment(env);
    p.start(QDir(ProgramFolder()).filePath("hbtool"), args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(p.readAllStandardError()).trimmed()};
}

} // namespace

class StartUpTest : public ::testing::Test
{
protected:
    // Each test gets its own empty data folder, so DatabasePath() names a file that does not exist
    // yet.
    void SetUp() override { SetDataFolderOverride(dir.path()); }
    void TearDown() override { SetDataFolderOverride(QString()); }
    QTemporaryDir dir;
    MessageRecorder recorder;
};

TEST_F(StartUpTest, UnusableDatabaseGivesOneMessageAndLeavesTheFile)
{
    const QString path = DatabasePath();
    // Three kinds of unusable database: no file, 4096 bytes of one letter repeated, and a real
    // database made with a different key.
    struct { const char *what; std::function<void()> make; } cases[] = {
        {"missing", [] {}},
        {"not a database", [&] { QFile f(path); f.open(QIODevice::WriteOnly); f.write(QByteArray(4096, 'z')); }},
        {"wrong key", [&] {
             Database d;
             d.create(path, "some other key");
             d.exec("CREATE TABLE t (x INTEGER)");
         }},
    };
    for (const auto &c : cases) {
        // Removed first so that each case starts from nothing, whatever the previous case left.
        QFile::remove(path);
        c.make();
        const bool existed = QFile::exists(path);
        const QByteArray before = existed ? fileHash(path) : QByteArray();
        recorder.messages.clear();
        // Start-up must end with code 1 after showing exactly one connection-failure notice with
        // the system caption, and must leave the file's existence and bytes exactly as they were.
        EXPECT_EQ(RunTallyhouse(*qApp), 1) << c.what;
        EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("数据库连接失败！")}) << c.what;
        EXPECT_EQ(recorder.messages.value(0).caption, QStringLiteral("系统提示"));
        EXPECT_EQ(QFile::exists(path), existed) << c.what;
        if (existed) {
            EXPECT_EQ(fileHash(path), before) << c.what;
        }
    }
}

TEST_F(StartUpTest, HbtoolCiphersAndDatabaseCommands)
{
    // The tool's DES output must match the in-process DesEncryptHex with the same key and text,
    // and decrypting it must give the text back.
    const ToolResult des = hbtool({"des-encrypt", "qorn071", QStringLiteral("密码")});
    EXPECT_EQ(des.code, 0);
    EXPECT_EQ(des.out, DesEncryptHex(QStringLiteral("密码"), "qorn071"));
    EXPECT_EQ(hbtool({"des-decrypt", "qorn071", des.out}).out, QStringLiteral("密码"));
    const ToolResult aes = hbtool({"aes-encrypt", "k", "abc"});
    EXPECT_EQ(aes.out, AesEncryptText("abc", "k"));
    EXPECT_EQ(hbtool({"aes-decrypt", "k", aes.out}).out, "abc");

    const ToolResult bad = hbtool({"des-decrypt", "k", "zz"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.err, "Error: not a Hex String");
    EXPECT_EQ(bad.out, "");
    // Valid hex that is too short to decrypt is told apart from text that is not hex at all.
    const ToolResult size = hbtool({"aes-decrypt", "k", "0300000041"});
    EXPECT_EQ(size.code, 1);
    EXPECT_EQ(size.err, "Invalid buffer size for decryption");

    const QString path = dir.filePath("new.dll");
    EXPECT_EQ(hbtool({"init-db", path}, "tool-key").code, 0);
    // A second init-db on an existing file fails with 1 and does not overwrite it.
    EXPECT_EQ(hbtool({"init-db", path}, "tool-key").code, 1); // never overwrites
    const ToolResult ok = hbtool({"check-db", path}, "tool-key");
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.out, "ok");
    EXPECT_EQ(hbtool({"check-db", path}, "wrong-key").code, 1);
    {
        Database d;
        d.open(path, "tool-key");
        // Renaming one table is enough for check-db to report it as missing and exit with 1.
        d.exec("ALTER TABLE TelNote RENAME TO Other");
    }
    const ToolResult missing = hbtool({"check-db", path}, "tool-key");
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.contains("missing: TelNote")) << missing.out.toStdString();
}

TEST_F(StartUpTest, HbtoolsMessagesEndTheirLines)
{
    // Refusals of every kind: usage, an unknown command, bad input, a missing file.
    const QList<QStringList> cases = {
        {},
        {"nosuch"},
        {"agenda"},
        {"agenda", dir.filePath("none.dll"), "2024-01-02", "2024-01-01"},
        {"lunar", "2024-02-10", "2024-02-09"},
        {"des-decrypt", "k", "zz"},
        {"check-db", dir.filePath("none.dll")},
        {"balance", dir.filePath("none.dll")},
        {"restore", dir.filePath("none.dat"), dir.filePath("none.dll")},
    };
    for (const QStringList &args : cases) {
        QProcess p;
        p.start(QDir(ProgramFolder()).filePath("hbtool"), args);
        ASSERT_TRUE(p.waitForFinished(30000));
        const QByteArray err = p.readAllStandardError();
        EXPECT_NE(p.exitCode(), 0) << args.join(' ').toStdString();
        EXPECT_FALSE(err.isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(err.endsWith('\n')) << args.join(' ').toStdString() << ": " << err.toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty()) << args.join(' ').toStdString();
    }
}

TEST_F(StartUpTest, HbtoolRefusesMalformedInputAndRanges)
{
    // Real cipher texts are built in-process so that the cases below can damage them in known
    // ways.
    const QString des = DesEncryptHex(QStringLiteral("household2024"), "qorn071");
    const QString aes = AesEncryptText("abc", "k");
    struct Case
    {
        QStringList args;
        int code;
        // Only the first line is compared, so further detail lines on standard error are allowed.
        QString err; // the first line of stderr
        QString out;
    };
    const Case cases[] = {
        {{"des-decrypt", "qorn071", des}, 0, "", "household2024"},
        {{"des-decrypt", "qorn071", des + "a"}, 1, "Error: not a Hex String", ""},
        {{"des-decrypt", "qorn071", des.left(des.size() - 2)}, 1, "Invalid buffer size for decryption", ""},
        {{"des-decrypt", "qorn072", des}, 1, "Wrong key or damaged cipher text", ""},
        {{"des-decrypt", "qorn071"}, 2, "usage: hbtool des-decrypt KEY HEX", ""},
        {{"aes-decrypt", "k", aes + "0"}, 1, "Error: not a Hex String", ""},
        {{"aes-decrypt", "k", aes.left(aes.size() - 2)}, 1, "Invalid buffer size for decryption", ""},
        {{"aes-decrypt", "k", "20000000" + aes.mid(8)}, 1, "Invalid length field for decryption", ""},
        {{"aes-decrypt", "other", aes}, 1, "Wrong key or damaged cipher text", ""},
        {{"aes-decrypt", "k"}, 2, "usage: hbtool aes-decrypt KEY HEX", ""},
        {{"aes-encrypt", "k"}, 2, "usage: hbtool aes-encrypt KEY TEXT", ""},
        {{"init-db", ""}, 1, "init-db: no file name given", ""},
        {{"lunar", "2024-02-10", "2024-02-09"}, 1, "hbtool lunar: 2024-02-10 is after 2024-02-09", ""},
        {{"lunar", "1900-01-30", "1900-02-01"}, 1, "hbtool lunar: the calendar covers 1900-01-31 to 2101-01-28 only", ""},
        {{"lunar", "2101-01-28", "2101-01-29"}, 1, "hbtool lunar: the calendar covers 1900-01-31 to 2101-01-28 only", ""},
        {{"lunar", "1700-01-01", "1700-01-01"}, 1, "hbtool lunar: the calendar covers 1900-01-31 to 2101-01-28 only", ""},
        {{"lunar", "2101-01-28", "2101-01-28"}, 0, "", "2101-01-28|2100|12|29|-|庚申|己丑|乙亥"},
    };
    for (const Case &c : cases) {
        const ToolResult r = hbtool(c.args);
        const QString what = c.args.join(' ');
        EXPECT_EQ(r.code, c.code) << what.toStdString();
        EXPECT_EQ(r.err.section('\n', 0, 0), c.err) << what.toStdString();
        EXPECT_EQ(r.out, c.out) << what.toStdString();
    }
    // The whole range runs.
    const ToolResult all = hbtool({"lunar", "1900-01-31", "2101-01-28"});
    EXPECT_EQ(all.code, 0);
    // One line per day, both ends included, so the line count is the number of days between the
    // dates plus one.
    EXPECT_EQ(all.out.count('\n') + 1, QDate(1900, 1, 31).daysTo(QDate(2101, 1, 28)) + 1);
}

#include "core/db/BookKey.h"
#include "core/platform/PasswordPrompt.h"

namespace {

// Installs itself as the global password prompt for its lifetime. It records every request and
// answers from the `answers` queue, and reports a cancel once the queue is empty.
class PasswordAnswers : public PasswordPromptHandler
{
public:
    PasswordAnswers() { SetPasswordPromptHandler(this); }
    ~PasswordAnswers() override { SetPasswordPromptHandler(nullptr); }
    bool ask(QWidget *, const PasswordRequest &request, QString *password) override
    {
        asked << request;
        if (answers.isEmpty())
            return false;
        *password = answers.takeFirst();
        return true;
    }
    QList<PasswordRequest> asked;
    QStringList answers;
};

} // namespace

// A book with a password asks for it before anything else; wrong answers are
// asked again, and giving up ends the program with the file untouched.
TEST_F(StartUpTest, ABookWithAPasswordAsksForItAgainUntilGivenUpAndTouchesNothing)
{
    // Sets BookKey's cost for this test; the empty value at the end puts the default back.
    BookKey::SetCostForTest({1, 1});
    const QString path = DatabasePath();
    MakeDatabase(path);
    {
        Database d;
        d.open(path, DatabaseKey());
        // The book is exported to a second file under a key derived from the password "right", and
        // that file then replaces the original.
        d.exportTo(path + QStringLiteral(".new"), BookKey::NewKey(QStringLiteral("right")));
    }
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".new"), path));
    const QByteArray before = fileHash(path);
    // Hidden files are listed too, so the check also catches any temporary or lock file the run
    // leaves behind.
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

    PasswordAnswers answers;
    // "Right" differs from "right" in case, so both queued answers are wrong; the third prompt
    // finds the queue empty and cancels.
    answers.answers = {QStringLiteral("wrong"), QStringLiteral("Right")};
    qputenv("HEARTHBOOK_DB_PASSWORD", "also wrong");
    // Giving up at the password prompt ends the program with code 0 and no message box.
    EXPECT_EQ(RunTallyhouse(*qApp), 0);
    qunsetenv("HEARTHBOOK_DB_PASSWORD");
    // The environment's password was tried first, then two answers, then cancel.
    ASSERT_EQ(answers.asked.size(), 3);
    EXPECT_EQ(answers.asked[0].caption, BookPasswordCaption);
    EXPECT_FALSE(answers.asked[0].twice);
    // Every prompt, the first one included, carries the wrong-password error, because the
    // environment's password had already failed before the first prompt.
    for (const PasswordRequest &r : answers.asked)
        EXPECT_TRUE(r.error.startsWith(BookKey::WrongPassword));
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(fileHash(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    BookKey::SetCostForTest({});
}

// Every hbtool command that opens a book takes its password from the password
// file or the environment; without the right one it says so and ends with 1.
TEST_F(StartUpTest, HbtoolCommandsOpenABookWithAPasswordOnlyWithIt)
{
    const QString book = dir.filePath(QStringLiteral("pw.dll"));
    // init-db here gets no HEARTHBOOK_DB_KEY; the book still opens in the later runs, which pass
    // none either.
    ASSERT_EQ(hbtool({"init-db", book}).code, 0);
    // Runs hbtool with HEARTHBOOK_HOME at the temporary folder. HEARTHBOOK_DB_PASSWORD is set only
    // when envPassword is not null, so a null value means no password at all. Input is written to
    // the tool's stdin, and the channel is closed so that a read ends.
    auto run = [&](const QStringList &args, const QByteArray &envPassword, const QByteArray &input = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HEARTHBOOK_HOME", dir.path());
        if (!envPassword.isNull())
            env.insert("HEARTHBOOK_DB_PASSWORD", QString::fromUtf8(envPassword));
        p.setProcessEnvironment(env);
        p.start(QDir(ProgramFolder()).filePath("hbtool"), args);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(60000);
        return ToolResult{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                          QString::fromUtf8(p.readAllStandardError()).trimmed()};
    };
    // set-password reads the new password from the first line of standard input.
    ASSERT_EQ(run({"set-password", book}, {}, "密码 one\n").code, 0);
    const QString file = dir.filePath(QStringLiteral("pw.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("密码 one\n");
    f.close();
    const QList<QStringList> commands = {{"check-db", book},  {"balance", book},           {"debts", book, "0"},
                                         {"backups", book},   {"search", book, "received"}, {"agenda", book, "2026-01-01", "2026-01-02"},
                                         {"upgrade", book},   {"backup", book, dir.filePath("copy.dat")}};
    for (const QStringList &args : commands) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // Both a missing password and one that differs only in case must be refused with the
        // wrong-password text.
        for (const QByteArray &wrong : {QByteArray(), QByteArray("密码 One")}) {
            const ToolResult r = run(args, wrong);
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(r.err.contains(QStringLiteral("数据库密码不正确"))) << r.err.toStdString();
        }
        // `--password-file` comes before the command name and takes the password from the file's
        // first line.
        EXPECT_EQ(run(QStringList{"--password-file", file} + args, {}).code, 0);
        EXPECT_EQ(run(args, "密码 one").code, 0);
        // Removed so that the next round's backup command writes to a path that does not exist
        // yet.
        QFile::remove(dir.filePath("copy.dat"));
    }
    // An empty line removes the password again.
    EXPECT_EQ(run({"set-password", book}, "密码 one", "\n").code, 0);
    // After the password is removed, the book opens with no password given.
    EXPECT_EQ(run({"check-db", book}, {}).code, 0);
}
