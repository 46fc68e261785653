/*
 * The received-gift list window and the function that opens it as a task window.
 */
#include "ledger/InMoney.h"

#include "core/widgets/WindowHost.h"

TfrmInMoney::TfrmInMoney(QWidget *parent)
    : GiftListWindow(GiftKind::received(), parent)
{
}

TfrmInMoney *ShowInMoney(QWidget *parent)
{
    auto *w = new TfrmInMoney(parent);
    ShowTaskWindow(w);
    return w;
}
