/*
 * Checks the main window's menus, command table, pages, start-up state, MDI layout, exit
 * confirmation and tool launching, plus the search waiting window. Each fixture test gets a fresh
 * MainWindow built after DbTest's setup, with FakeShell as the app shell and the screen width
 * forced to 1280. TearDown closes the window, answering Yes to the exit question, and deletes any
 * top-level OperatorsDialog. It then flushes events before undoing the overrides. main is a
 * QPointer, so a window a test already deleted leaves it null and TearDown skips the close.
 */
#include "core/db/BackupService.h"
#include "core/platform/base/Clock.h"
#include "TestSupport.h"

#include "app/MainWindow.h"
#include "app/MainCommands.h"
#include "app/OperatorsDialog.h"
#include "core/widgets/SearchWaitingDialog.h"
#include "app/StartUp.h"
#include "core/widgets/WindowHost.h"
#include "core/db/Schema.h"
#include "core/platform/Shell.h"

#include <QTimer>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

class MainWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Both overrides are in place before MainWindow is constructed, so the window sees them
        // from the start.
        SetAppShell(&shell);
        SetScreenWidthOverride(1280);
        main = new MainWindow;
        // Lets close() free the window, after which the QPointer reads null.
        main->setAttribute(Qt::WA_DeleteOnClose);
    }
    void TearDown() override
    {
        if (main) {
            // Closing asks whether to exit; Yes lets the close proceed.
            recorder.answers = {MsgResult::Yes};
            main->close();
        }
        // On a narrow screen these dialogs open as top-level windows with no MDI parent, so
        // closing the main window does not remove them.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<OperatorsDialog *>(w))
                delete w;
        QApplication::processEvents();
        SetScreenWidthOverride(0);
        SetAppShell(nullptr);
        DbTest::TearDown();
    }
    void showAndSettle()
    {
        main->show();
        // The layout (50 ms) and caption (80 ms) timers, however busy the machine.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !main->findChild<QTimer *>(QStringLiteral("tmCaption"))->isActive() && !main->findChild<QTimer *>(QStringLiteral("tmLayout"))->isActive(); }, 5000));
        QTest::qWait(10);
    }

    FakeShell shell;
    QPointer<MainWindow> main;
};

