/*
 * Checks, through windows opened from the main window's menu actions, that large gift amounts show
 * all their digits in search cells, search footers and the balance grid. A narrowed column must
 * end its figure in an ellipsis rather than drop digits. A return gift made from a person's
 * history must update both the history summary and the balance row behind it. addReceived and
 * addGiven insert gift rows with a fixed occasion and recorder, and open runs an action and
 * returns the newest MDI child cast to the wanted window type. cellRoom, expectCellsWhole and
 * expectFooterWhole measure texts with font metrics against the room that each cell actually has.
 */
#include "MdiHost.h"

#include "core/widgets/WindowHost.h"
#include "core/search/SearchGrid.h"
#include "core/widgets/AmountEdit.h"
#include "ledger/GiftBalanceWindow.h"
#include "ledger/ReceivedGiftSearchWindow.h"
#include "GiftWindowWidgets.h"
#include "ledger/GivenGiftSearchWindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The gift windows as a household meets them: opened from the main window's menu.
class FiguresInUseTest : public MdiHostTest
{
protected:
    void SetUp() override
    {
        MdiHostTest::SetUp();
    }

    // Date and amount go in as text, so the amount keeps its exact decimal digits, for example
    // "12345678.90".
    void addReceived(const char *name, const char *relation, const char *date, const char *amount)
    {
        db().exec(QStringLiteral("INSERT INTO InMoney (EnterName, InClientStye, InDate, InClientName, InMoney, LPJZ, "
                                 "SLMan) VALUES (?, ?, ?, '婚宴', ?, 0, 'admin')"),
                  {QString::fromUtf8(name), QString::fromUtf8(relation), QString::fromLatin1(date),
                   QString::fromLatin1(amount)});
    }
    void addGiven(const char *name, const char *relation, const char *date, const char *amount)
    {
        db().exec(QStringLiteral("INSERT INTO OutMoney (EnterName, OutClientStye, OutDate, OutClientName, OutMoney, "
                                 "LPJZ, SLMan) VALUES (?, ?, ?, '寿宴', ?, 0, 'admin')"),
                  {QString::fromUtf8(name), QString::fromUtf8(relation), QString::fromLatin1(date),
                   QString::fromLatin1(amount)});
    }

    // Returns null when no sub-window is open or when the newest one is of another type; events
    // are processed first so that the new sub-window exists.
    template <typename W> W *open(const char *action)
    {
        run(action);
        QApplication::processEvents();
        return subs().isEmpty() ? nullptr : qobject_cast<W *>(subs().last()->widget());
    }
};

// The room a text has in a cell of a view: the column's width less the item
// view's margins, which the style takes from both sides.
int cellRoom(const QTableView *view, int column)
{
    // For example, a 100-pixel column with a focus-frame margin of 3 leaves 100 - 2 * (3 + 1) = 92
    // pixels.
    return view->columnWidth(column) - 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

// Every text of the column fits its cell whole.
void expectCellsWhole(const QTableView *view, int column, const std::string &where)
{
    const QFontMetrics fm(view->font());
    const QAbstractItemModel *m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QString text = m->index(r, column).data().toString();
        // ASSERT stops at the first clipped row, so one bad figure does not flood the output.
        ASSERT_LE(fm.horizontalAdvance(text), cellRoom(view, column)) << where << " row " << r << " " << text.toStdString();
        // The tooltip carries the same text, so the full figure can also be read on hover.
        EXPECT_EQ(m->index(r, column).data(Qt::ToolTipRole).toString(), text) << where;
    }
}

// The footer's text under the column, and whether it is drawn whole.
void expectFooterWhole(GridFooter *footer, int column, const QString &text, const std::string &where)
{
    ASSERT_GT(footer->texts().size(), column) << where;
    EXPECT_EQ(footer->texts()[column], text) << where;
    // The footer text is measured in the footer's font made bold.
    QFont bold = footer->font();
    bold.setBold(true);
    // GridFooter keeps 4 pixels free on each side of a cell.
    EXPECT_LE(QFontMetrics(bold).horizontalAdvance(text), footer->cellRect(column).width() - 8) << where;
}

} // namespace

