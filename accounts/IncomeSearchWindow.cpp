#include "accounts/IncomeSearchWindow.h"

#include "accounts/InMoneyAccount.h"
#include "accounts/InMoneyAccountCard.h"
#include "core/widgets/WindowHost.h"

#include <QMenu>

IncomeSearchWindow::IncomeSearchWindow(QWidget *parent)
    : AccountSearchWindow(AccountKind::income(), &ShowInMoneyAccountCard, parent),
      cmbInType(m_category),
      SRMan(m_person)
{
    addMenuItem(QStringLiteral("收入录入"), "N1", [] { ShowInMoneyAccount(); });
    addMenuItem(QStringLiteral("收入修改"), "N2", [this] { editCurrent(); });
    addMenuItem(QStringLiteral("删除收入"), "N3", [this] { deleteCurrent(); });
    PopupMenu1->addSeparator();
    addMenuItem(QStringLiteral("导出到Excel"), "N4", [this] { exportToExcel(); });
}

IncomeSearchWindow *ShowInMoneyAccountSearch(QWidget *parent)
{
    auto *w = new IncomeSearchWindow(parent);
    ShowTaskWindow(w);
    return w;
}
