#pragma once

#include "TestSupport.h"

#include "app/MainWindow.h"
#include "core/platform/Shell.h"

#include <QPointer>

class QAbstractButton;
class QMdiSubWindow;

// The main window shown and active on a wide screen, so task windows open as
// its MDI children; a fake shell answers the desktop.
class MdiHostTest : public DbTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs a command of the main window by its action's name.
    void run(const char *action);
    QList<QMdiSubWindow *> subs() const;

    FakeShell shell;
    QPointer<MainWindow> main;
};

// The ways a user closes an MDI child: its own 退出 button, the × of its
// frame, Ctrl+F4, and 关闭 in the frame's window menu.
enum class CloseRoute { ExitButton, FrameCloseButton, CtrlF4, WindowMenu };
inline const QList<CloseRoute> AllCloseRoutes = {CloseRoute::ExitButton, CloseRoute::FrameCloseButton,
                                                 CloseRoute::CtrlF4, CloseRoute::WindowMenu};
const char *RouteName(CloseRoute route);
// Types into the focused widget; characters beyond ASCII arrive as the text
// of a key event, as an input method hands them over.
void TypeText(const QString &text);
void CloseBy(CloseRoute route, QMdiSubWindow *sub, QAbstractButton *exitButton);
