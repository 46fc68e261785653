#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QMdiArea;
class QWidget;

// Where task windows go: MDI children of the main window's area when the screen
// is wider than 800 pixels, ordinary top-level windows otherwise.
void SetMdiArea(QMdiArea *area);
QMdiArea *MdiArea();

// Tests set the width the rule looks at; 0 returns to the real screen.
void SetScreenWidthOverride(int width);
int EffectiveScreenWidth();
bool TaskWindowsAsMdiChildren();

// The part of the screen windows may use (without panels and docks).
QRect AvailableScreenRect();

// Room a window manager's frame takes around a top-level window before the
// window is shown and its real frame is known.
QSize TopLevelFrameAllowance();

// Where a new window of the wanted size goes in an area: no larger than the
// area, one step down and right of the last window opened (back at the
// corner when that would push it out), and always wholly inside.
QRect CascadePlace(const QRect &area, const QSize &wanted, const std::optional<QPoint> &last, int step);

// Puts the focus on the window's first control that Tab reaches, unless the
// focus is inside the window already.
void FocusFirstControl(QWidget *window);

// Shows a newly created task window by the rule above, wholly visible and
// cascaded from the last one; it frees itself when closed.
QWidget *ShowTaskWindow(QWidget *window);

// Bounds a top-level window to the available screen and keeps it on it.
void FitToScreen(QWidget *window);

// The window that holds a widget as the user sees it: its MDI sub-window, or
// else its top-level window (a dialog included); never the main window around
// an MDI child.
QWidget *TaskWindowOf(QWidget *widget);

// Closes that window, as its frame's close button does. False when it refused.
bool CloseTaskWindow(QWidget *widget);

// Shows a task window modally inside a dialog of its own caption and frees it on
// return; for windows that some callers open modally and others as task windows.
void ExecTaskWindowModal(QWidget *parent, QWidget *window);
// How such a window is opened.
enum class ShowAs { TaskWindow, Modal };
