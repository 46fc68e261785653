/*
 * Opens the shared grid entry window for gifts given, hosted by ShowTaskWindow.
 */
#include "ledger/OutMoneyTable.h"

#include "core/widgets/WindowHost.h"

TfrmOutMoneyTable::TfrmOutMoneyTable(QWidget *parent)
    : GiftListWindow(GiftKind::given(), parent)
{
}

TfrmOutMoneyTable *ShowOutMoneyTable(QWidget *parent)
{
    auto *w = new TfrmOutMoneyTable(parent);
    ShowTaskWindow(w);
    return w;
}
