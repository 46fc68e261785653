/*
 * Builds and runs the program's main window: an MDI area whose viewport holds a pager of tabbed
 * pages beneath the task windows, plus a menu bar, a status bar with a clock, and a tray icon.
 * Menus, pop-up menus and page buttons are all made from the command table, and their clicks go
 * through runCommand, which looks the action name up again and runs its function. Single-shot
 * timers put off the layout and the first page choice until the window has a size; one-second
 * timers drive the clock and the tray icon. Closing asks first, closes the task windows, may back
 * up, and then stops the timers once.
 */
#include "app/MainWindow.h"
#include "app/DatabaseUpgradeDialog.h"

#include "core/settings/AppPaths.h"
#include "core/platform/InputMethodPolicy.h"
#include "core/db/DataModule.h"
#include "app/HelpWindow.h"
#include "core/security/Login.h"
#include "app/MainCommands.h"
#include "core/widgets/SearchWaitingDialog.h"
#include "app/StartUp.h"
#include "app/BackupCommands.h"
#include "organiser/AlarmWindow.h"
#include "organiser/DesktopPage.h"
#include "core/widgets/ProgramIcons.h"
#include "core/widgets/WindowHost.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/platform/base/Clock.h"
#include "core/platform/MessageBox.h"
#include "core/platform/Shell.h"
#include "core/widgets/InputGuards.h"
#include "core/widgets/EntryList.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The one live main window, read through frmInOutMain. The constructor sets it and the destructor
// clears it only while it still points at that window, so destroying an older window does not
// unset a newer one.
MainWindow *g_main = nullptr;

QString MainCaption()
{
    return QStringLiteral("Hearthbook(家庭理财)") + ProgramVersion;
}

// Style sheet for the pager. It is keyed by the object names set in buildPager and by the
// pagePanel property on the button panels, so renaming either loses the styling.
const char *PagerStyle = R"(
#pager { background: #f4efe6; }
#pagerTabs { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #8e1b1b, stop:1 #b22a2a); }
#pagerTabs QToolButton { color: white; border: none; padding: 10px 4px; font-size: 15px; }
#pagerTabs QToolButton:checked { background: #f4efe6; color: #8e1b1b; font-weight: bold; }
#pagerTabs QToolButton:hover:!checked { background: rgba(255,255,255,40); }
QWidget[pagePanel="true"] QPushButton {
    min-width: 150px; min-height: 84px; font-size: 16px; color: #5a1010;
    border: 1px solid #c9a66b; border-radius: 10px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffdf7, stop:0.5 #fbeccd, stop:1 #f1d59c);
}
QWidget[pagePanel="true"] QPushButton:hover { border-color: #b22a2a; }
QWidget[pagePanel="true"] QPushButton:pressed { background: #f1d59c; }
)";

} // namespace

MainWindow *frmInOutMain()
{
    return g_main;
}

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    g_main = this;
    // Also here: a main window may be made without the program's start.
    InstallInputGuards();
    setObjectName(QStringLiteral("frmInOutMain"));
    setWindowTitle(MainCaption());
    resize(1024, 720);
    FitToScreen(this);

    // The MDI area must exist before buildPager runs, because the pager is parented to its
    // viewport.
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    m_mdiArea->viewport()->installEventFilter(this);
    InstallHelpKey(this);
    setCentralWidget(m_mdiArea);
    SetMdiArea(m_mdiArea);

    // Order matters: buildMenus makes m_trayMenu, which buildTray hands to the tray icon, so it
    // must run before buildTray. The desktop page's context menu from buildPager reads
    // m_desktopMenu only when a menu is requested, and by then buildMenus has run.
    buildPager();
    buildMenus();
    buildStatusBar();
    buildTray();

    // Single-shot 80 ms delay, started on the first showEvent, after which captionTimer picks the
    // opening page.
    m_captionTimer = new QTimer(this);
    m_captionTimer->setObjectName(QStringLiteral("tmCaption"));
    m_captionTimer->setSingleShot(true);
    m_captionTimer->setInterval(80);
    connect(m_captionTimer, &QTimer::timeout, this, &MainWindow::captionTimer);

    // Restarted on each resize, so a burst of resizes lays the pager out only once, 50 ms after
    // the last one.
    m_layoutTimer = new QTimer(this);
    m_layoutTimer->setObjectName(QStringLiteral("tmLayout"));
    m_layoutTimer->setSingleShot(true);
    m_layoutTimer->setInterval(50);
    connect(m_layoutTimer, &QTimer::timeout, this, &MainWindow::layoutTimer);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &MainWindow::clockTick);
    m_clockTimer->start();
    // Filled at once so the clock label is not empty for the first second.
    clockTick();
}