TEST_F(FiguresInUseTest, SearchTotalsAndAmountsShowTheirLeadingDigits)
{
    addReceived("张三", "朋友", "2026-05-01 00:00:00", "12345678.90");
    addReceived("李四", "亲戚", "2026-05-02 00:00:00", "10454.50");
    addGiven("王五", "同事", "2026-05-03 00:00:00", "9876543.21");

    struct Case
    {
        const char *action;
        const char *total;
        const char *largest;
    };
    // Received totals 12345678.90 + 10454.50 = 12356133.40; the given search has only its single
    // row.
    const Case cases[] = {{"N9", "12356133.40", "12345678.90"}, {"N10", "9876543.21", "9876543.21"}};
    for (const Case &c : cases) {
        // Both searches are opened through their shared GiftSearchWindow type.
        auto *w = open<GiftSearchWindow>(c.action);
        ASSERT_TRUE(w) << c.action;
        ASSERT_TRUE(w->search());
        const int amount = 4;
        // Column 4 must be the amount column, so the checks below look at the right figures.
        ASSERT_EQ(w->model()->headerData(amount, Qt::Horizontal).toString(), QStringLiteral("礼金"));
        expectFooterWhole(w->footer(), amount, QString::fromLatin1(c.total), c.action);
        expectCellsWhole(w->resultView(), amount, c.action);
        // Exactly one cell shows the largest amount with all its digits.
        EXPECT_TRUE(w->model()->match(w->model()->index(0, amount), Qt::DisplayRole, QString::fromLatin1(c.largest))
                        .size() == 1)
            << c.action;
        // The footer reads whole also where the window is narrower than its columns.
        subs().last()->resize(420, 360);
        QApplication::processEvents();
        expectFooterWhole(w->footer(), amount, QString::fromLatin1(c.total), c.action);
        // Deleting the closed window now makes sure the next open picks up the new sub-window.
        CloseTaskWindow(w);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The balance grid: received, given and the difference, each whole.
    auto *balance = open<GiftBalanceWindow>("actGiftBalance");
    ASSERT_TRUE(balance);
    for (BalanceColumn c : {BalanceColumn::Received, BalanceColumn::Given, BalanceColumn::Balance})
        expectCellsWhole(balance->gridBalance, int(c), "balance");
    // 12356133.40 - 9876543.21 = 2479590.19.
    EXPECT_TRUE(balance->lblCount->text().contains(QStringLiteral("收礼 12356133.40，送礼 9876543.21，差额 2479590.19")))
        << balance->lblCount->text().toStdString();
}

TEST_F(FiguresInUseTest, AHundredThousandGiftsTotalInFull)
{
    // 100,000 gifts of 500.00 to 590.00 (ten of each kind in turn): 54,500,000.00.
    db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
                             "INSERT INTO InMoney (EnterName, InClientStye, InDate, InClientName, InMoney, LPJZ, SLMan) "
                             "SELECT '宾客' || i, '朋友', '2026-05-01 00:00:00', '婚宴', 500 + (i % 10) * 10, 0, 'admin' "
                             "FROM n"));
    auto *w = open<ReceivedGiftSearchWindow>("N9");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->search());
    // All 100000 rows are loaded into the model, not just the first page.
    EXPECT_EQ(w->model()->rowCount(), 100000);
    expectFooterWhole(w->footer(), 4, QStringLiteral("54500000.00"), "100000 rows");
}