// Separators become "-" so a whole menu compares as one string list.
QStringList menuItems(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

TEST_F(MainWindowTest, MenuBarInOrderAndEveryCommandBound)
{
    const QList<QPair<QString, QStringList>> expected = {
        {"系统(&S)", {"密码修改", "设置数据库密码", "-", "备份数据库", "恢复数据库", "合并账簿", "-", "退出(&Q)"}},
        {"Hearthbook(&C)", {"收礼录入(列表)", "收礼录入(卡片)", "收礼查询", "-", "送礼录入(卡片)", "送礼录入(列表)", "送礼查询", "-", "礼尚往来对账"}},
        {"家庭收支(&A)", {"收入录入(列表)", "收入录入(卡片)", "收入查询", "-", "支出录入(列表)", "支出录入(卡片)", "支出查询", "-", "统计图表", "导入账单"}},
        {"资产与债务(&Z)", {"债权管理", "债务管理", "-", "贷款计算器"}},
        {"其他工具(&T)", {"网址收藏夹", "电话簿", "-", "计算器", "记事本", "修改系统路径"}},
        {"基础数据(&B)", {"设置基础数据", "设置系统参数", "收支类别设置", "家庭人员设置", "往来人员设置", "设置默认输入法", "-", "初始化系统", "升级数据库"}},
        {"窗口(&W)", {"垂直分布", "水平排列", "平铺", "层叠", "-", "按图标排列"}},
        {"帮助(&H)", {"帮助", "关于"}},
    };
    const QList<QAction *> menus = main->menuBar()->actions();
    // The counts must match first, or expected[i] in the loop could go out of range.
    ASSERT_EQ(menus.size(), expected.size());
    for (int i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(menus[i]->text(), expected[i].first);
        EXPECT_EQ(menuItems(menus[i]->menu()), expected[i].second) << expected[i].first.toStdString();
    }
    EXPECT_EQ(menuItems(main->favoritesMenu()), (QStringList{"添加收藏夹...", "-"}));
    EXPECT_EQ(menuItems(main->findChild<QMenu *>(QStringLiteral("pmTray"))), (QStringList{"显示主窗体", "退出"}));
    EXPECT_EQ(main->action("N7")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(main->action("mpPlayTime")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F5));

    // Every command has its item, found by name, and the page button of its row.
    for (const MainCommand &c : MainCommandTable()) {
        QAction *a = main->findChild<QAction *>(c.action);
        ASSERT_NE(a, nullptr) << c.action.toStdString();
        EXPECT_EQ(a->text(), c.item);
        if (!c.buttonName.isEmpty()) {
            QPushButton *b = main->pageButton(c.buttonName);
            ASSERT_NE(b, nullptr) << c.buttonName.toStdString();
            EXPECT_EQ(b->text(), c.button);
            // A bound button sits two levels inside a named widget, that is, inside a page's
            // panel.
            EXPECT_EQ(b->parentWidget()->parentWidget()->objectName().isEmpty(), false);
        }
    }
}

TEST_F(MainWindowTest, PagesAndTheirButtons)
{
    QStringList titles;
    auto *pagesWidget = main->findChild<QStackedWidget *>(QStringLiteral("pages"));
    for (int i = 0; i < pagesWidget->count(); ++i)
        titles << pagesWidget->widget(i)->objectName();
    EXPECT_EQ(titles, (QStringList{"pageDesktop", "pageGifts", "pageAccounts", "pageDebts", "pageOther"}));

    auto buttonsOf = [&](const char *page) {
        QStringList t;
        for (QPushButton *b : pagesWidget->findChild<QWidget *>(page)->findChildren<QPushButton *>())
            t << b->text();
        return t;
    };
    EXPECT_EQ(buttonsOf("pageGifts"), (QStringList{"收礼录入", "收礼查询", "送礼录入", "送礼查询", "礼尚往来对账"}));
    EXPECT_EQ(buttonsOf("pageAccounts"), (QStringList{"收入录入", "收入查询", "支出录入", "支出查询", "统计图表"}));
    EXPECT_EQ(buttonsOf("pageDebts"), (QStringList{"债权管理", "债务管理", "贷款计算器"}));
    EXPECT_EQ(buttonsOf("pageOther"),
              (QStringList{"密码修改", "备份数据库", "恢复数据库", "设置基础数据", "升级数据库", "退出系统"}));
    EXPECT_EQ(buttonsOf("pageDesktop"), QStringList{"语音报时"});
}

TEST_F(MainWindowTest, CommandsWithoutWindowsDoNothing)
{
    // Commands with no run function must open no window, show no message and start no program.
    for (const MainCommand &c : MainCommandTable())
        if (!c.run)
            main->action(c.action)->trigger();
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_TRUE(shell.started.isEmpty());
}

TEST_F(MainWindowTest, ShowingSetsUserAndUpgradeRule)
{
    showAndSettle();
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("spUser"))->text(), QStringLiteral("当前用户：admin"));
    EXPECT_EQ(main->findChild<QLabel *>(QStringLiteral("spWelcome"))->text(), QStringLiteral("欢迎使用Hearthbook(家庭理财)V7.1"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Hearthbook(家庭理财)V7.1"));
    // With the current database version the upgrade button is hidden, while the menu item below
    // remains.
    EXPECT_TRUE(main->pageButton("btnN46")->isHidden());
    EXPECT_EQ(main->currentPage(), QStringLiteral("pageDesktop"));
    EXPECT_NE(main->action("N46"), nullptr); // the menu item stays
}

TEST_F(MainWindowTest, OlderDatabaseOpensOnTheUpgradeButton)
{
    // An older version string makes start-up show the upgrade button and open on pageOther.
    module->DatabaseVersion = QStringLiteral("V2.11");
    showAndSettle();
    EXPECT_FALSE(main->pageButton("btnN46")->isHidden());
    EXPECT_EQ(main->currentPage(), QStringLiteral("pageOther"));
}

TEST_F(MainWindowTest, PagerFillsTheClientAndButtonsStayCentred)
{
    showAndSettle();
    main->resize(1100, 760);
    // 120 ms outlasts the 50 ms layout timer that resizes the pager.
    QTest::qWait(120);
    const QSize client = main->mdiArea()->viewport()->size();
    // The pager fills the MDI viewport less 4 pixels each way: a 1000x600 client gives QRect(0, 0,
    // 996, 596).
    EXPECT_EQ(main->findChild<QWidget *>(QStringLiteral("pager"))->geometry(), QRect(0, 0, client.width() - 4, client.height() - 4));
    main->selectPage("pageOther");
    QTest::qWait(10);
    QWidget *page = main->findChild<QStackedWidget *>(QStringLiteral("pages"))->findChild<QWidget *>("pageOther");
    QWidget *panel = page->findChild<QWidget *>("pnlOther");
    EXPECT_EQ(panel->geometry(), CentredIn(page->size(), panel->size()));
    // A positive x shows the page is wider than its panel, so the centring is visible.
    EXPECT_GT(panel->x(), 0);
}

TEST_F(MainWindowTest, TaskWindowsAreMdiChildrenOnWideScreens)
{
    showAndSettle();
    main->action("N49")->trigger();
    main->action("N49")->trigger();
    auto *mdiArea = main->mdiArea();
    // Each trigger opens a new window rather than raising the first.
    ASSERT_EQ(mdiArea->subWindowList().size(), 2);
    for (QMdiSubWindow *s : mdiArea->subWindowList())
        EXPECT_NE(qobject_cast<OperatorsDialog *>(s->widget()), nullptr);

    // The pager stays behind the children.
    EXPECT_EQ(mdiArea->viewport()->children().first(), main->findChild<QWidget *>(QStringLiteral("pager")));

    // The window menu ends with the list of open children.
    auto *windowMenu = main->findChild<QMenu *>(QStringLiteral("mnuWindow"));
    emit windowMenu->aboutToShow();
    const QStringList items = menuItems(windowMenu);
    // Nine items: the six fixed arrange items, a separator and one entry for each of the two open
    // children.
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items[6], QStringLiteral("-"));
    EXPECT_TRUE(items[7].endsWith(QStringLiteral("家庭人员设置")));
    emit windowMenu->aboutToShow(); // rebuilt, not appended
    EXPECT_EQ(menuItems(windowMenu).size(), 9);

    main->action("N23")->trigger(); // side by side
    const auto subs = mdiArea->subWindowList();
    EXPECT_EQ(subs[0]->y(), subs[1]->y());
    EXPECT_NE(subs[0]->x(), subs[1]->x());
    main->action("N24")->trigger(); // one above another
    EXPECT_EQ(subs[0]->x(), subs[1]->x());
    EXPECT_NE(subs[0]->y(), subs[1]->y());
    main->action("N23")->trigger();
    // After N23, N25 tiles side by side again, so both children share a y.
    main->action("N25")->trigger(); // tiles the way last chosen
    EXPECT_EQ(subs[0]->y(), subs[1]->y());
}