MainWindow::~MainWindow()
{
    if (g_main == this)
        g_main = nullptr;
}

void MainWindow::buildPager()
{
    // The pager is a child of the viewport rather than a subwindow, so it sits behind the MDI task
    // windows. layoutTimer sizes it, and it is lowered beneath them.
    m_pager = new QWidget(m_mdiArea->viewport());
    m_pager->setObjectName(QStringLiteral("pager"));
    m_pager->setAttribute(Qt::WA_StyledBackground);
    m_pager->setStyleSheet(QString::fromUtf8(PagerStyle));

    auto *tabs = new QWidget(m_pager);
    tabs->setObjectName(QStringLiteral("pagerTabs"));
    tabs->setAttribute(Qt::WA_StyledBackground);
    tabs->setFixedWidth(112);
    auto *tabLay = new QVBoxLayout(tabs);
    tabLay->setContentsMargins(0, 12, 0, 12);
    tabLay->setSpacing(2);

    m_pages = new QStackedWidget(m_pager);
    m_pages->setObjectName(QStringLiteral("pages"));

    auto *lay = new QHBoxLayout(m_pager);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(tabs);
    lay->addWidget(m_pages, 1);

    auto *group = new QButtonGroup(this);
    for (const MainPage &p : MainPages()) {
        auto *page = new QWidget(m_pages);
        page->setObjectName(p.objectName);
        m_pages->addWidget(page);

        auto *tab = new QToolButton(tabs);
        // mid(4) drops the "page" prefix, so pageGifts gives tabGifts.
        tab->setObjectName(QStringLiteral("tab") + p.objectName.mid(4));
        tab->setText(p.title);
        tab->setCheckable(true);
        tab->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tab->setMinimumHeight(56);
        // The group is exclusive, so checking one tab in selectPage unchecks the others.
        group->addButton(tab);
        tabLay->addWidget(tab);
        m_tabs.insert(p.objectName, tab);
        connect(tab, &QToolButton::clicked, this, [this, name = p.objectName] { selectPage(name); });
        // A stretch after the last tab keeps the tabs packed at the top.
        if (p.objectName == MainPages().last().objectName)
            tabLay->addStretch(1);

        // This page's buttons are the rows whose page text equals the page title and that name a
        // button, taken in table order.
        QList<const MainCommand *> buttons;
        for (const MainCommand &c : MainCommandTable())
            if (c.page == p.title && !c.buttonName.isEmpty())
                buttons << &c;
        // the exit button closes the row of commands
        std::stable_partition(buttons.begin(), buttons.end(),
                              [](const MainCommand *c) { return c->action != QLatin1String("Q1"); });

        // The desktop page puts its buttons in a right-aligned bar above an empty frame that
        // startOrganiser fills later. It adds no panel to m_panels, so layoutTimer never
        // re-centres it.
        if (p.objectName == QLatin1String("pageDesktop")) {
            // The organiser's panels and calendars fill this page.
            auto *v = new QVBoxLayout(page);
            v->setContentsMargins(8, 8, 8, 8);
            auto *bar = new QHBoxLayout;
            bar->addStretch(1);
            for (const MainCommand *c : buttons) {
                auto *b = new QPushButton(c->button, page);
                b->setObjectName(c->buttonName);
                connect(b, &QPushButton::clicked, this, [this, a = c->action] { runCommand(a); });
                bar->addWidget(b);
            }
            v->addLayout(bar);
            auto *view = new QFrame(page);
            view->setObjectName(QStringLiteral("pnlDesktopView"));
            view->setFrameShape(QFrame::StyledPanel);
            v->addWidget(view, 1);
            m_desktopView = view;
            // Right-clicking the page opens the desktop pop-up menu at the clicked point.
            page->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(page, &QWidget::customContextMenuRequested, this,
                    [this, page](const QPoint &pos) { m_desktopMenu->popup(page->mapToGlobal(pos)); });
            continue;
        }

        // Buttons are created here but not placed. arrangePanel puts them into the grid, so hiding
        // one later and calling arrangePanel again closes the gap.
        auto *panel = new QWidget(page);
        panel->setObjectName(QStringLiteral("pnl") + p.objectName.mid(4));
        panel->setProperty("pagePanel", true);
        auto *grid = new QGridLayout(panel);
        grid->setSpacing(18);
        for (const MainCommand *c : buttons) {
            auto *b = new QPushButton(c->button, panel);
            b->setObjectName(c->buttonName);
            b->setCursor(Qt::PointingHandCursor);
            connect(b, &QPushButton::clicked, this, [this, a = c->action] { runCommand(a); });
        }
        m_panels << panel;
        arrangePanel(panel);
    }
    m_pager->lower();
}