TEST_F(FiguresInUseTest, ANarrowedTotalShowsAnEllipsisNeverAShorterFigure)
{
    // 100,000 gifts of 549.488 on average: 54,948,800.00.
    db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
                             "INSERT INTO InMoney (EnterName, InClientStye, InDate, InClientName, InMoney, LPJZ, SLMan) "
                             "SELECT '宾客' || i, '朋友', '2026-05-01 00:00:00', '婚宴', 549488 + (i % 2) * 2 - 1, 0, "
                             "'admin' FROM n"));
    // Dividing by 1000.0 keeps the division in floating point, giving 549.487 and 549.489. Each
    // pair sums to 1098.976, so the total is 54948800.00; amounts rounded to cents first would
    // give 54949000.00.
    db().exec(QStringLiteral("UPDATE InMoney SET InMoney = InMoney / 1000.0"));
    auto *w = open<ReceivedGiftSearchWindow>("N9");
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->search());
    const int amount = 4;
    const QString total = QStringLiteral("54948800.00");
    expectFooterWhole(w->footer(), amount, total, "as found");
    EXPECT_EQ(w->footer()->shownText(amount), total);
    EXPECT_EQ(w->resultView()->textElideMode(), Qt::ElideRight); // cells narrowed by hand end in "…" too

    // The column narrowed by hand, step by step: the figure is whole or ends in
    // an ellipsis after its leading digits; it never loses digits unseen.
    QHeaderView *header = w->resultView()->horizontalHeader();
    const QString ellipsis(QChar(0x2026));
    // The amount column shrinks by 6 pixels per step, down to 16 pixels.
    for (int width = header->sectionSize(amount); width >= 16; width -= 6) {
        header->resizeSection(amount, width);
        const QString shown = w->footer()->shownText(amount);
        if (shown == total)
            continue;
        EXPECT_TRUE(shown.isEmpty() || shown.endsWith(ellipsis)) << width << " " << shown.toStdString();
        // With the ellipsis chopped off, what is shown must be a leading part of the total, for
        // example "54948…" for "54948800.00".
        EXPECT_TRUE(total.startsWith(shown.chopped(shown.isEmpty() ? 0 : 1))) << width << " " << shown.toStdString();
    }
}

TEST_F(FiguresInUseTest, ReturnGiftFromTheHistoryUpdatesItsSummaryAndTheBalanceRow)
{
    // A received gift and a given gift for the same person make one balance row with a difference
    // of 600 - 500 = 100.
    addReceived("张三", "朋友", "2026-03-01 00:00:00", "600");
    addGiven("张三", "朋友", "2025-10-01 00:00:00", "500");
    auto *balance = open<GiftBalanceWindow>("actGiftBalance");
    ASSERT_TRUE(balance);
    ASSERT_EQ(balance->model->rowCount(), 1);
    const auto cell = [balance](BalanceColumn c) { return balance->model->index(0, int(c)).data().toString(); };
    EXPECT_EQ(cell(BalanceColumn::Given), QStringLiteral("500.00"));

    // The unique_ptr owns the history dialog and deletes it at the end of the test.
    std::unique_ptr<QDialog> dialog(balance->historyOf(0));
    auto *history = qobject_cast<GiftHistoryDialog *>(dialog.get());
    ASSERT_TRUE(history);
    history->show();
    EXPECT_EQ(history->lblSummary->text(), QStringLiteral("收礼 1 次 600.00，送礼 1 次 500.00，差额 100.00"));

    // 回礼 opens the card with the return suggested; 保存退出 stores it.
    QString suggested;
    // The click below opens the card modally and blocks, so this timer runs inside the card's
    // event loop. It reads the suggested amount and saves; if saving leaves the card open,
    // rejecting it ends the loop so the test cannot hang.
    QTimer::singleShot(50, [&suggested] {
        auto *card = GiftWindowOfKind<GiftCardWindow>(QApplication::activeModalWidget(), GiftKind::given());
        if (!card)
            return;
        suggested = GiftCardWidgets(*card).edMoney1->text();
        GiftCardWidgets(*card).BtnSaveClose->click();
        if (card->isVisible())
            card->reject();
    });
    history->btnReturnGift->click();
    // The suggested return equals the 600 that was received.
    EXPECT_EQ(suggested, QStringLiteral("600"));
    // The history now holds the received gift, the first given gift and the new return.
    EXPECT_EQ(history->gridHistory->model()->rowCount(), 3);
    // Given is 500 + 600 = 1100.00 over two gifts, and the difference is 600 - 1100 = -500.00.
    EXPECT_EQ(history->lblSummary->text(), QStringLiteral("收礼 1 次 600.00，送礼 2 次 1100.00，差额 -500.00"));

    // The balance row behind the history follows at once, the history still open.
    EXPECT_EQ(cell(BalanceColumn::Given), QStringLiteral("1100.00"));
    EXPECT_EQ(cell(BalanceColumn::GivenCount), QStringLiteral("2"));
    EXPECT_EQ(cell(BalanceColumn::Balance), QStringLiteral("-500.00"));
    // Once more has been given than received, the Owed cell is empty.
    EXPECT_EQ(cell(BalanceColumn::Owed), QString());
    EXPECT_TRUE(balance->lblCount->text().contains(QStringLiteral("送礼 1100.00")));
}
