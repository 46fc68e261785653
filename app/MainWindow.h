#pragma once

#include "app/MainWindowRules.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;
class QToolButton;

// The program's main window: an MDI frame with the pager of the program's areas
// behind the task windows, the menu bar of every command, a status bar and the
// tray icon.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // At the program's own exit (not in a test) the backup reminder asks before the window goes.
    void setRemindBackupAtExit(bool on) { m_remindBackupAtExit = on; }
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Filled by the desktop page.
    QStringList DesktopList;

    // The area of the task windows, and the menu 网址收藏夹 the favourites fill.
    QMdiArea *mdiArea() const { return m_mdiArea; }
    QMenu *favoritesMenu() const { return m_favoritesMenu; }
    QAction *action(const QString &objectName) const { return m_actions.value(objectName); }
    QPushButton *pageButton(const QString &objectName) const;
    void selectPage(const QString &objectName);
    QString currentPage() const;
    int trayIndex() const { return m_trayIndex; }

    // Commands of the window itself.
    void openCalculator();
    void openTextEditor();
    void openHelp();
    void tileSideBySide();
    void tileAboveEachOther();
    void tileAgain(); // in the last direction
    void cascade();
    void arrangeIcons(); // lines up the minimised windows
    void showFromTray();
    // Shows the upgrade button while the database is of another version.
    void databaseVersionChanged();
    // The status bar's pane of the book's check after the login.
    void setBookCheckText(const QString &text);

    // Runs a command of the table by its action's objectName.
    void runCommand(const QString &action);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Closes every task window; false when one refused.
    bool closeTaskWindows();
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildPager();
    void buildStatusBar();
    void buildTray();
    void captionTimer();
    void layoutTimer();
    void trayTick();
    void clockTick();
    void fillWindowMenu();
    void arrangePanel(QWidget *panel);
    void tile(bool sideBySide);
    void finishClose();

    QHash<QString, QAction *> m_actions;
    QHash<QString, QToolButton *> m_tabs;
    QList<QWidget *> m_panels;
    QList<QAction *> m_windowItems;
    bool m_shown = false;
    bool m_remindBackupAtExit = false;
    QFrame *m_desktopView = nullptr;
    void startOrganiser();
    bool m_closing = false;
    bool m_tileSideBySide = false;
    TrayAnimation m_tray;
    int m_trayIndex = 0;

    QMdiArea *m_mdiArea = nullptr;
    QWidget *m_pager = nullptr;           // behind the MDI children
    QStackedWidget *m_pages = nullptr;
    QLabel *m_clock = nullptr;
    QLabel *m_welcome = nullptr;
    QLabel *m_user = nullptr;
    QLabel *m_bookCheck = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr; // null where the desktop has no tray
    QMenu *m_trayMenu = nullptr;
    QMenu *m_desktopMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QMenu *m_favoritesMenu = nullptr;
    QTimer *m_captionTimer = nullptr;
    QTimer *m_layoutTimer = nullptr;
    QTimer *m_trayTimer = nullptr;
    QTimer *m_clockTimer = nullptr;
};

// The main window while it exists.
MainWindow *frmInOutMain();
