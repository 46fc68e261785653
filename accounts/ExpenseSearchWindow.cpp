#include "accounts/ExpenseSearchWindow.h"

#include "accounts/OutMoneyAccount.h"
#include "core/widgets/WindowHost.h"

#include <QMenu>

ExpenseSearchWindow::ExpenseSearchWindow(QWidget *parent)
    : AccountSearchWindow(AccountKind::expense(), &ShowOutMoneyAccount, parent),
      cmbOutType(m_category),
      ZCMan(m_person)
{
    // A new expense on the card; the result is not read again.
    addMenuItem(QStringLiteral("支出录入"), "N1", [this] { m_card(this, 0); });
    addMenuItem(QStringLiteral("支出修改"), "N2", [this] { editCurrent(); });
    addMenuItem(QStringLiteral("删除支出"), "N3", [this] { deleteCurrent(); });
    PopupMenu1->addSeparator();
    addMenuItem(QStringLiteral("导出到Excel"), "N4", [this] { exportToExcel(); });
}

ExpenseSearchWindow *ShowOutMoneyAccountSearch(QWidget *parent)
{
    auto *w = new ExpenseSearchWindow(parent);
    ShowTaskWindow(w);
    return w;
}
