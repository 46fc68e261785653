/*
 * Tests how task windows are placed, closed, titled and reached by keys inside the main window's
 * MDI area, and how CascadePlace computes a new window's rectangle. Most tests use the MdiHostTest
 * fixture: `run` executes a main-menu command, `subs` lists the MDI children, and CloseBy closes a
 * child in one of the listed ways. readModal arms a 50 ms timer before opening a modal window. The
 * timer fires inside the modal's own event loop, records the title, flags and icon of the active
 * modal widget and closes it, so that a blocking call returns. expectDialogFrame then checks that
 * the window was a plain dialog with the program's icon and no minimise or maximise button.
 */
#include "MdiHost.h"

#include "app/HelpWindow.h"
#include "app/OperatorsDialog.h"
#include "app/StartUp.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "core/db/RecordSet.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

// What readModal saw. `seen` stays false when no modal window was active as the timer fired.
struct ShownDialog
{
    QString title;
    Qt::WindowFlags flags;
    qint64 iconKey = 0;
    bool seen = false;
};

// Runs an action that shows a modal dialog or message box, reads the one shown
// and closes it.
template <typename F>
ShownDialog readModal(F &&open)
{
    ShownDialog shown;
    // The lambda captures `shown` by reference. It is safe because `open()` blocks in the modal
    // loop until the timer has run and closed the window.
    QTimer::singleShot(50, [&shown] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        shown = {w->windowTitle(), w->windowFlags(), qint64(w->windowIcon().cacheKey()), true};
        // A QDialog is rejected so that its exec returns; any other modal widget is closed.
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    open();
    return shown;
}

void expectDialogFrame(const ShownDialog &d, const QString &title)
{
    ASSERT_TRUE(d.seen) << title.toStdString();
    EXPECT_EQ(d.title, title);
    // The masked window type must be exactly Qt::Dialog, not a tool window or a plain top-level
    // window.
    EXPECT_EQ(d.flags & Qt::WindowType_Mask, Qt::Dialog) << title.toStdString();
    EXPECT_FALSE(d.flags & Qt::WindowMinimizeButtonHint) << title.toStdString();
    EXPECT_FALSE(d.flags & Qt::WindowMaximizeButtonHint) << title.toStdString();
    // Icons are compared by cache key, which is the same only for the same QIcon data.
    EXPECT_EQ(d.iconKey, qint64(QApplication::windowIcon().cacheKey())) << title.toStdString();
}

// True only when the inner rectangle lies wholly within the outer one.
bool inside(const QRect &outer, const QRect &inner)
{
    return outer.contains(inner);
}

using TaskWindowTest = MdiHostTest;

// The task widget inside an MDI frame, or null when that widget is not an OperatorsDialog.
OperatorsDialog *operatorsOf(QMdiSubWindow *sub)
{
    return qobject_cast<OperatorsDialog *>(sub->widget());
}

} // namespace

