#pragma once

class QAbstractSpinBox;

// Application-wide rules for keys and focus, installed once before the windows
// show (installing again does nothing):
// - every control that takes the focus draws its focus mark, however the focus
//   came there (Tab, a window key, a click or the program);
// - a key held with Alt never types into a text field: Alt with a letter is a
//   window or menu key, and one that none takes is dropped.
void InstallInputGuards();

// A date or time field is one stop for Tab and Shift+Tab: they enter and leave
// it, while the arrow keys and typing move between its parts.
void MakeSingleTabStop(QAbstractSpinBox *field);
