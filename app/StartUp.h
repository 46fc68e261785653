#pragma once

class QApplication;
class QWidget;

// The program's entry sequence: its own locale, the database, the login, the
// main window. Returns the process exit code.
int RunTallyhouse(QApplication &app);

// The application's name, icon and locale, set before any window shows.
void PrepareApplication(QApplication &app);

// Fixed formats of the program, set on its own locale; the user's system
// settings are never changed.
void InstallProgramLocale();

// Creates the main window after a successful login.
QWidget *CreateMainWindow();
