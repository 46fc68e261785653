/*
 * Expense search: the shared AccountSearchWindow built with the expense kind, plus its popup
 * entries. A new expense opens the card with id 0, editing and deleting act on the current row,
 * and the last entry exports to Excel.
 */
#include "accounts/ExpenseSearchWindow.h"

#include "accounts/AccountCard.h"
#include "core/widgets/WindowHost.h"

#include <QMenu>

ExpenseSearchWindow::ExpenseSearchWindow(QWidget *parent)
    : AccountSearchWindow(AccountKind::expense(), parent)
{
    // A new expense on the card; the result is not read again.
    addMenuItem(QStringLiteral("支出录入"), "N1", [this] { ShowAccountCard(this, kind(), 0); });
    addMenuItem(QStringLiteral("支出修改"), "N2", [this] { editCurrent(); });
    addMenuItem(QStringLiteral("删除支出"), "N3", [this] { deleteCurrent(); });
    popupMenu()->addSeparator();
    addMenuItem(QStringLiteral("导出到Excel"), "N4", [this] { exportToExcel(); });
}

ExpenseSearchWindow *ShowExpenseSearch(QWidget *parent)
{
    auto *w = new ExpenseSearchWindow(parent);
    ShowTaskWindow(w);
    return w;
}
