/*
 * Tests the settings, input-method, user-folder, about and database-upgrade dialogs against the
 * qorn.ini settings file, a fake or real desktop platform layer and old or small-page database
 * files. Each dialog is built, inspected through its public widgets, driven by calling its button
 * handlers directly, and judged by what lands in the settings, the autostart folder or the open
 * database. Messages and yes/no questions go through the fixture's recorder, whose queued answers
 * steer the upgrade's two confirmations. The fixture points XDG_CONFIG_HOME at a folder under the
 * test data path, so autostart entries and user-dirs.dirs are written there. It puts the old value
 * back afterwards, or unsets it if there was none.
 */
#include "OldDatabase.h"
#include "TestSupport.h"
#include "app/AboutDialog.h"
#include "app/MainWindow.h"
#include "core/widgets/WindowHost.h"
#include "core/platform/InputMethodPolicy.h"
#include "app/MainCommands.h"
#include "app/SettingsDialog.h"
#include "app/InputMethodDialog.h"
#include "app/SystemFoldersDialog.h"
#include "core/settings/Settings.h"
#include "app/DatabaseUpgradeDialog.h"
#include "core/db/Schema.h"
#include "core/platform/Autostart.h"
#include "core/platform/InputMethod.h"
#include "core/platform/UserFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <sqlite3.h>

namespace {

// Gives the whole file decoded as UTF-8, or an empty string when the file cannot be opened, so a
// missing autostart entry simply fails the `contains` checks.
QString ReadText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// Every test runs with a private XDG_CONFIG_HOME: nothing reaches the real
// user's autostart entries or folders.
class SettingsDialogsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Saved before it is overwritten; a null array means the variable was unset, which
        // TearDown tells apart from an empty value.
        oldConfig = qgetenv("XDG_CONFIG_HOME");
        config = dataPath("config");
        // The folder must exist before XDG_CONFIG_HOME names it, so the autostart and user-dirs
        // code find a real directory.
        QDir().mkpath(config);
        qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    }
    void TearDown() override
    {
        // Put back before DbTest::TearDown, so the change never outlives this test, even if the
        // base teardown removes the data folder.
        if (oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig);
        DbTest::TearDown();
    }
    // What qorn.ini holds for a switch: -1 for nothing, else 1 (on) or 0.
    int ini(Settings::Key key) { return !AppConfig().contains(key) ? -1 : AppConfig().isOn(key) ? 1 : 0; }

    // The variable's value before SetUp changed it, or null if it was unset.
    QByteArray oldConfig;
    // The private configuration folder; the autostart entry and user-dirs.dirs end up below it.
    QString config;
};

