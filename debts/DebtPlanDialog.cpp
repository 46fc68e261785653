/*
 * Wraps a DebtPlanPanel in a modal window for one stored debt. The constructor seeds the panel
 * from the debt's first borrowing, using its amount and date, or today when there is none. It then
 * lays any stored plan over those values without recomputing. save checks the panel, writes the
 * plan through DebtStore and accepts the dialog; a failed check or write leaves the window open.
 */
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
    m_plan = new DebtPlanPanel(words, this);
    m_saveButton = NewButton(this, QStringLiteral("确定"), QStringLiteral("rBtnSave"));
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_plan);
    layout->addLayout(DialogButtonRow({m_saveButton, m_exitButton}));
    resize(620, sizeHint().height());
    connect(m_saveButton, &QPushButton::clicked, this, &DebtPlanDialog::save);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);

    try {
        DebtStore store(MainDb(), words);
        // The optional pair carries the first borrowing's amount in first and its date in second.
        const auto first = store.firstBorrowing(drId);
        const QDate begin = first ? first->second : AppClock().today();
        // compute is false, so the payment figures stay blank until a stored plan fills them or
        // the user edits a field that triggers recalculation.
        m_plan->prepare(first ? first->first.toString(2) : QString(), begin, false);
        // showPlan replaces the start date and every plan field with the stored values; only the
        // principal from the borrowing survives.
        if (const auto stored = store.plan(drId))
            m_plan->showPlan(*stored);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("数据保存失败！"));
    }
}

void DebtPlanDialog::save()
{
    QWidget *field = nullptr;
    // problem() points field at the first widget that fails, so focus can go straight to it.
    const QString problem = m_plan->problem(&field);
    if (!problem.isEmpty()) {
        ShowNotice(this, problem);
        if (field)
            field->setFocus();
        return;
    }
    try {
        DebtStore(MainDb(), DebtModeOf(m_side)).savePlan(m_drId, m_plan->plan());
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("数据保存失败！"));
        // Returning here keeps the dialog open with the user's input, so the save can be tried
        // again.
        return;
    }
    // saved() is read after exec() by callers such as DebtRegister::openPlan to decide whether to
    // reload.
    m_saved = true;
    accept();
}

void ShowDebtPlan(QWidget *parent, DebtSide side, qint64 drId)
{
    DebtPlanDialog dialog(side, drId, parent);
    dialog.exec();
}
