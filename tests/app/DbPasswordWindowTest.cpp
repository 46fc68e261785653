/*
 * Drives the book-password command and the restore list through the MDI host fixture, with every
 * password prompt answered by PasswordRecorder from its queue of answers. The recorder installs
 * itself as the global prompt handler when the fixture is built and removes itself when the
 * fixture is destroyed, so it covers SetUp, the test body and TearDown. SetUp sets a test cost for
 * BookKey before the base fixture's SetUp runs. TearDown clears that cost only after the base
 * TearDown, then puts back the admin user and the default backup chooser, both of which the tests
 * change.
 */
#include "MdiHost.h"

#include "app/BackupCommands.h"
#include "app/RestoreListDialog.h"
#include "core/db/BackupService.h"
#include "core/db/BookKey.h"
#include "core/platform/PasswordPrompt.h"
#include "core/security/Login.h"
#include "core/settings/AppPaths.h"
#include "core/settings/Settings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace {

// Answers the password questions in turn; an empty queue cancels.
class PasswordRecorder : public PasswordPromptHandler
{
public:
    PasswordRecorder() { SetPasswordPromptHandler(this); }
    ~PasswordRecorder() override { SetPasswordPromptHandler(nullptr); }
    bool ask(QWidget *, const PasswordRequest &request, QString *password) override
    {
        // Every request is kept, cancelled ones too, so a test can count the prompts and inspect
        // their twice flag, caption and error.
        asked << request;
        // With no answer left the prompt reports Cancel: the admin's first run in the first test
        // has an empty queue, so one prompt is recorded and no password is set.
        if (answers.isEmpty())
            return false;
        *password = answers.takeFirst();
        return true;
    }
    QList<PasswordRequest> asked;
    QStringList answers;
};

class DbPasswordWindowTest : public MdiHostTest
{
protected:
    void SetUp() override
    {
        BookKey::SetCostForTest({1, 1});
        MdiHostTest::SetUp();
    }
    void TearDown() override
    {
        MdiHostTest::TearDown();
        // The first test switches to another user, and an assertion failing before it switches
        // back would leave that user for the next test.
        CurrentLogin().SetUser(QStringLiteral("1"), QStringLiteral("admin"), QString());
        // The restore test's chooser captures its locals by reference, so it must be replaced
        // before those locals go out of scope.
        SetBackupChooser([](QWidget *, const QList<BackupCopy> &) { return BackupChoice{BackupChoice::Kind::OtherFile, {}}; });
        BookKey::SetCostForTest({});
    }
    int gifts() { return db().scalar(QStringLiteral("SELECT count(*) FROM InMoney")).toInt(); }

    PasswordRecorder passwords;
    FileDialogRecorder files;
};

TEST_F(DbPasswordWindowTest, OnlyTheAdministratorSetsThePasswordTypedTwice)
{
    // A user other than admin gets the refusal message and is never prompted.
    CurrentLogin().SetUser(QStringLiteral("2"), QStringLiteral("妈妈"), QString());
    run("actDbPassword");
    EXPECT_TRUE(passwords.asked.isEmpty());
    EXPECT_EQ(recorder.last(), QStringLiteral("只有管理员（admin）才能设置数据库密码。"));
    EXPECT_FALSE(BookKey::HasPassword(DatabasePath()));

    CurrentLogin().SetUser(QStringLiteral("1"), QStringLiteral("admin"), QString());
    // Cancelled: nothing changes.
    run("actDbPassword");
    ASSERT_EQ(passwords.asked.size(), 1);
    EXPECT_TRUE(passwords.asked[0].twice);
    EXPECT_EQ(passwords.asked[0].caption, BookPasswordCaption);
    EXPECT_FALSE(BookKey::HasPassword(DatabasePath()));

    passwords.answers = {QStringLiteral("我们家")};
    run("actDbPassword");
    EXPECT_EQ(recorder.last(), QStringLiteral("数据库密码已经设置！"));
    EXPECT_TRUE(BookKey::HasPassword(DatabasePath()));
    // The book goes on working under the new key.
    db().exec(QStringLiteral("INSERT INTO InMoney (InClientName) VALUES ('之后')"));
    EXPECT_EQ(gifts(), 1);
    // The open connection now carries the key derived from the book's path and the new password.
    EXPECT_EQ(BookKey::KeyFor(DatabasePath(), QStringLiteral("我们家")), db().key());

    // Both boxes left empty remove it.
    passwords.answers = {QString()};
    run("actDbPassword");
    EXPECT_EQ(recorder.last(), QStringLiteral("数据库密码已经取消！"));
    EXPECT_FALSE(BookKey::HasPassword(DatabasePath()));
    EXPECT_EQ(gifts(), 1);
}

TEST_F(DbPasswordWindowTest, TheRestoreListOffersTheCopiesAndABackupUnderAnotherPasswordAsksForIt)
{
    const QString folder = QDir(dir->path()).filePath(QStringLiteral("backups"));
    QDir().mkpath(folder);
    AppConfig().setText(Settings::BackupFolder, folder);
    // Old password, then the backup, then the new password: the copy is keyed for "old" while the
    // book is keyed for "new".
    ASSERT_TRUE(BackupService(db(), module->FileLock).changePassword(QStringLiteral("old")).ok);
    const QString backup = QDir(folder).filePath(QStringLiteral("before.dat"));
    ASSERT_TRUE(BackupService(db(), module->FileLock).backup(backup).ok);
    ASSERT_TRUE(BackupService(db(), module->FileLock).changePassword(QStringLiteral("new")).ok);
    // The row added after the backup makes gifts() 1 now and 0 once the older copy is restored.
    db().exec(QStringLiteral("INSERT INTO InMoney (InClientName) VALUES ('之后')"));

    QList<BackupCopy> listed;
    SetBackupChooser([&](QWidget *, const QList<BackupCopy> &copies) {
        listed = copies;
        return BackupChoice{BackupChoice::Kind::Copy, backup};
    });
    // The first answer fails, so the prompt comes back carrying WrongPassword in its error; the
    // second answer opens the copy.
    passwords.answers = {QStringLiteral("wrong"), QStringLiteral("old")};
    recorder.answers = {MsgResult::Yes};
    run("N14");
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].path, QFileInfo(backup).absoluteFilePath());
    // Made under the old password: the counts cannot be read with the book's key.
    EXPECT_EQ(listed[0].gifts, -1);
    // Picking a listed copy opens no file dialog.
    EXPECT_TRUE(files.asked.isEmpty());
    ASSERT_EQ(passwords.asked.size(), 2);
    EXPECT_TRUE(passwords.asked[0].error.isEmpty());
    EXPECT_TRUE(passwords.asked[1].error.contains(BookKey::WrongPassword));
    EXPECT_EQ(recorder.last(), QStringLiteral("数据已经成功恢复！"));
    EXPECT_EQ(gifts(), 0);
    // The book kept its password.
    EXPECT_EQ(BookKey::KeyFor(DatabasePath(), QStringLiteral("new")), db().key());
}

} // namespace