TEST_F(SettingsDialogsTest, SystemParametersShowAndWriteTheirKeys)
{
    // Half-hour announcements start on, so the dialog must show cbBd checked.
    AppConfig().setOn(Settings::AnnounceHalfHour, true);
    // Written straight into the ini file under its raw key: a stored 2 must leave cbRLHint
    // unchecked, and pressing OK must then write it back as 0.
    QSettings(AppConfig().path(), QSettings::IniFormat).setValue("SysSet/RLHint", 2); // only 1 is on
    {
        SettingsDialog dlg;
        EXPECT_EQ(dlg.windowTitle(), "设置系统参数");
        EXPECT_FALSE(dlg.cbZd->isChecked());
        EXPECT_TRUE(dlg.cbBd->isChecked());
        EXPECT_FALSE(dlg.cbRLHint->isChecked());
        EXPECT_FALSE(dlg.cbAutoRun->isChecked());
        dlg.cbZd->setChecked(true);
        // The first dialog is destroyed at the end of the block before the second one is built, so
        // the second one reads the settings afresh.
        dlg.btnExit->click();
        EXPECT_EQ(ini(Settings::AnnounceHour), -1); // "退出" writes nothing
    }
    SettingsDialog dlg;
    dlg.cbZd->setChecked(true);
    dlg.cbBd->setChecked(false);
    dlg.cbSd->setChecked(true);
    // OK writes every switch, including those left alone: LunarHints and AutoRun come back as 0,
    // not -1.
    dlg.btnOkClick();
    EXPECT_EQ(ini(Settings::AnnounceHour), 1);
    EXPECT_EQ(ini(Settings::AnnounceHalfHour), 0);
    EXPECT_EQ(ini(Settings::AnnounceQuarter), 1);
    EXPECT_EQ(ini(Settings::LunarHints), 0);
    EXPECT_EQ(ini(Settings::AutoRun), 0);
    // Turning autostart off when it is already off gives no message.
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(SettingsDialogsTest, AutoRunKeepsAnEntryForTheCurrentProgram)
{
    // The entry lives under the private XDG_CONFIG_HOME set in SetUp, in the autostart folder
    // named by the XDG autostart convention.
    const QString entry = config + "/autostart/org.hearthbook.Tallyhouse.desktop";
    EXPECT_EQ(AutostartEntryPath(), entry);
    // Each call builds a new dialog, so every apply also checks that the dialog reads its starting
    // state without trouble; programPath replaces the executable path that would otherwise be
    // written.
    const auto apply = [](bool on, const QString &program) {
        SettingsDialog dlg;
        dlg.programPath = program;
        dlg.cbAutoRun->setChecked(on);
        dlg.btnOkClick();
    };

    apply(true, "/opt/old place/tallyhouse");
    // A program moved since: the entry follows it. Characters of the path are
    // escaped, so it stays one argument that nothing expands.
    apply(true, "/opt/my \"books\"/$HOME/100%/tallyhouse");
    const QString text = ReadText(entry);
    // The path is quoted as a whole. `"` and `$` get a backslash, and the desktop file's string
    // escaping doubles that backslash. `%` is doubled so that it is not read as a field code.
    // Spaces stay as they are inside the quotes.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/my \\\\\"books\\\\\"/\\\\$HOME/100%%/tallyhouse\"\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("old place"));
    EXPECT_EQ(ini(Settings::AutoRun), 1);
    // A new dialog ticks the box again from the stored setting.
    EXPECT_TRUE(SettingsDialog().cbAutoRun->isChecked());

    apply(false, "/opt/x/tallyhouse");
    // Turning autorun off deletes the entry file itself, not just its contents.
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(SettingsDialog().cbAutoRun->isChecked());
    apply(false, "/opt/x/tallyhouse"); // nothing to remove: no message
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(SettingsDialogsTest, AutoRunFailureIsReportedAndTheKeyStillWritten)
{
    // An empty regular file takes the name of the autostart folder, so the folder cannot be
    // created and writing the entry fails.
    QFile blocker(config + "/autostart"); // a file where the folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsDialog dlg;
    dlg.cbAutoRun->setChecked(true);
    dlg.btnOkClick();
    // Exactly one message: the failure is reported once, and no success notice follows it.
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.last().startsWith("自动运行设置失败！")) << recorder.last().toStdString();
    // The switch is still stored as on, even though no entry could be written.
    EXPECT_EQ(ini(Settings::AutoRun), 1);
}

TEST_F(SettingsDialogsTest, InputMethodListAndSave)
{
    FakeInputMethod im;
    im.names = {"pinyin", "rime"};
    // Installs the fake as the program-wide input method. It is cleared again at the end of the
    // test because `im` lives on the stack.
    SetAppInputMethod(&im);
    // The stored name must be one of the fake's names, so the combo box can select it on opening.
    AppConfig().setText(Settings::InputMethodName, "rime");
    // Name fields read the setting as they are entered.
    QLineEdit nameField;
    // Turns on the focus-in hook for this field; the lambda below clears the fake's log, sends a
    // tab-focus event and returns the names that were switched to.
    SetImeOnEnter(&nameField, true);
    const auto enterNameField = [&] {
        im.activated.clear();
        QFocusEvent enter(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&nameField, &enter);
        return im.activated;
    };
    // Before the dialog runs, entering the field switches to the stored "rime".
    EXPECT_EQ(enterNameField(), QStringList{"rime"});
    {
        InputMethodDialog dlg;
        EXPECT_EQ(dlg.windowTitle(), "设置系统默认输入法");
        QStringList items;
        for (int i = 0; i < dlg.cbIme->count(); ++i)
            items << dlg.cbIme->itemText(i);
        // The list starts with an empty entry, which stands for choosing no input method, followed
        // by the fake's names in their order.
        EXPECT_EQ(items, (QStringList{"", "pinyin", "rime"}));
        EXPECT_EQ(dlg.cbIme->currentText(), "rime");
        EXPECT_FALSE(dlg.cbIme->isEditable());
        // Index 0 is the empty entry, so saving stores an empty name. The key is then present, not
        // missing.
        dlg.cbIme->setCurrentIndex(0);
        dlg.btnSaveClick();
    }
    // Read after the block, when the dialog has been destroyed; the notice was recorded by the
    // save itself.
    EXPECT_EQ(recorder.last(), "保存成功！");
    EXPECT_TRUE(AppConfig().contains(Settings::InputMethodName));
    EXPECT_EQ(AppConfig().text(Settings::InputMethodName), "");
    // The name field picks up the new empty setting at once, with no restart, and activates
    // nothing.
    EXPECT_TRUE(enterNameField().isEmpty()) << "the running program switches to nothing now";
    SetAppInputMethod(nullptr);
}

TEST_F(SettingsDialogsTest, UserFoldersDialog)
{
    // A fake folder layer whose desktop and documents paths, change counter and fail switch the
    // test reads and sets.
    FakeUserFolders folders;
    SetAppUserFolders(&folders);
    // Answers file dialogs from its `answers` queue and logs each request in `asked`. With the
    // queue empty, a request is answered as cancelled.
    FileDialogRecorder picker;

    SystemFoldersDialog dlg;
    EXPECT_EQ(dlg.windowTitle(), "设置系统路径");
    // Groups are indexed: 0 is the desktop, 1 the documents; 2 and 3 are shown disabled.
    auto &desk = dlg.group(0);
    auto &docs = dlg.group(1);
    EXPECT_EQ(desk.oldPath->text(), "/home/user/Desktop");
    EXPECT_EQ(docs.oldPath->text(), "/home/user/Documents");
    // Favourites and send-to have no folder here.
    EXPECT_FALSE(dlg.group(2).box->isEnabled());
    EXPECT_FALSE(dlg.group(3).box->isEnabled());
    // A group's new-path field can be edited only while its check box is ticked.
    EXPECT_TRUE(desk.newPath->isReadOnly());
    desk.check->setChecked(true);
    EXPECT_FALSE(desk.newPath->isReadOnly());

    // Nothing checked does nothing; an empty new path stops at its group.
    desk.check->setChecked(false);
    dlg.modify();
    EXPECT_TRUE(recorder.messages.isEmpty());
    docs.check->setChecked(true);
    // Blanks only: modify treats this as no path and names the documents group in its message.
    docs.newPath->setText("   ");
    dlg.modify();
    EXPECT_EQ(recorder.last(), "请输入或选择我的文档的新路径...");
    // The empty path stops the whole run before any folder is changed.
    EXPECT_EQ(folders.changes, 0);

    picker.answers = {"/data/docs"};
    dlg.browseClick(1);
    ASSERT_EQ(picker.asked.size(), 1);
    EXPECT_EQ(picker.asked[0].caption, "我的文档新路径选择");
    EXPECT_EQ(picker.asked[0].kind, FileDialogRequest::Kind::Folder);
    EXPECT_EQ(docs.newPath->text(), "/data/docs");
    // The picker's queue is empty now, so this request counts as cancelled and the field keeps its
    // text.
    dlg.browseClick(1); // cancelled: the text stays
    EXPECT_EQ(docs.newPath->text(), "/data/docs");

    dlg.modify();
    EXPECT_EQ(recorder.last(), "修改成功!重新登录桌面后生效...");
    // The texts speak of the user's folders, not of Windows drives or restarting the computer.
    const QString note = dlg.findChild<QLabel *>("lblNote")->text();
    for (const char *gone : {"C盘", "D盘", "重启电脑"})
        EXPECT_FALSE(note.contains(QString::fromUtf8(gone)) || recorder.last().contains(QString::fromUtf8(gone))) << gone;
    EXPECT_TRUE(note.contains("文件夹"));
    EXPECT_EQ(folders.documents, "/data/docs");
    EXPECT_EQ(folders.desktop, "/home/user/Desktop");
    // After a successful change, the group's current-path label shows the new folder.
    EXPECT_EQ(docs.oldPath->text(), "/data/docs");
    // A result of 0 shows modify did not accept or reject the dialog, so several changes can be
    // made in a row.
    EXPECT_EQ(dlg.result(), 0); // stays open

    // The fake now refuses every change; modify reports it with a message starting with 修改失败!.
    folders.fail = true;
    dlg.modify();
    EXPECT_TRUE(recorder.last().startsWith("修改失败!"));

    SetAppUserFolders(nullptr);
}

// The real folders: written by xdg-user-dirs-update into the private
// XDG_CONFIG_HOME, read back from there.
TEST_F(SettingsDialogsTest, XdgUserFoldersUnderPrivateConfig)
{
    // The test needs the real tool on the PATH and is skipped when it is not found.
    if (QStandardPaths::findExecutable("xdg-user-dirs-update").isEmpty())
        GTEST_SKIP() << "xdg-user-dirs-update is not installed";
    XdgUserFolders folders;
    const QString desk = dataPath("my desk");
    QString error;
    // The folder does not exist yet: setPath must create it and record it in user-dirs.dirs under
    // the private config folder.
    ASSERT_TRUE(folders.setPath(UserFolder::Desktop, desk, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(desk).isDir());
    EXPECT_TRUE(ReadText(config + "/user-dirs.dirs").contains("XDG_DESKTOP_DIR=")) << ReadText(config + "/user-dirs.dirs").toStdString();
    EXPECT_EQ(folders.path(UserFolder::Desktop), desk);
    // A relative path is refused, and error is filled in.
    EXPECT_FALSE(folders.setPath(UserFolder::Documents, "relative/docs", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(SettingsDialogsTest, AboutBox)
{
    AboutDialog dlg;
    EXPECT_EQ(dlg.windowTitle(), "关于");
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), "Hearthbook(家庭理财)");
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), ProgramVersion);
    EXPECT_TRUE(dlg.findChild<QLabel *>("lblThanks")->text() == "感谢使用！");
    // Enter closes it, wherever the focus is.
    dlg.show();
    // The key goes to the dialog itself, not to a button, and must still accept it.
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(SettingsDialogsTest, MenuItemsOpenTheDialogs)
{
    // Each of these main-menu command names must exist in the table and have a run function
    // attached.
    for (const char *action : {"N74", "N16", "N35", "N8", "N46"}) {
        const MainCommand *c = FindMainCommand(action);
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->run) << action;
    }
}

TEST_F(SettingsDialogsTest, UpgradeDialogOnCurrentFile)
{
    // The fixture's database is at the program's version, so the hint says no upgrade is needed
    // and the button is disabled.
    DatabaseUpgradeDialog dlg;
    EXPECT_EQ(dlg.windowTitle(), "升级数据库");
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("lblHint"))->text(), "提示：程序版本与数据库版本一致！您不必升级数据库。");
    EXPECT_FALSE(dlg.findChild<QPushButton *>(QStringLiteral("btnUpdate"))->isEnabled());
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("lblProgramVer"))->text(), "当前程序版本：V7.1");
}

