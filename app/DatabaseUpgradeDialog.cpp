/*
 * Shows the program and database versions, a hint, and an upgrade button enabled by
 * UpgradeButtonVisible. upgrade asks twice, then runs SchemaUpgrader on the main connection under
 * the module's file lock. When the file was stamped, or lost its old page size, it rereads the
 * version and refreshes this dialog and the main window. BookHasOldPages compares the main
 * connection's page size with Database::OldPageSize.
 */
#include "app/DatabaseUpgradeDialog.h"

#include "core/widgets/BrowseEdit.h"
#include "core/widgets/DialogParts.h"
#include "core/db/DataModule.h"
#include "app/MainWindow.h"
#include "app/MainWindowRules.h"
#include "core/db/SchemaUpgrader.h"
#include "core/db/Schema.h"
#include "core/platform/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString DatabaseVersionNow()
{
    // Empty when no DataModule exists.
    return DataModule1() ? DataModule1()->DatabaseVersion : QString();
}

} // namespace

DatabaseUpgradeDialog::DatabaseUpgradeDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpdateDate"));
    setWindowTitle(QStringLiteral("升级数据库"));
    m_programVersion = NewLabel(this, {}, QStringLiteral("lblProgramVer"));
    m_databaseVersion = NewLabel(this, {}, QStringLiteral("lblDbVer"));
    m_hint = NewLabel(this, {}, QStringLiteral("lblHint"));
    m_hint->setStyleSheet(QStringLiteral("color: #b22a2a;"));
    auto *important = NewLabel(this, QStringLiteral("重要说明：升级前必须做数据库备份！"), QStringLiteral("lblImportant"));
    important->setStyleSheet(QStringLiteral("color: #b22a2a; font-weight: bold;"));
    m_upgrade = NewButton(this, QStringLiteral("升级"), QStringLiteral("btnUpdate"));
    m_exit = NewButton(this, QStringLiteral("退出"), QStringLiteral("btnExit"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NewLabel(this, QStringLiteral("说明："), QStringLiteral("Label1")));
    layout->addWidget(NewLabel(this, QStringLiteral("如果数据库版本和程序版本不一致，请执行本操作，进行数据库升"), QStringLiteral("Label2")));
    layout->addWidget(NewLabel(this, QStringLiteral("级。否则会因数据库版本低于程序版本造成系统不能正常使用。"), QStringLiteral("Label3")));
    layout->addSpacing(8);
    layout->addWidget(m_programVersion);
    layout->addWidget(m_databaseVersion);
    layout->addSpacing(8);
    layout->addWidget(important);
    layout->addWidget(m_hint);
    layout->addLayout(DialogButtonRow({m_upgrade, m_exit}));
    connect(m_upgrade, &QPushButton::clicked, this, &DatabaseUpgradeDialog::upgrade);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    showVersions();
}

void DatabaseUpgradeDialog::showVersions()
{
    const QString dbVersion = DatabaseVersionNow();
    m_programVersion->setText(QStringLiteral("当前程序版本：") + ProgramVersion);
    m_databaseVersion->setText(QStringLiteral("当前数据库版本：") + dbVersion);
    const bool oldPages = BookHasOldPages();
    // The hint and the button come from the same three inputs, so they always agree.
    m_hint->setText(UpgradeHint(ProgramVersion, dbVersion, oldPages));
    m_upgrade->setEnabled(UpgradeButtonVisible(ProgramVersion, dbVersion, oldPages));
}

void DatabaseUpgradeDialog::upgrade()
{
    if (!AskYesNo(this, QStringLiteral("确认要升级数据库吗？")))
        return;
    if (!AskYesNo(this, QStringLiteral("是否已做数据库备份？")))
        return;
    DataModule *module = DataModule1();
    // No module means no connection: the upgrade stops before anything runs.
    if (!module) {
        ShowNotice(this, QStringLiteral("升级失败！"));
        return;
    }
    Database &db = module->ADOConnectionMain;
    // Read before the run, so that a page size the upgrade changed can be told apart afterwards.
    const bool oldPages = BookHasOldPages();
    UpgradeOutcome out;
    try {
        SchemaUpgrader upgrader(db, ProgramVersion);
        upgrader.setLock(&module->FileLock);
        out = upgrader.run();
    } catch (const DbError &e) {
        // A DbError joins the same failure path as an error the upgrader reports.
        out.error = e.text();
    }
    if (!out.error.isEmpty()) {
        ShowNotice(this, QStringLiteral("升级失败！") + QLatin1Char('\n') + out.error);
        return;
    }
    if (out.stamped || (oldPages && !BookHasOldPages())) {
        // The file is of this version (and page size) now: the dialog and the
        // main window stop offering the upgrade.
        module->DatabaseVersion = DataModule::ReadDatabaseVersion(db);
        showVersions();
        if (MainWindow *main = frmInOutMain())
            main->databaseVersionChanged();
    }
    // A run with no error may still report failures; these get their own message instead of
    // success.
    if (out.failureText().trimmed().isEmpty())
        ShowNotice(this, QStringLiteral("升级成功！"));
    else
        ShowNotice(this, QStringLiteral("升级出现异常！") + QLatin1Char('\n') + out.failureText());
}

bool BookHasOldPages()
{
    // False when there is no DataModule.
    return DataModule1() && DataModule1()->ADOConnectionMain.pageSize() == Database::OldPageSize;
}

void ShowDatabaseUpgrade(QWidget *parent)
{
    // On the stack and modal: the dialog is gone when exec returns.
    DatabaseUpgradeDialog dlg(parent);
    dlg.exec();
}
