/*
 * Checks that ledger windows hosted in the main window's MDI area close fully by every close
 * route, handle their keyboard shortcuts, fit a small screen, sort and export the gift balance,
 * and open the matching help page on F1. Each test drives windows through the MdiHostTest fixture
 * helpers such as ShowGiftList, run, CloseBy and subs. It then checks the outcome through the
 * sub-window list, QPointers that turn null on deletion, the message recorder and the database.
 * The recorder both captures shown message texts and hands out queued answers, so answers must be
 * queued before the action that asks.
 */
#include "MdiHost.h"

#include "app/HelpWindow.h"
#include "core/widgets/WindowHost.h"
#include "core/search/ExportGrid.h"
#include "core/widgets/EntryGrid.h"
#include "ledger/ClientListWindow.h"
#include "ledger/ChartsWindow.h"
#include "ledger/GiftBalanceWindow.h"
#include "GiftWindowWidgets.h"
#include "ledger/ReceivedGiftSearchWindow.h"

#include <QApplication>
#include <functional>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QLineEdit>
#include <QMdiArea>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using LedgerWindowHostTest = MdiHostTest;

// Counts every row of InMoney, so 0 means a typed row was never stored and 1 means exactly one
// save went through.
qint64 giftCount(Database &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM InMoney")).toLongLong();
}

} // namespace

TEST_F(LedgerWindowHostTest, GiftListClosesWhollyByEveryRouteDroppingTheRowBeingTypedWhenToldTo)
{
    // Each route opens a fresh gift list, and the size check of 1 only holds if the previous
    // iteration closed everything.
    for (CloseRoute route : AllCloseRoutes) {
        QPointer<GiftListWindow> w = ShowGiftList(GiftKind::received());
        ASSERT_EQ(subs().size(), 1) << RouteName(route);
        QPointer<QMdiSubWindow> sub = subs().first();
        EXPECT_EQ(sub->windowTitle(), QStringLiteral("收礼录入"));
        w->grid()->setFocus();
        TypeText(QStringLiteral("张三"));
        // Clearing first means only the prompt raised by this close is compared; the queued No
        // declines storing the typed row.
        recorder.clear();
        recorder.answers = {MsgResult::No};
        CloseBy(route, sub, w->exitButton());

        // Closing asks about the row being typed; told not to store it, drops it.
        EXPECT_TRUE(sub.isNull()) << RouteName(route);
        EXPECT_TRUE(w.isNull()) << RouteName(route);
        EXPECT_TRUE(subs().isEmpty()) << RouteName(route);
        EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("当前行的数据尚未保存，是否保存？")}) << RouteName(route);
        // A count of 0 proves that declining the prompt dropped the typed name rather than saving
        // it.
        EXPECT_EQ(giftCount(db()), 0) << RouteName(route);
        EXPECT_TRUE(main && main->isVisible()) << RouteName(route);
    }
}

TEST_F(LedgerWindowHostTest, RelationsExitClosesOnlyItsOwnWindow)
{
    // One gift list with an unsaved typed row stays open for the whole test, so a route that
    // closed every window or ended the program would raise its save prompt or null the gifts
    // pointer.
    QPointer<GiftListWindow> gifts = ShowGiftList(GiftKind::received());
    gifts->grid()->setFocus();
    TypeText(QStringLiteral("李四"));
    for (CloseRoute route : AllCloseRoutes) {
        ShowClientList(main, ShowAs::TaskWindow);
        // Two sub-windows are the gift list and the new client list, and last() is taken to be the
        // client list just opened.
        ASSERT_EQ(subs().size(), 2) << RouteName(route);
        QPointer<QMdiSubWindow> sub = subs().last();
        auto *w = qobject_cast<ClientListWindow *>(sub->widget());
        ASSERT_NE(w, nullptr);
        CloseBy(route, sub, Child<QPushButton>(w, QStringLiteral("rBtnExit")));
        EXPECT_TRUE(sub.isNull()) << RouteName(route);
        // Neither asked to end the program nor ended it: the gift being typed is still there.
        EXPECT_TRUE(recorder.messages.isEmpty()) << RouteName(route);
        EXPECT_TRUE(main && main->isVisible()) << RouteName(route);
        ASSERT_FALSE(gifts.isNull()) << RouteName(route);
        // The typed row must still be pending at row 0 after each route.
        EXPECT_EQ(gifts->pendingRow(), 0);
    }

    // Opened modally, 退出 ends the dialog around it.
    bool closedByExit = false;
    // ShowClientList in modal mode blocks until the dialog ends, so this timer fires inside the
    // dialog's own event loop. If no modal dialog is found it returns and closedByExit stays
    // false, failing the test. If 退出 does not hide the dialog, reject ends it so the test cannot
    // hang.
    QTimer::singleShot(50, [&closedByExit] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        auto *exit = dlg->findChild<QPushButton *>(QStringLiteral("rBtnExit"));
        exit->click();
        closedByExit = !dlg->isVisible();
        if (!closedByExit)
            dlg->reject();
    });
    ShowClientList(main, ShowAs::Modal);
    EXPECT_TRUE(closedByExit);
    EXPECT_TRUE(main && main->isVisible());
}

