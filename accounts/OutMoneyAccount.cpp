/*
 * Expense card: AccountCardWindow with the expense kind. cmbOutType and ZCMan point to its
 * category and person lists.
 */
#include "accounts/OutMoneyAccount.h"

TfrmOutMoneyAccount::TfrmOutMoneyAccount(qint64 outId, QWidget *parent)
    : AccountCardWindow(AccountKind::expense(), outId, parent), cmbOutType(m_category), ZCMan(m_person)
{
}

bool ShowOutMoneyAccount(QWidget *parent, qint64 outId)
{
    // This is modal and stack-owned; the caller gets back whether anything was stored.
    TfrmOutMoneyAccount card(outId, parent);
    card.exec();
    return card.stored();
}