void MainWindow::buildMenus()
{
    // Each action is stored in m_actions under its action name. When triggered, it runs the
    // command by that name rather than holding the function itself.
    auto makeAction = [this](const MainCommand &c, QWidget *owner) {
        auto *a = new QAction(c.item, owner);
        a->setObjectName(c.action);
        connect(a, &QAction::triggered, this, [this, name = c.action] { runCommand(name); });
        m_actions.insert(c.action, a);
        return a;
    };

    for (const MainMenu &m : MainMenuBar()) {
        QMenu *menu = menuBar()->addMenu(m.title);
        menu->setObjectName(m.objectName);
        for (const QString &item : m.items) {
            if (item == QLatin1String("-")) {
                menu->addSeparator();
                continue;
            }
            const MainCommand *c = FindMainCommand(item);
            if (!c)
                continue;
            // N93 becomes a submenu instead of an item. Its aboutToShow runs N93's command, which
            // passes this submenu to BuildFavoritesMenu each time it opens; the N96 item and a
            // separator are added first.
            if (item == QLatin1String("N93")) {
                m_favoritesMenu = menu->addMenu(c->item);
                m_favoritesMenu->setObjectName(QStringLiteral("mnuFavorites"));
                QAction *sub = m_favoritesMenu->menuAction();
                sub->setObjectName(c->action);
                m_actions.insert(c->action, sub);
                connect(m_favoritesMenu, &QMenu::aboutToShow, this, [this] { runCommand(QStringLiteral("N93")); });
                m_favoritesMenu->addAction(makeAction(*FindMainCommand(QStringLiteral("N96")), m_favoritesMenu));
                m_favoritesMenu->addSeparator();
                continue;
            }
            menu->addAction(makeAction(*c, menu));
        }
        // The Window menu lists the open task windows, and fillWindowMenu refreshes that list each
        // time the menu opens.
        if (m.objectName == QLatin1String("mnuWindow")) {
            m_windowMenu = menu;
            connect(menu, &QMenu::aboutToShow, this, &MainWindow::fillWindowMenu);
        }
    }
    m_actions.value(QStringLiteral("N7"))->setShortcut(QKeySequence(Qt::Key_F1));

    m_desktopMenu = new QMenu(this);
    m_desktopMenu->setObjectName(QStringLiteral("pmDesktop"));
    // The action is also added to the window itself, so Ctrl+F5 works anywhere in the window
    // without the desktop menu being open.
    QAction *play = makeAction(*FindMainCommand(QStringLiteral("mpPlayTime")), m_desktopMenu);
    play->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F5));
    play->setShortcutContext(Qt::WindowShortcut);
    m_desktopMenu->addAction(play);
    addAction(play);

    // The tray menu holds only the show and exit items. It is made here because buildTray needs
    // it.
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("pmTray"));
    m_trayMenu->addAction(makeAction(*FindMainCommand(QStringLiteral("N76")), m_trayMenu));
    m_trayMenu->addAction(makeAction(*FindMainCommand(QStringLiteral("N79")), m_trayMenu));
}

void MainWindow::buildStatusBar()
{
    m_clock = new QLabel(this);
    m_clock->setObjectName(QStringLiteral("spClock"));
    m_clock->setMinimumWidth(80);
    m_clock->setAlignment(Qt::AlignCenter);
    m_welcome = new QLabel(QStringLiteral("欢迎使用Hearthbook(家庭理财)") + ProgramVersion, this);
    m_welcome->setObjectName(QStringLiteral("spWelcome"));
    m_user = new QLabel(QStringLiteral("当前用户："), this);
    m_user->setObjectName(QStringLiteral("spUser"));
    m_user->setMinimumWidth(180);
    statusBar()->addWidget(m_clock);
    statusBar()->addWidget(m_welcome, 1);
    statusBar()->addWidget(m_user);
    // Hidden until setBookCheckText gets non-empty text; empty text hides it again.
    m_bookCheck = new QLabel(this);
    m_bookCheck->setObjectName(QStringLiteral("spCheck"));
    m_bookCheck->hide();
    statusBar()->addPermanentWidget(m_bookCheck);
}