TEST_F(MainWindowTest, NarrowScreenOpensTopLevelWindows)
{
    // At 800 pixels task windows open top-level, so the MDI list stays empty while two visible
    // dialogs exist.
    SetScreenWidthOverride(800);
    showAndSettle();
    main->action("N49")->trigger();
    main->pageButton("btnN21"); // present; the password dialog is modal and not opened here
    main->action("N49")->trigger();
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    int topLevel = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<OperatorsDialog *>(w) && w->isVisible() && w->isWindow())
            ++topLevel;
    EXPECT_EQ(topLevel, 2);
}

TEST_F(MainWindowTest, ExitAsksAndNoKeepsTheWindow)
{
    showAndSettle();
    // The backup reminder is the step that runs once the exit is confirmed.
    main->setRemindBackupAtExit(true);
    // Whether a reminder is due today decides if a third message follows the confirmation.
    const bool reminds = BackupService::ReminderAt(db(), AppClock().today()) != BackupReminder::None;

    recorder.answers = {MsgResult::No};
    // No leaves exactly one message asked and keeps the window shown.
    main->pageButton("btnQ1")->click();
    ASSERT_EQ(recorder.messages.size(), 1);
    const MessageRequest &ask = recorder.messages.first();
    EXPECT_EQ(ask.text, QStringLiteral(" 确认退出本系统吗？"));
    EXPECT_EQ(ask.caption, QStringLiteral("系统提示"));
    EXPECT_EQ(ask.buttons, MsgButtons::YesNo);
    EXPECT_EQ(ask.icon, MsgIcon::Question);
    EXPECT_EQ(ask.defaultButton, MsgResult::No);
    EXPECT_TRUE(main->isVisible());

    // Yes confirms the exit and No answers the backup reminder if one comes: two messages in all
    // without a reminder, three with one.
    recorder.answers = {MsgResult::Yes, MsgResult::No};
    main->action("N79")->trigger(); // the tray's 退出 takes the same path
    EXPECT_EQ(recorder.messages.size(), reminds ? 3 : 2);
    QApplication::processEvents();
    // WA_DeleteOnClose deletes through a deferred delete, which must be delivered before main
    // reads null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isNull());
    // Closing the main window also leaves no search waiting window.
    EXPECT_EQ(SearchWaitingWindow(), nullptr);
}

TEST_F(MainWindowTest, ToolsGoThroughTheShell)
{
    // FakeShell treats only these names as found; N19 must start some calculator and N20 must
    // start gedit by its full path.
    shell.onPath = {QStringLiteral("gnome-calculator"), QStringLiteral("gedit")};
    main->action("N19")->trigger();
    main->action("N20")->trigger();
    ASSERT_EQ(shell.started.size(), 2);
    EXPECT_TRUE(shell.started[0].program.endsWith(QStringLiteral("gnome-calculator")) ||
                shell.started[0].program.endsWith(QStringLiteral("/numdeck")));
    EXPECT_EQ(shell.started[1].program, QStringLiteral("/usr/bin/gedit"));
}

TEST(WaitWindow, ShowRefreshClose)
{
    // A blank hint falls back to the default text; the next call changes the hint on the same
    // window.
    ShowSearchWaiting(QStringLiteral("  "));
    ASSERT_NE(SearchWaitingWindow(), nullptr);
    EXPECT_EQ(SearchWaitingWindow()->findChild<QLabel *>(QStringLiteral("lblHint"))->text(), QStringLiteral("正在查询，请稍候..."));
    ShowSearchWaiting(QStringLiteral("正在执行查询，请稍候..."));
    EXPECT_EQ(SearchWaitingWindow()->findChild<QLabel *>(QStringLiteral("lblHint"))->text(), QStringLiteral("正在执行查询，请稍候..."));
    RefreshSearchWaiting();
    CloseSearchWaiting();
    EXPECT_EQ(SearchWaitingWindow(), nullptr);
    CloseSearchWaiting(); // nothing left: nothing happens
}
