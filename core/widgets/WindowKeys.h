#pragma once

#include <QList>
#include <QKeySequence>

class QAbstractButton;
class QWidget;

// Keys of a task window that leave its captions as they are: the key is named
// in the control's tooltip.

// The key a list window's button of this caption answers to: Ctrl+S for 保存,
// Esc for 退出, Alt with a letter for the others (letters that the main
// window's menus do not use); empty for a caption without one.
QKeySequence StandardButtonKey(const QString &caption);

// Gives a button or check box a key within its window: pressing it clicks the
// control while that is shown and enabled. The tooltip names the key.
void AddControlKey(QWidget *window, QAbstractButton *control, const QKeySequence &key);

// The standard keys for the window's buttons, by their captions.
void AddStandardButtonKeys(QWidget *window, const QList<QAbstractButton *> &buttons);

// Ctrl+Tab and Ctrl+Shift+Tab move the focus from a list or grid (which keeps
// Tab for itself) to the next or previous control of its window.
void AddLeaveKeys(QWidget *view);

// Moves the focus from the widget to the next (or previous) control of its
// window that Tab reaches, passing over the widget's own children. False when
// there is none.
bool FocusNextOutside(QWidget *widget, bool forward);
