#pragma once

// Application-wide rules for keys and focus, installed once before the windows
// show (installing again does nothing):
// - every control that takes the focus draws its focus mark, however the focus
//   came there (Tab, a window key, a click or the program).
void InstallInputGuards();
