/*
 * Adds the given-gift pop-up menu to the shared gift search window and opens that window as a task
 * window.
 */
#include "ledger/GivenGiftSearchWindow.h"

#include "core/widgets/WindowHost.h"
#include "ledger/GiftCard.h"
#include "core/search/SearchGrid.h"

#include <QMenu>

GivenGiftSearchWindow::GivenGiftSearchWindow(QWidget *parent)
    : GiftSearchWindow(GiftSearchKind::given(), parent)
{
    setObjectName(QStringLiteral("frmOutMoneySearch"));
    addMenuItem(QStringLiteral("送礼录入"), "N1", [this] { openEntry(); });
    addMenuItem(QStringLiteral("修改送礼"), "N2", [this] { editCurrent(); });
    addMenuItem(QStringLiteral("删除送礼"), "N3", [this] { deleteCurrent(); });
    addMenuItem(QStringLiteral("添加此人收礼信息"), "N4", [this] { addForThisPerson(); });
    popupMenu()->addSeparator();
    addMenuItem(QStringLiteral("导出到Excel"), "N8", [this] { exportToExcel(); });
}

void GivenGiftSearchWindow::openEntry()
{
    // The current row's key is taken before the card opens, so that the reread afterwards selects
    // the same gift again.
    const qint64 current = m_model->keyAt(m_grid->currentRow());
    ShowGiftCard(this, m_giftKind, 0);
    reread(current);
}

GivenGiftSearchWindow *ShowGivenGiftSearch(QWidget *parent)
{
    auto *w = new GivenGiftSearchWindow(parent);
    ShowTaskWindow(w);
    return w;
}
