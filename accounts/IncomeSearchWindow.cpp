/*
 * Income search: AccountSearchWindow with the income kind, plus popup entries for new, edit,
 * delete and export.
 */
#include "accounts/IncomeSearchWindow.h"

#include "accounts/AccountList.h"
#include "core/widgets/WindowHost.h"

#include <QMenu>

IncomeSearchWindow::IncomeSearchWindow(QWidget *parent)
    : AccountSearchWindow(AccountKind::income(), parent)
{
    // Unlike the expense search, a new income opens the income list window rather than a card. No
    // window pointer is passed to it.
    addMenuItem(QStringLiteral("收入录入"), "N1", [] { ShowAccountList(AccountKind::income()); });
    addMenuItem(QStringLiteral("收入修改"), "N2", [this] { editCurrent(); });
    addMenuItem(QStringLiteral("删除收入"), "N3", [this] { deleteCurrent(); });
    popupMenu()->addSeparator();
    addMenuItem(QStringLiteral("导出到Excel"), "N4", [this] { exportToExcel(); });
}

IncomeSearchWindow *ShowIncomeSearch(QWidget *parent)
{
    auto *w = new IncomeSearchWindow(parent);
    ShowTaskWindow(w);
    return w;
}
