/*
 * Specialises the shared gift card for gifts given, exposes two of its widgets under fixed names,
 * and shows it as a modal dialog.
 */
#include "ledger/OutMoney.h"

TfrmOutMoney::TfrmOutMoney(qint64 outId, const QString &defaultName, const QString &defaultRelation,
                           QWidget *parent)
    : GiftCardWindow(GiftKind::given(), outId, defaultName, defaultRelation, parent),
      CDSCZR(m_generate),
      cmbOutType(m_category)
{
}

bool ShowOutMoney(QWidget *parent, qint64 outId, const QString &defaultName, const QString &defaultRelation)
{
    TfrmOutMoney card(outId, defaultName, defaultRelation, parent);
    card.exec();
    // This is read after exec returns, while the card on the stack still exists.
    return card.stored();
}