void MainWindow::setBookCheckText(const QString &text)
{
    m_bookCheck->setText(text);
    m_bookCheck->setVisible(!text.isEmpty());
}

void MainWindow::buildTray()
{
    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setObjectName(QStringLiteral("TextTrayIcon1"));
    m_trayIcon->setToolTip(QStringLiteral("Hearthbook"));
    m_trayIcon->setContextMenu(m_trayMenu);
    // A left click (Trigger) also opens the tray menu at the cursor, not only the context click.
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger)
            m_trayMenu->popup(QCursor::pos());
    });
    // The icon index comes from m_tray given the current day of the month, and trayTick repeats
    // this every second.
    m_trayIndex = m_tray.next(AppClock().today().day());
    m_trayIcon->setIcon(TrayIconImage(m_trayIndex));
    // Without a system tray the icon stays hidden, and changeEvent then leaves a minimised window
    // minimised instead of hiding it.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_trayIcon->show();

    m_trayTimer = new QTimer(this);
    m_trayTimer->setObjectName(QStringLiteral("tmTray"));
    m_trayTimer->setInterval(1000);
    connect(m_trayTimer, &QTimer::timeout, this, &MainWindow::trayTick);
    m_trayTimer->start();
}

void MainWindow::trayTick()
{
    m_trayIndex = m_tray.next(AppClock().today().day());
    // The index advances on every tick, but the image changes only while the icon is shown.
    if (m_trayIcon->isVisible())
        m_trayIcon->setIcon(TrayIconImage(m_trayIndex));
}

void MainWindow::clockTick()
{
    m_clock->setText(AppClock().now().toString(QStringLiteral("HH:mm:ss")));
}

QPushButton *MainWindow::pageButton(const QString &objectName) const
{
    // Searches the whole pager tree and returns null when no button has that name.
    return m_pager->findChild<QPushButton *>(objectName);
}

void MainWindow::selectPage(const QString &objectName)
{
    // Only direct children of the stack count as pages, and an unknown name changes nothing.
    if (auto *page = m_pages->findChild<QWidget *>(objectName, Qt::FindDirectChildrenOnly)) {
        m_pages->setCurrentWidget(page);
        if (QToolButton *tab = m_tabs.value(objectName))
            tab->setChecked(true);
    }
}

QString MainWindow::currentPage() const
{
    // Empty when the stack has no current page.
    return m_pages->currentWidget() ? m_pages->currentWidget()->objectName() : QString();
}

void MainWindow::runCommand(const QString &action)
{
    // The action is looked up again on each run; an unknown name or a row with no function does
    // nothing.
    const MainCommand *c = FindMainCommand(action);
    if (c && c->run)
        c->run(*this);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Everything below runs only on the first showing.
    if (m_shown)
        return;
    m_shown = true;
    m_layoutTimer->start();
    // Sets the upgrade button's visibility first, because captionTimer later reads it to choose
    // between the other page and the desktop page.
    databaseVersionChanged();
    selectPage(QStringLiteral("pageOther"));
    m_user->setText(QStringLiteral("当前用户：") + CurrentLogin().UserName);
    // Counted from the first showing: on a slow start the caption and the page
    // would otherwise be set before it, and the page above would stay.
    m_captionTimer->start();
    startOrganiser();
}

void MainWindow::startOrganiser()
{
    // With no data module there is no connection, so neither the alarms nor the desktop page are
    // made and the desktop frame stays empty.
    if (!DataModule1())
        return;
    // The alarm list and its one-second timer live as long as the window; the
    // announcements and the calendar's hints follow the settings themselves.
    new OrganiserAlarms(DataModule1()->ADOConnectionMain, this);
    // The organiser's calendar and panels fill the desktop page.
    auto *lay = new QVBoxLayout(m_desktopView);
    lay->setContentsMargins(0, 0, 0, 0);
    try {
        lay->addWidget(new DesktopPage(DataModule1()->ADOConnectionMain, m_desktopView));
    } catch (const DbError &) {
        // A book without the organiser's tables (one not yet upgraded) shows an
        // empty desktop page; the other pages work.
    }
}

void MainWindow::databaseVersionChanged()
{
    // With no data module, the program's own version is compared with itself.
    const QString dbVersion = DataModule1() ? DataModule1()->DatabaseVersion : ProgramVersion;
    if (QPushButton *up = pageButton(QStringLiteral("btnN46"))) {
        up->setVisible(UpgradeButtonVisible(ProgramVersion, dbVersion, BookHasOldPages()));
        // The panel is re-arranged so that showing or hiding the button leaves no hole.
        arrangePanel(up->parentWidget());
    }
}