TEST(CascadePlace, NewWindowsStayWhollyInsideTheArea)
{
    struct Case
    {
        const char *what;
        QRect area;
        QSize wanted;
        std::optional<QPoint> last;
        QRect expected;
    };
    // Every case uses a 28-pixel step. In the step-down case, the window before sat at (0,0), so
    // the new one goes to (28,28).
    const QRect area(0, 0, 800, 500);
    // A step from (380,180) would put a 400×300 window at (408,208), and 408 + 400 > 800, so
    // placement starts again at the corner. A size larger than the area is cut to the area in each
    // direction separately. A previous position outside the area gives the area's corner.
    const Case cases[] = {
        {"first window at the corner", area, {400, 300}, std::nullopt, {0, 0, 400, 300}},
        {"next one a step down and right", area, {400, 300}, QPoint(0, 0), {28, 28, 400, 300}},
        {"too large: as large as the area", area, {900, 700}, QPoint(28, 28), {0, 0, 800, 500}},
        {"too wide only", area, {1000, 200}, std::nullopt, {0, 0, 800, 200}},
        {"a step would leave the area: back at the corner", area, {400, 300}, QPoint(380, 180), {0, 0, 400, 300}},
        {"area below a panel", {0, 30, 800, 570}, {100, 100}, std::nullopt, {0, 30, 100, 100}},
        {"last window beyond the area is pulled in", area, {300, 200}, QPoint(-200, -100), {0, 0, 300, 200}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CascadePlace(c.area, c.wanted, c.last, 28), c.expected) << c.what;
}

TEST_F(TaskWindowTest, EveryWayOfClosingEndsWithNoFrameAndTheProgramRunning)
{
    // Each route is run on a fresh window: the edit left open with an unsaved name must be dropped
    // without a question. The fixture's single operator row must stay the only one.
    for (CloseRoute route : AllCloseRoutes) {
        run("N49");
        ASSERT_EQ(subs().size(), 1) << RouteName(route);
        QMdiSubWindow *sub = subs().first();
        QPointer<OperatorsDialog> w = operatorsOf(sub);
        QPointer<QMdiSubWindow> frame = sub;
        // A member being added when the window closes is dropped, unasked.
        w->findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
        w->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("外婆"));
        CloseBy(route, sub, w->findChild<QPushButton *>(QStringLiteral("btnExit")));

        EXPECT_TRUE(subs().isEmpty()) << RouteName(route);
        EXPECT_TRUE(frame.isNull()) << RouteName(route);
        EXPECT_TRUE(w.isNull()) << RouteName(route);
        EXPECT_TRUE(main && main->isVisible()) << RouteName(route);
        EXPECT_TRUE(recorder.messages.isEmpty()) << RouteName(route);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Operator")).toInt(), 1) << RouteName(route);
        auto *windowMenu = main->findChild<QMenu *>(QStringLiteral("mnuWindow"));
        emit windowMenu->aboutToShow();
        // Six entries are the fixed ones of the Window menu, rebuilt when it is about to show; a
        // child that is still listed would add one more.
        EXPECT_EQ(windowMenu->actions().size(), 6) << RouteName(route); // no child left in the list
    }
}

TEST_F(TaskWindowTest, CtrlF4ClosesOnlyTheActiveChild)
{
    run("N49");
    run("N49");
    ASSERT_EQ(subs().size(), 2);
    QPointer<QMdiSubWindow> first = subs()[0];
    QPointer<QMdiSubWindow> second = subs()[1];
    // The second child is made active first, so Ctrl+F4 has a definite target and the first child
    // must survive.
    main->mdiArea()->setActiveSubWindow(second);
    CloseBy(CloseRoute::CtrlF4, second, nullptr);
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(first.isNull());
}

TEST_F(TaskWindowTest, NewChildrenOpenWhollyInsideTheAreaCascaded)
{
    // The area is the viewport's size from the origin, because child geometry is relative to the
    // viewport.
    const QRect area(QPoint(0, 0), main->mdiArea()->viewport()->size());
    run("N49");
    run("N49");
    // A window that asks for more room than there is gets the area.
    auto *big = new QWidget;
    big->setWindowTitle(QStringLiteral("大窗口"));
    big->resize(area.width() + 400, area.height() + 300);
    ShowTaskWindow(big);
    run("N49");
    const QList<QMdiSubWindow *> s = subs();
    ASSERT_EQ(s.size(), 4);
    for (QMdiSubWindow *sub : s)
        EXPECT_TRUE(inside(area, sub->geometry())) << sub->windowTitle().toStdString();
    // The second window of the cascade sits a step to the right of and below the first.
    EXPECT_GT(s[1]->x(), s[0]->x());
    EXPECT_GT(s[1]->y(), s[0]->y());
    EXPECT_EQ(s[2]->size(), area.size());
}

TEST_F(TaskWindowTest, NarrowScreenWindowsFitTheScreenCascaded)
{
    // On an 800-pixel screen the task windows open as separate top-level windows, not as MDI
    // children, so they are found among the top-level widgets.
    SetScreenWidthOverride(800);
    run("N49");
    run("N49");
    QList<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<OperatorsDialog *>(w) && w->isVisible())
            windows << w;
    ASSERT_EQ(windows.size(), 2);
    const QRect screen = AvailableScreenRect();
    for (QWidget *w : windows) {
        EXPECT_TRUE(inside(screen, w->geometry()));
        EXPECT_TRUE(w->isWindow());
    }
    EXPECT_NE(windows[0]->pos(), windows[1]->pos());
    // The windows are deleted by hand because they are top-level windows with no MDI frame that
    // would own them.
    qDeleteAll(windows);
}

