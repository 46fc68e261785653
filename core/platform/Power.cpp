#include "core/platform/Power.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {

// systemd-logind's PowerOff on the system bus. Without a system bus or logind
// nothing happens; the polkit rules of the machine decide whether it may.
class LogindPower : public Power
{
public:
    bool powerOff() override
    {
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected())
            return false;
        QDBusMessage m = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
        m << false; // not interactive: no password prompt
        const QDBusMessage r = bus.call(m, QDBus::Block, 5000);
        return r.type() == QDBusMessage::ReplyMessage;
    }
};

LogindPower g_logind;
Power *g_power = nullptr;

} // namespace

Power &AppPower()
{
    return g_power ? *g_power : g_logind;
}

void SetAppPower(Power *power)
{
    g_power = power;
}
