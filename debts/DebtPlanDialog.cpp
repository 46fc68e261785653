#include "debts/DebtPlanDialog.h"

#include "core/widgets/BrowseEdit.h"
#include "core/db/DataModule.h"
#include "core/widgets/DialogParts.h"
#include "core/platform/base/Clock.h"
#include "core/platform/MessageBox.h"
#include "debts/DebtPlanPanel.h"
#include "debts/base/DebtStore.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

DebtPlanDialog::DebtPlanDialog(DebtSide side, qint64 drId, QWidget *parent)
    : QDialog(parent),
      m_side(side),
      m_drId(drId)
{
    const DebtMode &words = DebtModeOf(side);
    setObjectName(QStringLiteral("frmDebtJH"));
    setWindowTitle(words.planWord());
    plan = new DebtPlanPanel(words, this);
    rBtnSave = NewButton(this, QStringLiteral("确定"), QStringLiteral("rBtnSave"));
    rBtnExit = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(plan);
    layout->addLayout(DialogButtonRow({rBtnSave, rBtnExit}));
    resize(620, sizeHint().height());
    connect(rBtnSave, &QPushButton::clicked, this, &DebtPlanDialog::rBtnSaveClick);
    connect(rBtnExit, &QPushButton::clicked, this, &QDialog::reject);

    try {
        DebtStore store(MainDb(), words);
        const auto first = store.firstBorrowing(drId);
        const QDate begin = first ? first->second : AppClock().today();
        plan->prepare(first ? first->first.toString(2) : QString(), begin, false);
        if (const auto stored = store.plan(drId))
            plan->showPlan(*stored);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("数据保存失败！"));
    }
}

void DebtPlanDialog::rBtnSaveClick()
{
    QWidget *field = nullptr;
    const QString problem = plan->problem(&field);
    if (!problem.isEmpty()) {
        ShowNotice(this, problem);
        if (field)
            field->setFocus();
        return;
    }
    try {
        DebtStore(MainDb(), DebtModeOf(m_side)).savePlan(m_drId, plan->plan());
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("数据保存失败！"));
        return;
    }
    m_saved = true;
    accept();
}

void ShowDebtPlan(QWidget *parent, DebtSide side, qint64 drId)
{
    DebtPlanDialog dialog(side, drId, parent);
    dialog.exec();
}