TEST_F(TaskWindowTest, MainWindowFitsASmallScreen)
{
    const QRect screen = AvailableScreenRect();
    ASSERT_LE(screen.width(), 800); // the test screen is 800 x 600
    // TopLevelFrameAllowance adds the room the window manager's frame takes, so the outer size,
    // not just the client size, must fit the screen.
    const QSize outer = main->size() + TopLevelFrameAllowance();
    EXPECT_LE(outer.width(), screen.width());
    EXPECT_LE(outer.height(), screen.height());
    EXPECT_LE(main->minimumSizeHint().width(), screen.width());
    auto *user = main->findChild<QLabel *>(QStringLiteral("spUser"));
    // The status-bar user label's rectangle is mapped into main-window coordinates and must lie
    // wholly inside the window.
    EXPECT_TRUE(inside(main->rect(), QRect(user->mapTo(main, QPoint(0, 0)), user->size())));
    main->selectPage(QStringLiteral("pageDesktop"));
    QTest::qWait(80);
    QWidget *play = main->pageButton(QStringLiteral("btnPlayTime"));
    ASSERT_TRUE(play->isVisible());
    EXPECT_TRUE(inside(main->rect(), QRect(play->mapTo(main, QPoint(0, 0)), play->size())));
}

TEST_F(TaskWindowTest, CaptionsAreTheTextsAloneAndDialogsAreDialogs)
{
    // Sets the application's icon and names, which the caption and icon checks below compare
    // against.
    PrepareApplication(*qApp);
    ASSERT_FALSE(QApplication::windowIcon().isNull());
    QTest::qWait(100); // the caption timer
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Hearthbook(家庭理财)V7.1"));
    // Nothing for the window system to append to the captions.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());

    // With no handler set, ShowNotice shows a real QMessageBox, which readModal can read; the
    // recorder is put back at once so later messages are caught again.
    SetMessageBoxHandler(nullptr); // the real message box
    const ShownDialog box = readModal([this] { ShowNotice(main, QStringLiteral("保存失败！")); });
    SetMessageBoxHandler(&recorder);
    expectDialogFrame(box, QStringLiteral("系统提示"));

    auto *inner = new QWidget;
    inner->setWindowTitle(QStringLiteral("收支类别设置"));
    inner->resize(300, 200);
    // ExecTaskWindowModal wraps a plain widget in a modal dialog that takes the widget's title as
    // its caption.
    const ShownDialog wrapped = readModal([&] { ExecTaskWindowModal(main, inner); });
    expectDialogFrame(wrapped, QStringLiteral("收支类别设置"));

    // Command N21 opens its password window modally, so it is read the same way as the message
    // box.
    const ShownDialog password = readModal([this] { run("N21"); });
    expectDialogFrame(password, QStringLiteral("修改密码"));

    // Every window carries the program's icon.
    run("N49");
    EXPECT_EQ(main->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    EXPECT_EQ(subs().first()->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    EXPECT_EQ(subs().first()->windowTitle(), QStringLiteral("家庭人员设置"));
}

TEST_F(TaskWindowTest, ListWindowKeysWithoutChangingCaptions)
{
    run("N49");
    OperatorsDialog *w = operatorsOf(subs().first());
    QPointer<QMdiSubWindow> sub = subs().first();
    const struct
    {
        QPushButton *button;
        const char *caption;
        const char *key;
    } buttons[] = {
        {w->findChild<QPushButton *>(QStringLiteral("btnAdd")), "添加", "Alt+N"},
        {w->findChild<QPushButton *>(QStringLiteral("btnEdit")), "修改", "Alt+E"},
        {w->findChild<QPushButton *>(QStringLiteral("btnDelete")), "删除", "Alt+D"},
        {w->findChild<QPushButton *>(QStringLiteral("btnExit")), "退出", "Esc"},
        {w->findChild<QPushButton *>(QStringLiteral("btnSave")), "保存", "Ctrl+S"},
        {w->findChild<QPushButton *>(QStringLiteral("btnCancel")), "取消", "Alt+U"},
    };
    for (const auto &b : buttons) {
        EXPECT_EQ(b.button->text(), QString::fromUtf8(b.caption));
        EXPECT_TRUE(b.button->toolTip().contains(QString::fromLatin1(b.key))) << b.caption;
    }

    // Ctrl+Tab and Ctrl+Shift+Tab leave the list for the window's buttons; Shift+Tab comes back.
    auto *listWidget = w->findChild<QTableView *>(QStringLiteral("DBGrid1"));
    listWidget->setFocus();
    QTest::keyClick(listWidget, Qt::Key_Tab, Qt::ControlModifier);
    QWidget *next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next, w->findChild<QPushButton *>(QStringLiteral("btnAdd")));
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), listWidget);
    // Ctrl+Shift+Tab also leaves the list, but the test only requires focus to land on some other
    // widget inside the same window.
    QTest::keyClick(listWidget, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget *previous = QApplication::focusWidget();
    EXPECT_NE(previous, listWidget);
    EXPECT_TRUE(w->isAncestorOf(previous));

    // Alt+N adds, Ctrl+S stores, Esc closes.
    QTest::keyClick(listWidget, Qt::Key_N, Qt::AltModifier);
    auto *editPanel = w->findChild<QFrame *>(QStringLiteral("pnlEdit"));
    ASSERT_TRUE(editPanel->isVisible());
    auto *name = w->findChild<QLineEdit *>(QStringLiteral("edName"));
    name->setText(QStringLiteral("外婆"));
    // Ctrl+S is sent to the name field, so the shortcut works while typing in the edit panel.
    QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editPanel->isVisible());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Operator WHERE UserName = '外婆'")).toInt(), 1);
    QTest::keyClick(listWidget, Qt::Key_Escape);
    // Closing deletes the frame later with deleteLater, so deferred deletes are flushed before the
    // QPointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());
    EXPECT_TRUE(subs().isEmpty());
}