// The steps run in order on one window: the amount inheritance is turned off before the save, and
// the saved row is what leaves 保存 disabled before the Esc steps.
TEST_F(LedgerWindowHostTest, GiftListKeys)
{
    QPointer<GiftListWindow> w = ShowGiftList(GiftKind::received());
    QPointer<QMdiSubWindow> sub = subs().first();
    EXPECT_EQ(w->saveButton()->text(), QStringLiteral("保存"));
    EXPECT_TRUE(w->saveButton()->toolTip().contains(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(w->exitButton()->toolTip().contains(QStringLiteral("Esc")));
    EXPECT_EQ(GiftListWidgets(*w).CBJEJC->text(), QStringLiteral("礼金自动继承"));
    EXPECT_TRUE(GiftListWidgets(*w).CBJEJC->toolTip().contains(QStringLiteral("Alt+J")));

    // Tab stays in the grid; Ctrl+Tab leaves it, Ctrl+Shift+Tab comes back.
    w->grid()->setFocus();
    // Plain Tab moves between cells, so focus may sit in a cell editor inside the grid rather than
    // on the grid itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(w->grid()->isAncestorOf(QApplication::focusWidget())
                || QApplication::focusWidget() == w->grid());
    auto inGrid = [&w](QWidget *f) { return f == w->grid() || w->grid()->isAncestorOf(f); };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QWidget *next = QApplication::focusWidget();
    EXPECT_EQ(next, w->saveButton()); // 添加, 修改 and 删除 are off while a row is being typed
    // Shift+Backtab from the save button must land back inside the grid, either on it or on one of
    // its children.
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(inGrid(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), GiftListWidgets(*w).cbSJ); // the option row above the grid
    w->grid()->setFocus();

    // Alt+J turns the inheritance of the amount off.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_J, Qt::AltModifier);
    EXPECT_FALSE(GiftListWidgets(*w).CBJEJC->isChecked());

    // Ctrl+S stores the row as 保存 does, with its checks.
    w->grid()->goToCell(0, 0);
    TypeText(QStringLiteral("王五"));
    w->grid()->commitEditor();
    w->model()->setData(w->model()->index(0, w->model()->columnOf(QStringLiteral("InMoney"))), QStringLiteral("50"));
    w->model()->setData(w->model()->index(0, w->model()->columnOf(QStringLiteral("SLMan"))), QStringLiteral("admin"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // An empty recorder means no check raised a message; any message texts are printed on failure.
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.texts().join(' ').toStdString();
    EXPECT_EQ(giftCount(db()), 1);
    // Once the row is stored nothing is pending, so 保存 turns off.
    EXPECT_FALSE(w->saveButton()->isEnabled());

    // In a cell being typed Esc first leaves the cell; then it closes the window as 退出 does.
    w->addButton()->click();
    TypeText(QStringLiteral("赵"));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(w->grid()->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(sub.isNull());
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());
    EXPECT_TRUE(w.isNull());
}

TEST_F(LedgerWindowHostTest, GiftListFitsASmallScreen)
{
    // With an 800-pixel screen the gift list must open as a top-level window rather than a
    // sub-window. It must lie inside the available screen area and have a minimum width that fits
    // it. It is deleted at the end so it does not outlive the test.
    SetScreenWidthOverride(800);
    QPointer<GiftListWindow> w = ShowGiftList(GiftKind::received());
    EXPECT_TRUE(w->isWindow());
    const QRect screen = AvailableScreenRect();
    EXPECT_TRUE(screen.contains(w->geometry())) << w->width() << "x" << w->height();
    EXPECT_LE(w->minimumSizeHint().width(), screen.width());
    delete w.data();
}

TEST_F(LedgerWindowHostTest, GiftSearchOpensFromTheMenuAndClosesByEveryRoute)
{
    for (CloseRoute route : AllCloseRoutes) {
        // Opens the search through the menu action by its name, not through a fixture helper.
        run("N9");
        ASSERT_EQ(subs().size(), 1) << RouteName(route);
        QPointer<QMdiSubWindow> sub = subs().first();
        auto *w = qobject_cast<ReceivedGiftSearchWindow *>(sub->widget());
        ASSERT_TRUE(w) << RouteName(route);
        EXPECT_EQ(sub->windowTitle(), QStringLiteral("收礼查询"));
        // Focus is put on the name box before searching so the check after the search can prove
        // the wait window handed it back.
        Child<QLineEdit>(w, QStringLiteral("edEnterName"))->setFocus();
        w->searchButton()->click();
        // Processing events lets the search finish and the title gain the result count: 0 rows
        // here, since the database is empty.
        QApplication::processEvents();
        EXPECT_EQ(sub->windowTitle(), QStringLiteral("收礼查询 共有 0 条数据"));
        // The wait window came and went without taking the keyboard away.
        EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(w, QStringLiteral("edEnterName"))) << RouteName(route);
        CloseBy(route, sub, w->exitButton());
        EXPECT_TRUE(sub.isNull()) << RouteName(route);
        EXPECT_TRUE(subs().isEmpty()) << RouteName(route);
        EXPECT_TRUE(main && main->isVisible()) << RouteName(route);
    }
}

TEST_F(LedgerWindowHostTest, BalanceAndChartsCloseByEveryRouteAndByEsc)
{
    // Each entry opens one window and passes back its exit button through the out-parameter, so
    // one loop body can test both windows. The static_cast gives both lambdas the same return
    // type.
    const QList<std::function<QWidget *(QAbstractButton **)>> open = {
        [](QAbstractButton **exit) { GiftBalanceWindow *w = ShowGiftBalance(); *exit = w->btnExit; return static_cast<QWidget *>(w); },
        [](QAbstractButton **exit) { ChartsWindow *w = ShowCharts(); *exit = Child<QPushButton>(w, QStringLiteral("btnExit")); return static_cast<QWidget *>(w); },
    };
    for (const auto &show : open) {
        for (CloseRoute route : AllCloseRoutes) {
            QAbstractButton *exit = nullptr;
            QPointer<QWidget> w = show(&exit);
            ASSERT_EQ(subs().size(), 1) << RouteName(route);
            QPointer<QMdiSubWindow> sub = subs().first();
            CloseBy(route, sub, exit);
            EXPECT_TRUE(sub.isNull()) << RouteName(route);
            EXPECT_TRUE(w.isNull()) << RouteName(route);
            EXPECT_TRUE(main && main->isVisible()) << RouteName(route);
        }
        // After the route loop, one more instance checks Esc. Its object name is read before the
        // key press, because the window may already be gone when the failure message is built.
        QAbstractButton *exit = nullptr;
        QPointer<QWidget> w = show(&exit);
        const std::string name = w->objectName().toStdString();
        QPointer<QMdiSubWindow> sub = subs().first();
        QTest::keyClick(w.data(), Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sub.isNull()) << name;
        EXPECT_TRUE(main && main->isVisible());
    }
}

// The balance opened from the menu lists people in pinyin order, and its export
// writes the counts as numbers.
TEST_F(LedgerWindowHostTest, TheBalanceSortsNamesByPinyinAndExportsCountsAsNumbers)
{
    // Six gifts of 100 each with LPJZ 0 are stored, with 张三 stored twice so the balance must fold
    // the two into one line.
    const char *in = "INSERT INTO InMoney (EnterName, InClientStye, InDate, InClientName, InMoney, LPJZ) "
                     "VALUES (?, '朋友', ?, '婚宴', ?, 0)";
    // Character codes would give 周 (5468) 安 (5B89) 张 (5F20) 白 (767D) 赵 (8D75).
    for (const char *name : {"周山", "安娜", "张三", "白云", "赵六", "张三"})
        db().exec(in, {QString::fromUtf8(name), "2024-05-01 00:00:00", 100});
    // Exports go to a test folder, and the folder setting is reset right after the export so later
    // tests do not inherit it.
    const QString docs = dataPath("exports");
    SetExportFolder(docs);
    run("actGiftBalance");
    ASSERT_EQ(subs().size(), 1);
    auto *w = qobject_cast<GiftBalanceWindow *>(subs().first()->widget());
    ASSERT_TRUE(w);
    QStringList names;
    for (int r = 0; r < w->model->rowCount(); ++r)
        names << w->model->index(r, 0).data().toString();
    // The pinyin order is an, bai, zhang, zhao, zhou, unlike the code order, and the two 张三 rows
    // appear as one name.
    EXPECT_EQ(names, (QStringList{"安娜", "白云", "张三", "赵六", "周山"}));

    const QString file = w->exportToExcel();
    SetExportFolder({});
    ASSERT_FALSE(file.isEmpty());
    // Python with openpyxl reads the export back. It prints the heading at row 2, column 4, then
    // the cells at row 5, columns 4 and 8 through repr, so a stored number prints bare while text
    // would print quoted, and finally the number format. Row 5 holds 张三 because the names fill
    // rows 3, 4 and 5 in sorted order: 安娜, 白云, 张三.
    QProcess p;
    p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
            {"-c",
             "import sys, openpyxl\n"
             "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
             "print(ws.cell(2, 4).value, repr(ws.cell(5, 4).value), repr(ws.cell(5, 8).value), ws.cell(5, 4).number_format)\n",
             file});
    // Waits up to 60 seconds; stderr is printed on mismatch so a missing openpyxl shows up in the
    // failure.
    p.waitForFinished(60000);
    // Row 2 the headings, row 5 张三 with two gifts received and none given.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), "收礼次数 2 0 General")
        << p.readAllStandardError().toStdString();
}

TEST_F(LedgerWindowHostTest, F1OpensThePageOfTheWindowInFront)
{
    struct Case
    {
        const char *action;
        const char *page;
    };
    // Each action opens a window, and the page is the help page F1 must show for it.
    const Case cases[] = {
        {"N2", "gifts.html"},
        {"actGiftBalance", "balance.html"},
        {"N9", "gifts.html"},
        {"actCharts", "balance.html"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        run(c.action);
        ASSERT_FALSE(subs().isEmpty());
        QWidget *window = main->mdiArea()->activeSubWindow()->widget();
        // F1 goes to the focused widget if there is one, else to the window itself. The help then
        // opens as the active sub-window.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_F1);
        auto *help = qobject_cast<HelpWindow *>(main->mdiArea()->activeSubWindow()->widget());
        ASSERT_TRUE(help);
        EXPECT_EQ(help->currentPage(), QString::fromLatin1(c.page));
        // Every sub-window is closed and deletes are flushed, so the next case starts with an
        // empty area and the active sub-window is the one it opens.
        for (QMdiSubWindow *s : subs())
            s->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // With no window open, the guide opens at the page of the main window's page.
    main->selectPage(QStringLiteral("pageAccounts"));
    run("N7");
    auto *help = qobject_cast<HelpWindow *>(main->mdiArea()->activeSubWindow()->widget());
    ASSERT_TRUE(help);
    EXPECT_EQ(help->currentPage(), QStringLiteral("accounts.html"));
    // The search box lists the pages that hold the words.
    help->findChild<QLineEdit *>(QStringLiteral("edSearch"))->setText(QStringLiteral("回礼"));
    ASSERT_GT(help->findChild<QListWidget *>(QStringLiteral("lstPages"))->count(), 0);
    EXPECT_TRUE(help->findChild<QListWidget *>(QStringLiteral("lstPages"))->item(0)->text().startsWith(QStringLiteral("礼尚往来对账与回礼")))
        << help->findChild<QListWidget *>(QStringLiteral("lstPages"))->item(0)->text().toStdString();
    QTest::keyClick(help->findChild<QLineEdit *>(QStringLiteral("edSearch")), Qt::Key_Return);
    EXPECT_EQ(help->currentPage(), QStringLiteral("balance.html"));
}