TEST_F(SettingsDialogsTest, UpgradeDialogUpgradesAnOldFile)
{
    // The fixture's own connection is closed before another file is connected in its place.
    module->ADOConnectionMain.close();
    const QString old = dataPath("old.dll");
    // An old-format file whose stored version reads V2.11.
    MakeOldDatabase(old);
    module->Connect(old, DatabaseKey());

    DatabaseUpgradeDialog dlg;
    auto *databaseVersion = dlg.findChild<QLabel *>(QStringLiteral("lblDbVer"));
    EXPECT_EQ(databaseVersion->text(), "当前数据库版本：V2.11");
    EXPECT_EQ(dlg.findChild<QLabel *>(QStringLiteral("lblHint"))->text(), "提示：程序版本与数据库版本不一致！请您升级数据库。");
    auto *upgradeWidget = dlg.findChild<QPushButton *>(QStringLiteral("btnUpdate"));
    ASSERT_TRUE(upgradeWidget->isEnabled());

    // "No" to either question changes nothing.
    for (const QList<MsgResult> &answers : {QList<MsgResult>{MsgResult::No},
                                            QList<MsgResult>{MsgResult::Yes, MsgResult::No}}) {
        recorder.answers = answers;
        dlg.upgrade();
        EXPECT_EQ(DataModule::ReadDatabaseVersion(db()), "V2.11");
    }
    // Clearing also empties the queued answers, so both questions are answered Yes by default.
    recorder.clear();
    dlg.upgrade();
    EXPECT_EQ(recorder.texts(), (QStringList{"确认要升级数据库吗？", "是否已做数据库备份？", "升级成功！"}));
    EXPECT_TRUE(MissingSchemaItems(db()).isEmpty());
    // The dialog shows the new version and stops offering the upgrade.
    EXPECT_EQ(module->DatabaseVersion, ProgramVersion);
    EXPECT_EQ(databaseVersion->text(), "当前数据库版本：V7.1");
    EXPECT_FALSE(upgradeWidget->isEnabled());
    // The upgrade leaves exactly one copy of the old file in the data folder, named after it with
    // an -before-upgrade- suffix.
    EXPECT_EQ(QDir(dir->path()).entryList({"old-before-upgrade-*"}, QDir::Files).size(), 1);
}

