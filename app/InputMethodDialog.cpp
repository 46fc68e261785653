/*
 * Lists the input methods installed on the platform behind an empty entry, preselects the one
 * stored in the settings, and on 保存 writes the chosen name back and closes. ShowSetIme runs it
 * modally.
 */
#include "app/InputMethodDialog.h"

#include "core/widgets/BrowseEdit.h"
#include "core/widgets/DialogParts.h"
#include "core/platform/InputMethodPolicy.h"
#include "core/widgets/PickLists.h"
#include "app/MainWindow.h"
#include "core/settings/Settings.h"
#include "core/platform/InputMethod.h"
#include "core/platform/MessageBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

InputMethodDialog::InputMethodDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetIme"));
    setWindowTitle(QStringLiteral("设置系统默认输入法"));
    cbIme = new QComboBox(this);
    cbIme->setObjectName(QStringLiteral("cbIme"));
    cbIme->setEditable(false);
    // The empty entry first: no input method is switched on by name fields.
    cbIme->addItem(QString());
    // The list reflects what is installed at the moment the dialog opens.
    cbIme->addItems(AppInputMethod().installed());
    SelectComboItem(cbIme, AppConfig().text(Settings::InputMethodName));
    btnSave = NewButton(this, QStringLiteral("保存"), QStringLiteral("btnSave"));
    btnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("btnExit"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("指定默认输入法"), this));
    layout->addWidget(cbIme);
    layout->addLayout(DialogButtonRow({btnSave, btnExit}));
    setMinimumWidth(280);
    connect(btnSave, &QPushButton::clicked, this, &InputMethodDialog::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void InputMethodDialog::btnSaveClick()
{
    // Choosing the empty first entry saves an empty name, meaning no input method is switched on.
    const QString name = cbIme->currentText();
    // Name fields read it as they are entered: the change holds at once.
    AppConfig().setText(Settings::InputMethodName, name);
    ShowNotice(this, QStringLiteral("保存成功！"));
    // Only saving closes the dialog with Accepted; 退出 rejects it without writing anything.
    accept();
}

void ShowSetIme(QWidget *parent)
{
    InputMethodDialog dlg(parent);
    // The result of exec is not used, because saving already happened inside the dialog.
    dlg.exec();
}