void MainWindow::captionTimer()
{
    setWindowTitle(MainCaption());
    QPushButton *up = pageButton(QStringLiteral("btnN46"));
    // The other page stays in front while the upgrade button is shown; otherwise the desktop page
    // opens.
    selectPage(up && !up->isHidden() ? QStringLiteral("pageOther") : QStringLiteral("pageDesktop"));
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    m_layoutTimer->start();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // m_layoutTimer is checked because this filter is installed on the viewport before the
    // constructor creates the timer.
    if (watched == m_mdiArea->viewport() && event->type() == QEvent::Resize && m_layoutTimer)
        m_layoutTimer->start();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::layoutTimer()
{
    const QSize client = m_mdiArea->viewport()->size();
    // The pager fills the viewport less 4 pixels each way, clamped at zero for a tiny window.
    // Lowering it again keeps it beneath any task windows opened since the last layout.
    m_pager->setGeometry(0, 0, qMax(0, client.width() - 4), qMax(0, client.height() - 4));
    m_pager->lower();
    // Activating the layout now gives the stack its new size before that size is read below.
    m_pager->layout()->activate();
    // Every page takes the whole stack when shown; hidden pages keep an old size
    // until then, so the stack's size is the page size to centre in.
    const QSize pageSize = m_pages->contentsRect().size();
    for (QWidget *panel : m_panels) {
        // Each panel is first sized to its buttons, then placed by CentredIn from the page size.
        panel->adjustSize();
        panel->setGeometry(CentredIn(pageSize, panel->size()));
    }
}

// Lays the panel's shown buttons out in rows, three to a row when there are
// more than four, so a hidden button leaves no hole.
void MainWindow::arrangePanel(QWidget *panel)
{
    auto *grid = qobject_cast<QGridLayout *>(panel->layout());
    if (!grid)
        return;
    QList<QPushButton *> shown;
    // Every button is taken out of the grid first, and then only the shown ones are put back, in
    // creation order.
    for (QPushButton *b : panel->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
        grid->removeWidget(b);
        if (!b->isHidden())
            shown << b;
    }
    // For example, the other page has six buttons, so it uses three columns in two rows. With
    // btnN46 hidden, the five shown still use three columns, leaving two in the second row. The
    // debt page's three buttons use two columns.
    const int columns = shown.size() > 4 ? 3 : 2;
    for (int i = 0; i < shown.size(); ++i)
        grid->addWidget(shown[i], i / columns, i % columns);
    grid->activate();
    panel->adjustSize();
}

void MainWindow::fillWindowMenu()
{
    // The items added on the previous opening, separator included, are removed before the list is
    // rebuilt, so entries never pile up across openings.
    for (QAction *a : m_windowItems) {
        m_windowMenu->removeAction(a);
        a->deleteLater();
    }
    m_windowItems.clear();
    const QList<QMdiSubWindow *> children = m_mdiArea->subWindowList();
    if (children.isEmpty())
        return;
    m_windowItems << m_windowMenu->addSeparator();
    int n = 0;
    for (QMdiSubWindow *sub : children) {
        // Numbered from 1 after &, so each item gets a digit accelerator; the active window's item
        // is checked.
        auto *a = m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == m_mdiArea->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] { m_mdiArea->setActiveSubWindow(sub); });
        m_windowItems << a;
    }
}

void MainWindow::tile(bool sideBySide)
{
    // Only shown, non-minimised windows are tiled. TileRects gives one rectangle per window,
    // matched to the windows by index.
    QList<QMdiSubWindow *> open;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
        if (!sub->isMinimized() && sub->isVisible())
            open << sub;
    const QList<QRect> rects = TileRects(m_mdiArea->viewport()->rect(), int(open.size()), sideBySide);
    for (int i = 0; i < open.size(); ++i) {
        // showNormal comes first so that a maximised window takes the given geometry.
        open[i]->showNormal();
        open[i]->setGeometry(rects[i]);
    }
}

void MainWindow::tileSideBySide()
{
    // The chosen direction is kept for tileAgain.
    m_tileSideBySide = true;
    tile(true);
}

void MainWindow::tileAboveEachOther()
{
    m_tileSideBySide = false;
    tile(false);
}

void MainWindow::tileAgain()
{
    tile(m_tileSideBySide);
}

void MainWindow::cascade()
{
    m_mdiArea->cascadeSubWindows();
}

