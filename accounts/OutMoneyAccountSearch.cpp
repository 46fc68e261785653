/*
 * Expense search that hands ShowOutMoneyAccount to the base class as its card opener and exposes
 * the category and person lists as cmbOutType and ZCMan. The popup offers new, edit, delete and
 * export entries.
 */
#include "accounts/OutMoneyAccountSearch.h"

#include "accounts/OutMoneyAccount.h"
#include "core/WindowHost.h"

#include <QMenu>

TfrmOutMoneyAccountSearch::TfrmOutMoneyAccountSearch(QWidget *parent)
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

TfrmOutMoneyAccountSearch *ShowOutMoneyAccountSearch(QWidget *parent)
{
    auto *w = new TfrmOutMoneyAccountSearch(parent);
    ShowTaskWindow(w);
    return w;
}
