#include "app/BackupCommands.h"

#include "core/db/BackupService.h"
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

namespace {

BackupService Service()
{
    return BackupService(MainDb(), DataModule1()->FileLock);
}

// Closes every task window, MDI child or top-level; false when one refused.
bool CloseTaskWindows(MainWindow &main)
{
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
        if (!CloseTaskWindow(sub->widget() ? sub->widget() : sub))
            return false;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && w->isWindow() && !w->inherits("QMenu") && !CloseTaskWindow(w))
            return false;
    return main.mdiArea()->subWindowList().isEmpty();
}

} // namespace

void BackupDatabase(MainWindow &main)
{
    const QString offered = BackupService::OfferedBackupName(AppClock().now());
    MakePrivateFolder(BackupService::DefaultBackupFolder());
    const QString folder = BackupService::BackupFolderOr(AppConfig().text(Settings::BackupFolder));
    const QString file = AskSaveFileName(&main, QStringLiteral("数据备份"), folder, offered,
                                         QString::fromLatin1(BackupFileFilter));
    if (file.trimmed().isEmpty())
        return;
    const BackupOutcome out = Service().backup(file, &AppConfig());
    ShowNotice(&main, out.message, out.ok ? MsgIcon::Information : MsgIcon::Warning);
}

void RestoreDatabase(MainWindow &main)
{
    const QString folder = BackupService::BackupFolderOr(AppConfig().text(Settings::BackupFolder));
    const QString file = AskOpenFileName(&main, QStringLiteral("数据恢复"), folder,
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
    const BackupOutcome out = Service().restore(file);
    if (out.ok) {
        DataModule1()->DatabaseVersion = DataModule::ReadDatabaseVersion(MainDb());
        if (QPushButton *up = main.pageButton(QStringLiteral("btnN46")))
            up->setVisible(UpgradeButtonVisible(ProgramVersion, DataModule1()->DatabaseVersion));
    }
    ShowNotice(&main, out.message, out.ok ? MsgIcon::Information : MsgIcon::Warning);
}

void RemindBackupAtExit(MainWindow &main)
{
    QString text;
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
