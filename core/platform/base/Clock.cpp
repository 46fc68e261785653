/*
 * Supplies the current local time through AppClock(), from a clock installed by SetAppClock when
 * there is one, else from the system.
 */
#include "core/platform/base/Clock.h"

namespace {

class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

SystemClock g_system;
Clock *g_clock = nullptr;

} // namespace

Clock &AppClock()
{
    return g_clock ? *g_clock : g_system;
}

void SetAppClock(Clock *clock)
{
    g_clock = clock;
}
