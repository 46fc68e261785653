/*
 * Income card: AccountCardWindow with the income kind. cmbInType and SRMan point to its category
 * and person lists.
 */
#include "accounts/InMoneyAccountCard.h"

TfrmInMoneyAccountCard::TfrmInMoneyAccountCard(qint64 inId, QWidget *parent)
    : AccountCardWindow(AccountKind::income(), inId, parent), cmbInType(m_category), SRMan(m_person)
{
}

bool ShowInMoneyAccountCard(QWidget *parent, qint64 inId)
{
    // This runs modally on the stack; stored() tells whether anything was written.
    TfrmInMoneyAccountCard card(inId, parent);
    card.exec();
    return card.stored();
}