void MainWindow::arrangeIcons()
{
    // Minimised windows are laid left to right along the bottom edge, with each new row above the
    // last. y starts one past the bottom, so y minus a window's height puts its lower edge on the
    // bottom. For example, with width 500 and windows 200 wide, windows go at x 0 and 200; the
    // third, at 400, would end at 600, so it starts a new row at x 0, one row height higher. The
    // first window of a row sets that row's height.
    const QRect area = m_mdiArea->viewport()->rect();
    int x = 0;
    int y = area.bottom() + 1;
    int rowHeight = 0;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        const QSize s = sub->size();
        if (x > 0 && x + s.width() > area.width()) {
            y -= rowHeight;
            x = 0;
            rowHeight = 0;
        }
        if (rowHeight == 0)
            rowHeight = s.height();
        sub->move(x, y - s.height());
        x += s.width();
    }
}

namespace {

// Starts a desktop program, saying so when there is none or it does not start.
void launch(QWidget *parent, const Launch &l, const QString &what)
{
    // An empty program means none was found; otherwise a failed start names the program in the
    // warning.
    if (l.program.isEmpty())
        ShowNotice(parent, QStringLiteral("没有找到%1程序！").arg(what), MsgIcon::Warning);
    else if (!AppShell().startProgram(l.program, {}, l.workingFolder))
        ShowNotice(parent, QStringLiteral("%1程序启动失败：\n%2").arg(what, l.program), MsgIcon::Warning);
}

} // namespace

void MainWindow::openCalculator()
{
    launch(this, ChooseCalculator(ProgramFolder(), AppShell()), QStringLiteral("计算器"));
}

void MainWindow::openTextEditor()
{
    launch(this, ChooseTextEditor(AppShell()), QStringLiteral("记事本"));
}

void MainWindow::openHelp()
{
    // The guide opens at the page of the window in front, else of the page shown.
    if (QMdiSubWindow *sub = m_mdiArea->activeSubWindow(); sub && sub->widget()) {
        ShowHelpFor(sub->widget());
        return;
    }
    ShowHelpWindow(HelpFile(ResourceFolder(), HelpPageForMainPage(currentPage())));
}

void MainWindow::showFromTray()
{
    // showNormal undoes both the minimised state and the hide done by changeEvent.
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::changeEvent(QEvent *event)
{
    // The hide is queued to the event loop rather than done inside this state change.
    QMainWindow::changeEvent(event);
    // Minimised, the window goes to the tray, where there is one to come back from.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && m_trayIcon->isVisible())
        QTimer::singleShot(0, this, &QWidget::hide);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Set by the first accepted close, so a later close event is accepted with no question and no
    // second cleanup.
    if (m_closing) {
        event->accept();
        return;
    }
    if (!AskYesNo(this, QStringLiteral(" 确认退出本系统吗？"), true)) {
        event->ignore();
        return;
    }
    // The task windows close first, each as its own close would: one that
    // keeps typing not yet stored keeps the program running.
    if (!closeTaskWindows()) {
        event->ignore();
        return;
    }
    // m_remindBackupAtExit decides whether the automatic backup and the reminder run. Both come
    // after the task windows have closed and before the timers stop.
    if (m_remindBackupAtExit) {
        AutoBackupAtExit(*this);
        RemindBackupAtExit(*this);
    }
    m_closing = true;
    // m_closing is set before finishClose, so a close triggered during it goes straight through.
    finishClose();
    event->accept();
}

bool MainWindow::closeTaskWindows()
{
    // A visible subwindow that refuses to close stops the exit at once, and the windows after it
    // stay open.
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList())
        if (sub->isVisible() && !sub->close())
            return false;
    // Top-level entry list windows outside the MDI area are asked to close too.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && qobject_cast<EntryListWindow *>(w) && !w->close())
            return false;
    return true;
}

void MainWindow::finishClose()
{
    // A waiting dialog is shown and refreshed so it is on screen while the timers stop, the tray
    // icon is hidden and DesktopList is cleared; it closes at the end.
    ShowSearchWaiting(QStringLiteral("正在退出，请稍候..."));
    RefreshSearchWaiting();
    m_trayTimer->stop();
    m_clockTimer->stop();
    m_layoutTimer->stop();
    m_captionTimer->stop();
    m_trayIcon->hide();
    DesktopList.clear();
    CloseSearchWaiting();
}

QWidget *CreateMainWindow()
{
    // The window is made without a parent, so the caller owns it.
    return new MainWindow;
}
