#include "organiser/OrganiserCommands.h"
#include "core/InOutMain.h"
#include "core/MainCommands.h"
#include "core/platform/Clock.h"
#include "organiser/AlarmHint.h"
#include "organiser/SpeakTime.h"

void RegisterOrganiserCommands()
{
    SetMainCommandRun(QStringLiteral("mpPlayTime"), [](TfrmInOutMain &) { SpeakTime(AppClock().now()); });
    MainWindowShownHook = StartMainWindowAlarms;
}
