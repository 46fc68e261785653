#pragma once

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

// Shows a newly created task window by the rule above; it frees itself when closed.
QWidget *ShowTaskWindow(QWidget *window);

// Shows a task window modally inside a dialog of its own caption and frees it on
// return; for windows that some callers open modally and others as task windows.
void ExecTaskWindowModal(QWidget *parent, QWidget *window);
