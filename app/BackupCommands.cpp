/*
 * Holds the main window's commands for manual backup, restore and database password, plus the
 * automatic daily backup. Each command builds a BackupService over the main database and
 * DataModule's file lock, then shows the BackupOutcome's message. Restore and the password change
 * first close every task window, as both replace the book's file. The automatic backups share
 * g_changesAtAutoBackup: the start records the connection's change count, and the exit compares
 * against it.
 */
#include "app/BackupCommands.h"
#include "app/DatabaseUpgradeDialog.h"

#include "core/db/AutoBackup.h"
#include "core/db/BackupService.h"
#include "app/RestoreListDialog.h"
#include "core/db/BookKey.h"
#include "core/platform/PasswordPrompt.h"
#include "core/security/Login.h"
#include "core/db/DataModule.h"
#include "app/MainWindow.h"
#include "core/settings/PrivateFiles.h"
#include "core/settings/Settings.h"
#include "core/widgets/WindowHost.h"
#include "core/db/Schema.h"
#include "core/platform/base/Clock.h"
#include "core/platform/FileDialog.h"
#include "core/platform/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <cstdio>

namespace {

BackupService Service()
{
    // Built anew for each command, from the current main connection and lock.
    return BackupService(MainDb(), DataModule1()->FileLock);
}

// Closes every task window, MDI child or top-level; false when one refused.
bool CloseTaskWindows(MainWindow &main)
{
    // MDI children close first; the child's widget is asked so its own close handling runs, with
    // the frame itself as fallback.
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
        if (!CloseTaskWindow(sub->widget() ? sub->widget() : sub))
            return false;
    // Then every other visible top-level window, leaving out the main window and open menus.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && w->isWindow() && !w->inherits("QMenu") && !CloseTaskWindow(w))
            return false;
    // True only when no MDI child is left open.
    return main.mdiArea()->subWindowList().isEmpty();
}

} // namespace

void BackupDatabase(MainWindow &main)
{
    const QString offered = BackupService::OfferedBackupName(AppClock().now());
    // The default folder is created before the save dialog opens on the configured folder, or on
    // the default one.
    MakePrivateFolder(BackupService::DefaultBackupFolder());
    const QString folder = BackupService::BackupFolderOr(AppConfig().text(Settings::BackupFolder));
    const QString file = AskSaveFileName(&main, QStringLiteral("数据备份"), folder, offered,
                                         QString::fromLatin1(BackupFileFilter));
    // A blank name means the dialog was cancelled.
    if (file.trimmed().isEmpty())
        return;
    const BackupOutcome out = Service().backup(file, &AppConfig());
    ShowNotice(&main, out.message, out.ok ? MsgIcon::Information : MsgIcon::Warning);
}

void RestoreDatabase(MainWindow &main)
{
    const QString folder = BackupService::BackupFolderOr(AppConfig().text(Settings::BackupFolder));
    // The copies of the backup folder first; any other file through the file dialog.
    const BackupChoice choice = ChooseBackup(&main, AutoBackup::List(folder, MainDb().key()));
    if (choice.kind == BackupChoice::Kind::Cancel)
        return;
    // A listed copy is restored directly; any other choice goes through the open-file dialog.
    const QString file = choice.kind == BackupChoice::Kind::Copy
                             ? choice.path
                             : AskOpenFileName(&main, QStringLiteral("数据恢复"), folder,
                                               QString::fromLatin1(BackupFileFilter));
    if (file.trimmed().isEmpty())
        return;
    if (!AskYesNo(&main, QStringLiteral("你确定要恢复这个备份数据吗？恢复后，在备份数据日期之后的数据将丢失！是否继续？")))
        return;
    // The windows read the file that is about to be replaced: they close first.
    if (!CloseTaskWindows(main)) {
        ShowNotice(&main, QStringLiteral("数据恢复失败！\n请先关闭所有已打开的窗口。"), MsgIcon::Warning);
        return;
    }
    BackupOutcome out = Service().restore(file);
    // A backup made under another password is opened with its own.
    QString error;
    // The first prompt shows no error; each wrong password prompts again with the error text.
    // Cancelling returns with nothing restored.
    while (!out.ok && out.needsPassword) {
        QString password;
        if (!PromptPassword(&main, {BookPasswordCaption, QStringLiteral("所选备份的数据库密码与现在的不同，请输入备份的密码："),
                                    error, false},
                            &password))
            return;
        out = Service().restore(file, password);
        error = BookKey::WrongPassword + QStringLiteral("，请重新输入。");
    }
    if (out.ok) {
        // The restored file may be of another version, so the version is read again and the
        // upgrade button is shown or hidden to match.
        DataModule1()->DatabaseVersion = DataModule::ReadDatabaseVersion(MainDb());
        if (QPushButton *up = main.pageButton(QStringLiteral("btnN46")))
            up->setVisible(UpgradeButtonVisible(ProgramVersion, DataModule1()->DatabaseVersion, BookHasOldPages()));
    }
    ShowNotice(&main, out.message, out.ok ? MsgIcon::Information : MsgIcon::Warning);
}