// A book of this version written with the small pages of older files is
// offered the upgrade, which converts it and keeps every gift.
TEST_F(SettingsDialogsTest, UpgradeDialogConvertsABookOfSmallPagesAtThisVersion)
{
    module->ADOConnectionMain.close();
    const QString path = dataPath("small-pages.dll");
    {
        // Opened with plain sqlite3 calls, so that the page size can be set before the first page
        // is written.
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  nullptr),
                  SQLITE_OK);
        const QByteArray key = DatabaseKey().toUtf8();
        // The key is applied before any statement; the later Database.open with the same key must
        // be able to read the file.
        sqlite3_key(raw, key.constData(), int(key.size()));
        // Creating and dropping a table forces the first page to be written with 1024-byte pages.
        // After that, the page size of the file cannot change without rebuilding it.
        ASSERT_EQ(sqlite3_exec(raw, "PRAGMA cipher_page_size = 1024; CREATE TABLE hb_seed (x); DROP TABLE hb_seed;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
        // The schema is written at the current program version, so the version check alone would
        // find nothing to upgrade; only the page size does.
        Database small;
        small.open(path, DatabaseKey());
        CreateSchema(small, ProgramVersion);
        // Fifty gifts of 100 to 149: 50 × 100 + (0 + … + 49) = 5000 + 1225 = 6225, the total
        // checked after the conversion.
        for (int i = 0; i < 50; ++i)
            small.exec(QStringLiteral("INSERT INTO InMoney (EnterName, InMoney) VALUES (?, ?)"),
                       {QStringLiteral("客人%1").arg(i), 100 + i});
    }
    module->Connect(path, DatabaseKey());
    ASSERT_EQ(db().pageSize(), Database::OldPageSize);
    EXPECT_TRUE(BookHasOldPages());

    DatabaseUpgradeDialog dlg;
    auto *hint = dlg.findChild<QLabel *>(QStringLiteral("lblHint"));
    auto *upgradeWidget = dlg.findChild<QPushButton *>(QStringLiteral("btnUpdate"));
    EXPECT_EQ(hint->text(), "提示：数据库文件还是旧的页面格式，升级后打开和查询更快。请您升级数据库。");
    ASSERT_TRUE(upgradeWidget->isEnabled());
    recorder.clear();
    dlg.upgrade();
    EXPECT_EQ(recorder.texts(), (QStringList{"确认要升级数据库吗？", "是否已做数据库备份？", "升级成功！"}));
    EXPECT_EQ(db().pageSize(), Database::PageSize);
    EXPECT_FALSE(BookHasOldPages());
    // The count and the sum together show that no row was lost or changed while the file was
    // rebuilt with the new page size.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) || '/' || sum(InMoney) FROM InMoney")).toString(), "50/6225");
    EXPECT_EQ(hint->text(), "提示：程序版本与数据库版本一致！您不必升级数据库。");
    EXPECT_FALSE(upgradeWidget->isEnabled());
}

