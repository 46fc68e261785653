/*
 * Edits the program settings as five check boxes. The first four are read from AppConfig through
 * the Keys table; the autostart box shows whether the desktop's autostart entry exists. On OK all
 * five values are written through the same table and the autostart entry is set or removed for
 * programPath; a failure shows a warning, but the dialog still accepts.
 */
#include "app/SettingsDialog.h"

#include "core/widgets/BrowseEdit.h"
#include "core/widgets/DialogParts.h"
#include "core/settings/Settings.h"
#include "core/platform/Autostart.h"
#include "core/platform/MessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The boxes' settings, in the order of the boxes.
const Settings::Key Keys[] = {Settings::AnnounceHour, Settings::AnnounceHalfHour, Settings::AnnounceQuarter,
                              Settings::LunarHints, Settings::AutoRun};

} // namespace

SettingsDialog::SettingsDialog(QWidget *parent)
    : QDialog(parent)
    , programPath(QCoreApplication::applicationFilePath())
{
    setObjectName(QStringLiteral("frmSetBaseSys"));
    setWindowTitle(QStringLiteral("设置系统参数"));
    cbZd = NewCheckBox(this, QStringLiteral("整点报时"), QStringLiteral("cbZd"));
    cbBd = NewCheckBox(this, QStringLiteral("半点报时"), QStringLiteral("cbBd"));
    cbSd = NewCheckBox(this, QStringLiteral("每15分钟报时"), QStringLiteral("cbSd"));
    cbRLHint = NewCheckBox(this, QStringLiteral("日历提示"), QStringLiteral("cbRLHint"));
    cbAutoRun = NewCheckBox(this, QStringLiteral("自动运行"), QStringLiteral("cbAutoRun"));
    btnOk = NewButton(this, QStringLiteral("确定"), QStringLiteral("btnOk"));
    btnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("btnExit"));

    // AutoRun is left out of this loop; its box is set from the autostart entry below.
    QCheckBox *boxes[] = {cbZd, cbBd, cbSd, cbRLHint};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setChecked(AppConfig().isOn(Keys[i]));
    // Whether the program starts with the session is what the desktop holds,
    // whatever qorn.ini remembers.
    cbAutoRun->setChecked(AutostartEntryExists());

    auto *layout = new QVBoxLayout(this);
    for (QCheckBox *c : {cbZd, cbBd, cbSd, cbRLHint, cbAutoRun})
        layout->addWidget(c);
    layout->addLayout(DialogButtonRow({btnOk, btnExit}));
    setMinimumWidth(260);
    connect(btnOk, &QPushButton::clicked, this, &SettingsDialog::btnOkClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void SettingsDialog::btnOkClick()
{
    // The running program's calendar and alarms follow the written values.
    const QCheckBox *boxes[] = {cbZd, cbBd, cbSd, cbRLHint, cbAutoRun};
    for (int i = 0; i < 5; ++i)
        AppConfig().setOn(Keys[i], boxes[i]->isChecked());
    QString error;
    // The AutoRun setting is already written by now, so it keeps the box's value even when the
    // entry could not be changed.
    if (!SetAutostartEntry(cbAutoRun->isChecked(), programPath, &error))
        ShowNotice(this, QStringLiteral("自动运行设置失败！") + QLatin1Char('\n') + error, MsgIcon::Warning);
    accept();
}

void ShowSetBaseSys(QWidget *parent)
{
    // Runs modally; the dialog writes its own settings, so the result of exec is not needed.
    SettingsDialog dlg(parent);
    dlg.exec();
}
