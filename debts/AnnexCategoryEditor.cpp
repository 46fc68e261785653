#include "debts/AnnexCategoryEditor.h"

#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/DialogParts.h"
#include "core/widgets/WindowKeys.h"
#include "core/platform/MessageBox.h"
#include "debts/base/AnnexStore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AnnexCategoryEditor::AnnexCategoryEditor(QWidget *parent, qint64 id)
    : QDialog(parent), m_id(id)
{
    setObjectName(QStringLiteral("frmEditAnnexClass"));
    setWindowTitle(QStringLiteral("修改类型"));
    cmbClaimsMan = new QComboBox(this);
    cmbClaimsMan->setObjectName(QStringLiteral("cmbClaimsMan"));
    cmbClaimsMan->addItems(AnnexClasses());
    btnOk = NewButton(this, QStringLiteral("确定"), QStringLiteral("btnOk"));
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    btnOk->setDefault(true);

    // The current class is selected; one outside the list is offered as it is.
    QString current;
    try {
        if (const auto row = AnnexStore(MainDb()).row(m_id))
            current = row->name;
    } catch (const DbError &) {
    }
    int index = cmbClaimsMan->findText(current);
    if (index < 0 && !current.isEmpty()) {
        cmbClaimsMan->addItem(current);
        index = cmbClaimsMan->count() - 1;
    }
    cmbClaimsMan->setCurrentIndex(qMax(index, 0));

    auto *row = new QHBoxLayout;
    row->addWidget(NewLabel(this, QStringLiteral("类型"), QString()));
    row->addWidget(cmbClaimsMan, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(DialogButtonRow({btnOk, rBtnExit}));
    setMinimumWidth(260);

    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(rBtnExit, &QPushButton::clicked, this, &QDialog::reject);
    AddStandardButtonKeys(this, {rBtnExit});
}

QString AnnexCategoryEditor::chosen() const
{
    return cmbClaimsMan->currentText();
}

bool AnnexCategoryEditor::save()
{
    try {
        if (AnnexStore(MainDb()).setClass(m_id, chosen()))
            return true;
    } catch (const DbError &) {
    }
    ShowNotice(this, QStringLiteral("保存失败！"));
    return false;
}

bool ShowAnnexCategoryEditor(QWidget *parent, qint64 id, QString *name)
{
    AnnexCategoryEditor dlg(parent, id);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    if (name)
        *name = dlg.chosen();
    return true;
}
