#include "ledger/OutMoneySearch.h"

#include "core/WindowHost.h"

TfrmOutMoneySearch::TfrmOutMoneySearch(QWidget *parent)
    : GiftSearchWindow(GiftSearchKind::given(), parent)
{
    setObjectName(QStringLiteral("frmOutMoneySearch"));
    // The gifts given are only looked at, printed and exported here.
    addMenuItem(QStringLiteral("导入到Excel"), "N8", [this] { exportToExcel(); });
}

TfrmOutMoneySearch *ShowOutMoneySearch(QWidget *parent)
{
    auto *w = new TfrmOutMoneySearch(parent);
    ShowTaskWindow(w);
    return w;
}
