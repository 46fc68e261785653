/*
 * Plugs the organiser into the main window. It registers a command that speaks the current clock
 * time, and it sets the hook run when the main window is shown: that hook starts the window's
 * alarms and then puts the desktop page into the window's desktop frame.
 */
#include "organiser/OrganiserCommands.h"
#include "core/DataModule.h"
#include "core/InOutMain.h"
#include "core/MainCommands.h"
#include "core/platform/Clock.h"
#include "organiser/AlarmHint.h"
#include "organiser/DesktopPage.h"
#include "organiser/LssCalendar.h"
#include "organiser/SpeakTime.h"

#include <QFrame>
#include <QVBoxLayout>

namespace {

// Puts the desktop page's calendar and panels into the main window's first page.
void InstallDesktopPage(TfrmInOutMain &window)
{
    auto *view = window.findChild<QFrame *>(QStringLiteral("pnlDesktopView"));
    // Nothing is added without the data module or the frame, or when the frame already holds a
    // desktop page, so a window shown more than once still gets only one page.
    if (!DataModule1() || !view || view->findChild<TDesktopPage *>())
        return;
    auto *lay = new QVBoxLayout(view);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *page = new TDesktopPage(DataModule1()->ADOConnectionMain, view);
    page->calendar()->setRLHint(window.Settings.lunarHints);
    lay->addWidget(page);
}

} // namespace

void RegisterOrganiserCommands()
{
    SetMainCommandRun(QStringLiteral("mpPlayTime"), [](TfrmInOutMain &) { SpeakTime(AppClock().now()); });
    MainWindowShownHook = [](TfrmInOutMain &window) {
        StartMainWindowAlarms(window);
        InstallDesktopPage(window);
    };
}
