#pragma once

#include <QString>

class QWidget;

// Which input method a field wants: name fields switch to the preferred one,
// number fields to plain keyboard input. The input method itself is the
// platform seam in InputMethod.h.

// Amount and number fields: plain keyboard input. Turns a composing input method
// off and tells the widget's input method that digits are expected.
void SwitchImeOff(QWidget *window);
// Name fields: switches to the named input method. Nothing for an empty name or
// when no input method framework runs; an unknown name leaves the current one.
void ActivateIme(const QString &name);

// The input-method policy of a field: entering it switches to the preferred
// input method (names, notes, addresses) or switches input methods off
// (telephone numbers, e-mail, birthdays).
void SetImeOnEnter(QWidget *field, bool preferred);
