#pragma once

class BookOpening;
class DataModule;
class MainWindow;
class QApplication;
class QWidget;

// The program's entry sequence: its own locale, the database, the login, the
// main window. Returns the process exit code.
int RunTallyhouse(QApplication &app);
// The same with the book's opening begun before the application object was
// made (BeginOpeningBook), so that both go on at once.
int RunTallyhouse(QApplication &app, BookOpening &opening);
// Starts opening the data folder's book into the program's data module; needs
// no application object.
void BeginOpeningBook(BookOpening &opening);

// The application's name, icon and locale, set before any window shows.
void PrepareApplication(QApplication &app);

// Fixed formats of the program, set on its own locale; the user's system
// settings are never changed.
void InstallProgramLocale();

// Creates the main window after a successful login.
QWidget *CreateMainWindow();

// After the login: every page of the book is read in the background
// (BookPageCheck) and the outcome shown in the main window's status bar. A
// damaged book is refused as at start ("数据库连接失败！"), nothing more is
// written to it, and the event loop ends with 1.
void StartBookPageCheck(MainWindow &main, DataModule &module);
