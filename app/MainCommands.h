#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class MainWindow;

// One command of the main window: its menu item, its page button (if any) and
// what it does.
struct MainCommand
{
    QString action;      // objectName of the menu item (QAction), e.g. "N21"
    QString handler;     // the click handler's name, e.g. "N21Click"
    QString menu;        // menu title, or "desktop"/"tray" for pop-up menus
    QString item;        // item text
    QString page;        // pager page, empty when no button
    QString button;      // button text
    QString buttonName;  // objectName of the page button
    void (*run)(MainWindow &) = nullptr;
};

// Every command, in the order of the table.
const QVector<MainCommand> &MainCommandTable();
const MainCommand *FindMainCommand(const QString &action);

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