TEST_F(SettingsDialogsTest, UpgradeDialogReportsFailedSteps)
{
    module->ADOConnectionMain.close();
    const QString old = dataPath("old.dll");
    MakeOldDatabase(old);
    module->Connect(old, DatabaseKey());
    // Deleting enumeration values is refused by the engine (a trigger would
    // make the upgrade refuse the whole file).
    sqlite3_set_authorizer(
        db().handle(),
        [](void *, int action, const char *table, const char *, const char *, const char *) {
            return action == SQLITE_DELETE && table && QString::fromUtf8(table) == QLatin1String("EnumValues")
                ? SQLITE_DENY
                : SQLITE_OK;
        },
        nullptr);

    DatabaseUpgradeDialog dlg;
    dlg.upgrade();
    // Both deletions of enumeration values fail and are listed in one message after the exception
    // heading.
    EXPECT_EQ(recorder.last(), "升级出现异常！\n删除收入类别失败！删除支出类别失败！");
    // A failed upgrade leaves the button enabled and the version unchanged, so the upgrade can be
    // tried again.
    EXPECT_TRUE(dlg.findChild<QPushButton *>(QStringLiteral("btnUpdate"))->isEnabled());
    EXPECT_EQ(module->DatabaseVersion, "V2.11");
}

// The running program follows at once: the announcement switches and lunar
// hints of the main window, and its upgrade button once the file is current.
TEST_F(SettingsDialogsTest, RunningMainWindowFollowsTheDialogs)
{
    module->ADOConnectionMain.close();
    const QString old = dataPath("old.dll");
    MakeOldDatabase(old);
    module->Connect(old, DatabaseKey());
    // A screen width of 1280 is set before the main window is built and reset to 0 at the end, so
    // other tests get the default.
    SetScreenWidthOverride(1280);
    auto main = std::make_unique<MainWindow>();
    main->show();
    // Lets the window finish its deferred layout before its page buttons are read.
    QTest::qWait(150);
    // An old book makes the main window show its upgrade page button.
    EXPECT_FALSE(main->pageButton("btnN46")->isHidden());

    {
        SettingsDialog dlg;
        dlg.cbSd->setChecked(true);
        dlg.cbRLHint->setChecked(true);
        dlg.btnOkClick();
    }
    // What the running program follows (the calendar and the announcements
    // themselves: RunningSettingsTest; this old book has no desktop calendar).
    EXPECT_TRUE(AppConfig().isOn(Settings::AnnounceQuarter));
    EXPECT_TRUE(AppConfig().isOn(Settings::LunarHints));
    EXPECT_FALSE(AppConfig().isOn(Settings::AnnounceHour));

    // The dialog is parented to the running main window; after a successful upgrade that window
    // hides its own upgrade button.
    DatabaseUpgradeDialog(main.get()).upgrade();
    EXPECT_EQ(recorder.last(), "升级成功！");
    EXPECT_TRUE(main->pageButton("btnN46")->isHidden());
    // The window is destroyed before the screen override is cleared.
    main.reset();
    SetScreenWidthOverride(0);
}
