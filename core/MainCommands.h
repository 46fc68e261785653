#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TfrmInOutMain;

// One command of the main window: its menu item, its page button (if any) and
// what it does. A row whose run is null has no window yet: its item and button
// are present and do nothing.
struct MainCommand
{
    QString action;      // objectName of the menu item (QAction), e.g. "N21"
    QString handler;     // the click handler's name, e.g. "N21Click"
    QString menu;        // menu title, or "desktop"/"tray" for pop-up menus
    QString item;        // item text
    QString page;        // pager page, empty when no button
    QString button;      // button text
    QString buttonName;  // objectName of the page button
    void (*run)(TfrmInOutMain &) = nullptr;
};

// Every command, in the order of the table.
const QVector<MainCommand> &MainCommandTable();
const MainCommand *FindMainCommand(const QString &action);

// The task windows of the other areas plug into their rows at start: the areas
// sit above the main window, which cannot call them itself. False for an
// unknown action.
bool SetMainCommandRun(const QString &action, void (*run)(TfrmInOutMain &));

// The menu bar, in order: each menu's title, objectName and items ("-" for a
// separator, else an action's objectName; "N93" is the favourites submenu).
struct MainMenu
{
    QString title;
    QString objectName;
    QStringList items;
};
const QVector<MainMenu> &MainMenuBar();

// The pager pages, top to bottom: objectName and title.
struct MainPage
{
    QString objectName;
    QString title;
};
const QVector<MainPage> &MainPages();

// Runs before the main window closes, after the exit was confirmed (the backup
// reminder plugs in here); null when there is nothing to do.
extern void (*MainWindowClosingHook)(TfrmInOutMain &);

// Runs once at the main window's first showing (the organiser's alarms start
// here); null when there is nothing to do.
extern void (*MainWindowShownHook)(TfrmInOutMain &);