TEST_F(TaskWindowTest, AWindowOpenedFromTheMenuTakesTheKeysAtOnce)
{
    // Opened from the menu, the focus is still in the main window unless the
    // new window takes it: Esc typed straight away must close the new window.
    for (const char *command : {"N49", "N7"}) {
        run(command);
        ASSERT_EQ(subs().size(), 1) << command;
        QPointer<QMdiSubWindow> sub = subs().first();
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << command;
        // The focus must already be inside the new window, not left on the main window's menu.
        EXPECT_TRUE(sub->widget()->isAncestorOf(focus)) << command;
        QTest::keyClick(focus, Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sub.isNull()) << command;
    }
}

TEST_F(TaskWindowTest, HelpShowsInAWindowOfTheProgram)
{
    run("N7");
    ASSERT_EQ(subs().size(), 1);
    auto *help = qobject_cast<HelpWindow *>(subs().first()->widget());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(subs().first()->windowTitle(), QStringLiteral("帮助"));
    // With no task window open the guide opens at the page of the main
    // window's current page, or at its index.
    const QString page = help->currentPage();
    ASSERT_FALSE(page.isEmpty());
    auto *helpPage = help->findChild<QTextBrowser *>(QStringLiteral("tbHelp"));
    EXPECT_TRUE(helpPage->source().toLocalFile().endsWith(QStringLiteral("help/") + page));
    EXPECT_TRUE(shell.opened.isEmpty());
    // The page's text is checked only when its help file exists on disk.
    if (QFileInfo::exists(helpPage->source().toLocalFile())) {
        EXPECT_FALSE(helpPage->toPlainText().trimmed().isEmpty());
    }
    // A link to the web goes to the desktop's browser.
    emit helpPage->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened.first(), QUrl(QStringLiteral("https://example.org/")));
}