void SetDatabasePassword(MainWindow &main)
{
    // Only the login named admin may go on.
    if (CurrentLogin().UserName != QStringLiteral("admin")) {
        ShowNotice(&main, QStringLiteral("只有管理员（admin）才能设置数据库密码。"), MsgIcon::Warning);
        return;
    }
    const bool has = BookKey::HasPassword(MainDb().path());
    const QString prompt =
        has ? QStringLiteral("请输入新的数据库密码（两次都不输入则取消数据库密码）。\n请记住它：忘记了密码，数据库和它的备份都无法打开。")
            : QStringLiteral("请输入数据库密码。\n请记住它：忘记了密码，数据库和它的备份都无法打开。");
    QString password;
    if (!PromptPassword(&main, {BookPasswordCaption, prompt, QString(), true}, &password))
        return;
    // Empty when there is no password: nothing to change. Empty when there is one: the password is
    // removed.
    if (password.isEmpty() && !has)
        return;
    // The book is written anew: the windows that read it close first.
    if (!CloseTaskWindows(main)) {
        ShowNotice(&main, QStringLiteral("数据库密码没有改变！\n请先关闭所有已打开的窗口。"), MsgIcon::Warning);
        return;
    }
    const BackupOutcome out = Service().changePassword(password);
    ShowNotice(&main, out.message, out.ok ? MsgIcon::Information : MsgIcon::Warning);
}

namespace {
// The connection's count of changed rows after the day's automatic backup:
// at exit a different count means the book changed since. -1: none ran.
qint64 g_changesAtAutoBackup = -1;

AutoBackup::Outcome RunAutoBackup(bool force)
{
    const QString folder = BackupService::BackupFolderOr(AppConfig().text(Settings::BackupFolder));
    // force passes straight to AutoBackup::Run: false at the start, true at the exit.
    return AutoBackup::Run(MainDb(), DataModule1()->FileLock, folder, AppClock().today(),
                           AutoBackup::Rule(AppConfig()), force);
}
} // namespace

void AutoBackupAtStart(MainWindow &main)
{
    if (!AutoBackup::Enabled(AppConfig()))
        return;
    const AutoBackup::Outcome out = RunAutoBackup(false);
    // Recorded even after a failed run, so the exit compares against the count at the start.
    g_changesAtAutoBackup = MainDb().totalChanges();
    // Shown once; the next start tries again, as the day has no copy yet.
    if (!out.ok)
        main.statusBar()->showMessage(QStringLiteral("自动备份失败：") + out.error, 60000);
}

void AutoBackupAtExit(MainWindow &)
{
    // -1 means the automatic backup was off at the start, so the exit makes none either; an equal
    // count means nothing was written since.
    if (!AutoBackup::Enabled(AppConfig()) || g_changesAtAutoBackup < 0
        || MainDb().totalChanges() == g_changesAtAutoBackup)
        return;
    const AutoBackup::Outcome out = RunAutoBackup(true);
    // Updated so that a second call with no new changes makes no second copy.
    g_changesAtAutoBackup = MainDb().totalChanges();
    if (!out.ok)
        std::fprintf(stderr, "tallyhouse: %s\n", qPrintable(QStringLiteral("自动备份失败：") + out.error));
}

void RemindBackupAtExit(MainWindow &main)
{
    QString text;
    // None returns without asking; the other two cases only choose the text.
    switch (BackupService::ReminderAt(MainDb(), AppClock().today())) {
    case BackupReminder::None:
        return;
    case BackupReminder::Overdue:
        text = QStringLiteral("您很久没备份数据了，为了您数据库安全，请备份数据库！");
        break;
    case BackupReminder::Never:
        text = QStringLiteral("您从未备份过，请备份数据库！");
        break;
    }
    if (AskYesNo(&main, text, true))
        BackupDatabase(main);
}
