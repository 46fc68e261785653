#include "MdiHost.h"

#include "app/MainCommands.h"
#include "core/widgets/WindowHost.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

void MdiHostTest::SetUp()
{
    DbTest::SetUp();
    SetAppShell(&shell);
    SetScreenWidthOverride(1280);
    main = new MainWindow;
    main->setAttribute(Qt::WA_DeleteOnClose);
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::qWait(120); // the layout and caption timers
}

void MdiHostTest::TearDown()
{
    if (main) {
        // Yes to ending the program; No to storing a row a test left typed.
        recorder.answers = {MsgResult::Yes, MsgResult::No, MsgResult::No};
        main->close();
    }
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetScreenWidthOverride(0);
    SetAppShell(nullptr);
    DbTest::TearDown();
}

void MdiHostTest::run(const char *action)
{
    main->action(QString::fromLatin1(action))->trigger();
}

QList<QMdiSubWindow *> MdiHostTest::subs() const
{
    return main->mdiArea()->subWindowList();
}

const char *RouteName(CloseRoute route)
{
    switch (route) {
    case CloseRoute::ExitButton: return "退出 button";
    case CloseRoute::FrameCloseButton: return "frame's close button";
    case CloseRoute::CtrlF4: return "Ctrl+F4";
    case CloseRoute::WindowMenu: return "window menu";
    }
    return "";
}

void CloseBy(CloseRoute route, QMdiSubWindow *sub, QAbstractButton *exitButton)
{
    switch (route) {
    case CloseRoute::ExitButton:
        exitButton->click();
        break;
    case CloseRoute::FrameCloseButton: {
        // Where the style draws the × of the sub-window's title bar.
        QStyleOptionTitleBar opt;
        opt.initFrom(sub);
        opt.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
        opt.titleBarFlags = sub->windowFlags();
        opt.subControls = QStyle::SC_All;
        opt.state |= QStyle::State_Active;
        opt.titleBarState = Qt::WindowActive;
        const QRect x = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, sub);
        // The frame presses the control the mouse is over. The mouse comes
        // from inside the window, as a hand's does: a move to where the
        // pointer already is (over the × of the window closed before) tells
        // the frame nothing.
        QTest::mouseMove(sub, sub->rect().center());
        QTest::mouseMove(sub, x.center());
        QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, x.center());
        break;
    }
    case CloseRoute::CtrlF4:
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sub->widget(), Qt::Key_F4,
                        Qt::ControlModifier);
        break;
    case CloseRoute::WindowMenu: {
        QAction *close = nullptr;
        for (QAction *a : sub->systemMenu()->actions())
            if (!a->isSeparator())
                close = a; // the menu ends with 关闭
        close->trigger();
        break;
    }
    }
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TypeText(const QString &text)
{
    for (QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        if (c.unicode() < 128) {
            QTest::keyClick(focus, char(c.unicode()));
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(focus, &press);
        }
    }
}
