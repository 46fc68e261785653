/*
 * The received-gift card. Its two public names refer to the base card's fields, which already
 * exist because the base class is built first.
 */
#include "ledger/InMoneyCard.h"

TfrmInMoneyCard::TfrmInMoneyCard(qint64 inId, const QString &defaultName, const QString &defaultRelation,
                                 QWidget *parent)
    : GiftCardWindow(GiftKind::received(), inId, defaultName, defaultRelation, parent),
      CDSCSR(m_generate),
      cmbInType(m_category)
{
}

bool ShowInMoneyCard(QWidget *parent, qint64 inId, const QString &defaultName, const QString &defaultRelation)
{
    TfrmInMoneyCard card(inId, defaultName, defaultRelation, parent);
    card.exec();
    return card.stored();
}
