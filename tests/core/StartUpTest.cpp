/*
 * Start-up is run against a database that is missing, is not a database, or was made with another
 * key, and must show one failure message and leave the file as it was. The hbtool program is run
 * as a child process to check its DES and AES text ciphers and its init-db and check-db commands.
 * For each test the fixture points the data folder at a temporary directory, clears that override
 * afterwards, and records the messages shown.
 */
#include "TestSupport.h"
#include "core/AppPaths.h"
#include "core/Ciphers.h"
#include "core/Settings.h"
#include "core/StartUp.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>

namespace {

// The SHA-256 of the whole file lets a test prove that start-up did not rewrite it.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

struct ToolResult
{
    int code;
    QString out, err;
};

// Runs hbtool from the program folder with this process's environment. HEARTHBOOK_DB_KEY is added
// only when dbKey is non-empty. Output and errors are trimmed, so trailing newlines do not matter.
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
    void SetUp() override { SetDataFolderOverride(dir.path()); }
    void TearDown() override { SetDataFolderOverride(QString()); }
    QTemporaryDir dir;
    MessageRecorder recorder;
};

TEST_F(StartUpTest, UnusableDatabaseGivesOneMessageAndLeavesTheFile)
{
    const QString path = DatabasePath();
    // Each case builds its own file state; "missing" builds nothing.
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
        // Removing the file first stops the previous case's file from carrying over.
        QFile::remove(path);
        c.make();
        const bool existed = QFile::exists(path);
        const QByteArray before = existed ? fileHash(path) : QByteArray();
        recorder.messages.clear();
        // Every case must end with exit code 1 and exactly one message.
        EXPECT_EQ(RunTallyhouse(*qApp), 1) << c.what;
        EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("数据库连接失败！")}) << c.what;
        EXPECT_EQ(recorder.messages.value(0).caption, QStringLiteral("系统提示"));
        // Start-up must neither create the missing file nor delete one that exists.
        EXPECT_EQ(QFile::exists(path), existed) << c.what;
        if (existed) {
            EXPECT_EQ(fileHash(path), before) << c.what;
        }
    }
}

TEST_F(StartUpTest, HbtoolCiphersAndDatabaseCommands)
{
    const ToolResult des = hbtool({"des-encrypt", "qorn071", QStringLiteral("密码")});
    EXPECT_EQ(des.code, 0);
    // The tool's output must equal what the library's DesEncryptHex gives for the same text and
    // key.
    EXPECT_EQ(des.out, DesEncryptHex(QStringLiteral("密码"), "qorn071"));
    EXPECT_EQ(hbtool({"des-decrypt", "qorn071", des.out}).out, QStringLiteral("密码"));
    const ToolResult aes = hbtool({"aes-encrypt", "k", "abc"});
    EXPECT_EQ(aes.out, AesEncryptText("abc", "k"));
    EXPECT_EQ(hbtool({"aes-decrypt", "k", aes.out}).out, "abc");

    // "zz" is not hex, so the tool exits with 1, writes the error to stderr and prints nothing to
    // stdout.
    const ToolResult bad = hbtool({"des-decrypt", "k", "zz"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.err, "Error: not a Hex String");
    EXPECT_EQ(bad.out, "");
    // This input is valid hex but gives a buffer of the wrong size for AES decryption.
    const ToolResult size = hbtool({"aes-decrypt", "k", "0300000041"});
    EXPECT_EQ(size.code, 1);
    EXPECT_EQ(size.err, "Invalid buffer size for decryption");

    const QString path = dir.filePath("new.dll");
    EXPECT_EQ(hbtool({"init-db", path}, "tool-key").code, 0);
    EXPECT_EQ(hbtool({"init-db", path}, "tool-key").code, 1); // never overwrites
    const ToolResult ok = hbtool({"check-db", path}, "tool-key");
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.out, "ok");
    EXPECT_EQ(hbtool({"check-db", path}, "wrong-key").code, 1);
    {
        // The block ends this Database before check-db runs. The renamed table must then be
        // reported as missing.
        Database d;
        d.open(path, "tool-key");
        d.exec("ALTER TABLE TelNote RENAME TO Other");
    }
    const ToolResult missing = hbtool({"check-db", path}, "tool-key");
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.contains("missing: TelNote")) << missing.out.toStdString();
}
