/*
 * Talks to the input method framework over D-Bus. fcitx5 is reached on the session bus and IBus on
 * its own bus, and fcitx5 wins whenever its service is registered. DBusInputMethod answers each
 * InputMethod call by trying fcitx5 first, then IBus, and otherwise doing nothing. Each call
 * blocks for at most CallTimeoutMs, and a failed call is treated as an empty answer.
 * AppInputMethod returns a test override when one is set, else the single D-Bus instance.
 */
#include "core/platform/InputMethod.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSysInfo>

namespace {

// Each blocking call waits at most half a second, so a hung daemon stalls the GUI for no longer
// than that per call.
constexpr int CallTimeoutMs = 500;

// One entry of fcitx5's AvailableInputMethods: a(ssssssb).
struct FcitxImEntry
{
    // The field order is the order of the wire signature, and both stream operators follow it;
    // reordering the fields would misread every reply.
    QString uniqueName, name, nativeName, icon, label, languageCode;
    bool configurable = false;
};

// One item of an fcitx5 group: a(ss), input method and layout.
struct FcitxGroupItem
{
    QString im, layout;
};

} // namespace

// Declared so that QVariant and QDBusArgument can carry these types. The D-Bus registration itself
// happens just before each reply is read.
Q_DECLARE_METATYPE(FcitxImEntry)
Q_DECLARE_METATYPE(FcitxGroupItem)

namespace {

// qDBusRegisterMetaType needs both directions, even though only replies are read here.
QDBusArgument &operator<<(QDBusArgument &a, const FcitxImEntry &e)
{
    a.beginStructure();
    a << e.uniqueName << e.name << e.nativeName << e.icon << e.label << e.languageCode << e.configurable;
    a.endStructure();
    return a;
}

const QDBusArgument &operator>>(const QDBusArgument &a, FcitxImEntry &e)
{
    a.beginStructure();
    a >> e.uniqueName >> e.name >> e.nativeName >> e.icon >> e.label >> e.languageCode >> e.configurable;
    a.endStructure();
    return a;
}

QDBusArgument &operator<<(QDBusArgument &a, const FcitxGroupItem &e)
{
    a.beginStructure();
    a << e.im << e.layout;
    a.endStructure();
    return a;
}

const QDBusArgument &operator>>(const QDBusArgument &a, FcitxGroupItem &e)
{
    a.beginStructure();
    a >> e.im >> e.layout;
    a.endStructure();
    return a;
}

// False without a connected bus or a bus-daemon interface. Otherwise it asks the daemon whether
// the name currently has an owner, and a failed query reads as false.
bool serviceRunning(const QDBusConnection &bus, const QString &service)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(service).value();
}

// fcitx5's controller on the session bus.
class Fcitx5
{
public:
    static constexpr auto Service = "org.fcitx.Fcitx5";

    static bool running() { return serviceRunning(QDBusConnection::sessionBus(), QLatin1String(Service)); }

    // Every fcitx5 request goes to the /controller object. An error or timeout comes back as an
    // error message, which ok() rejects.
    static QDBusMessage call(const QString &method, const QVariantList &args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QLatin1String(Service), QStringLiteral("/controller"),
                                                        QStringLiteral("org.fcitx.Fcitx.Controller1"), method);
        m.setArguments(args);
        return QDBusConnection::sessionBus().call(m, QDBus::Block, CallTimeoutMs);
    }

    static bool ok(const QDBusMessage &reply) { return reply.type() == QDBusMessage::ReplyMessage; }

    // Unique name -> display name of every input method fcitx5 knows.
    static QList<FcitxImEntry> available()
    {
        // The types are registered before the reply is demarshalled, so the QDBusArgument can be
        // streamed into the list.
        qDBusRegisterMetaType<FcitxImEntry>();
        qDBusRegisterMetaType<QList<FcitxImEntry>>();
        const QDBusMessage r = call(QStringLiteral("AvailableInputMethods"));
        if (!ok(r) || r.arguments().isEmpty())
            return {};
        QList<FcitxImEntry> list;
        r.arguments().first().value<QDBusArgument>() >> list;
        return list;
    }

    // Unique names of the current group, in the user's order.
    static QStringList groupItems()
    {
        qDBusRegisterMetaType<FcitxGroupItem>();
        qDBusRegisterMetaType<QList<FcitxGroupItem>>();
        // Two round trips: the first gets the current group's name, the second asks for that
        // group's details. The item list is read from the second argument of the reply.
        const QDBusMessage g = call(QStringLiteral("CurrentInputMethodGroup"));
        if (!ok(g) || g.arguments().isEmpty())
            return {};
        const QDBusMessage r = call(QStringLiteral("InputMethodGroupInfo"), {g.arguments().first()});
        if (!ok(r) || r.arguments().size() < 2)
            return {};
        QList<FcitxGroupItem> items;
        r.arguments().at(1).value<QDBusArgument>() >> items;
        QStringList names;
        for (const auto &i : items)
            names << i.im;
        return names;
    }

    struct Named
    {
        QString unique, shown;
    };

    // Keeps the group's order. Each unique name is shown with the matching display name from the
    // available list; when that name is missing or empty, the unique name itself is shown.
    // Example: group items "pinyin" and "foo", with only "pinyin" listed as "Pinyin", give shown
    // names "Pinyin" and "foo".
    static QList<Named> installed()
    {
        const QList<FcitxImEntry> all = available();
        QList<Named> out;
        for (const QString &u : groupItems()) {
            QString shown = u;
            for (const auto &e : all)
                if (e.uniqueName == u && !e.name.isEmpty())
                    shown = e.name;
            out.append({u, shown});
        }
        return out;
    }
};

// IBus on its own bus, whose address the daemon leaves in the user's config folder.
class IBus
{
public:
    // IBUS_ADDRESS in the environment wins. Otherwise the bus folder's files are listed newest
    // first, and the first file whose name starts with the machine id is chosen, else the newest.
    // The IBUS_ADDRESS= line of that file gives the address, with its 13-character prefix cut off.
    // Any failure gives an empty string.
    static QString address()
    {
        const QString env = qEnvironmentVariable("IBUS_ADDRESS");
        if (!env.isEmpty())
            return env;
        QDir dir(QDir::homePath() + QStringLiteral("/.config/ibus/bus"));
        const QStringList files = dir.entryList(QDir::Files, QDir::Time);
        if (files.isEmpty())
            return {};
        const QString machine = QString::fromLatin1(QSysInfo::machineUniqueId());
        QString chosen = files.first();
        for (const QString &f : files)
            if (!machine.isEmpty() && f.startsWith(machine)) {
                chosen = f;
                break;
            }
        QFile file(dir.filePath(chosen));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1String("IBUS_ADDRESS=")))
                return line.mid(13);
        }
        return {};
    }

    // Reuses the named connection while it is still connected. Otherwise it drops that connection
    // and reconnects at the address read now, so a restarted daemon is found again. Without an
    // address the returned connection is not connected.
    static QDBusConnection bus()
    {
        const QString name = QStringLiteral("hearthbook-ibus");
        QDBusConnection c(name);
        if (c.isConnected())
            return c;
        QDBusConnection::disconnectFromBus(name);
        const QString addr = address();
        if (addr.isEmpty())
            return QDBusConnection(name);
        return QDBusConnection::connectToBus(addr, name);
    }

    // Without a connection this returns a default message, whose type is not a reply, so every
    // caller's reply check fails.
    static QDBusMessage call(const QString &interface, const QString &method, const QVariantList &args = {})
    {
        QDBusConnection c = bus();
        if (!c.isConnected())
            return {};
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.IBus"),
                                                        QStringLiteral("/org/freedesktop/IBus"), interface, method);
        m.setArguments(args);
        return c.call(m, QDBus::Block, CallTimeoutMs);
    }

    // The property reply wraps the value in a QDBusVariant, which is unwrapped before it is
    // returned.
    static QVariant property(const QString &name)
    {
        const QDBusMessage r = call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                    {QStringLiteral("org.freedesktop.IBus"), name});
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty())
            return {};
        return r.arguments().first().value<QDBusVariant>().variant();
    }

    // Running means a connection to IBus's bus could be made, which may attempt a new connection
    // on every call.
    static bool running() { return bus().isConnected(); }

    static QStringList engines() { return property(QStringLiteral("PreloadEngines")).toStringList(); }

    // The global engine is a serialised IBusEngineDesc: (s a{sv} s name ...).
    static QString globalEngine()
    {
        QVariant v = property(QStringLiteral("GlobalEngine"));
        if (v.canConvert<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        if (!v.canConvert<QDBusArgument>())
            return {};
        const QDBusArgument arg = v.value<QDBusArgument>();
        if (arg.currentType() != QDBusArgument::StructureType)
            return {};
        QString typeName, name;
        QVariantMap attachments;
        arg.beginStructure();
        arg >> typeName >> attachments >> name;
        // the rest of the structure is not needed
        return name;
    }

    static void setGlobalEngine(const QString &name)
    {
        call(QStringLiteral("org.freedesktop.IBus"), QStringLiteral("SetGlobalEngine"), {name});
    }

    // Plain keyboard layouts are xkb: engines, such as "xkb:us::eng".
    static bool isKeyboard(const QString &engine) { return engine.startsWith(QLatin1String("xkb:")); }
};

// fcitx5 is checked before IBus in every method, so with both running only fcitx5 is used.
class DBusInputMethod : public InputMethod
{
public:
    QStringList installed() override
    {
        if (Fcitx5::running()) {
            QStringList names;
            for (const auto &n : Fcitx5::installed())
                names << n.shown;
            return names;
        }
        if (IBus::running())
            return IBus::engines();
        return {};
    }

    // fcitx5 counts as active only when State replies with 2. IBus counts as active when its
    // global engine is non-empty and not an xkb: layout.
    bool active() override
    {
        if (Fcitx5::running()) {
            const QDBusMessage r = Fcitx5::call(QStringLiteral("State"));
            return Fcitx5::ok(r) && !r.arguments().isEmpty() && r.arguments().first().toInt() == 2;
        }
        if (IBus::running()) {
            const QString e = IBus::globalEngine();
            return !e.isEmpty() && !IBus::isKeyboard(e);
        }
        return false;
    }

    // fcitx5 is simply deactivated. IBus has no off state, so the first preloaded xkb: engine is
    // made global, or "xkb:us::eng" when none is preloaded.
    void switchOff() override
    {
        if (Fcitx5::running()) {
            Fcitx5::call(QStringLiteral("Deactivate"));
            return;
        }
        if (IBus::running()) {
            const QStringList list = IBus::engines();
            QString keyboard = QStringLiteral("xkb:us::eng");
            for (const QString &e : list)
                if (IBus::isKeyboard(e)) {
                    keyboard = e;
                    break;
                }
            IBus::setGlobalEngine(keyboard);
        }
    }

    // For fcitx5 the name may be either the shown or the unique name; the method is selected first
    // and then switched on. The replies of those calls are not checked. IBus accepts only a
    // preloaded engine name.
    bool activate(const QString &name) override
    {
        if (name.isEmpty())
            return false;
        if (Fcitx5::running()) {
            for (const auto &n : Fcitx5::installed())
                if (n.shown == name || n.unique == name) {
                    Fcitx5::call(QStringLiteral("SetCurrentIM"), {n.unique});
                    Fcitx5::call(QStringLiteral("Activate"));
                    return true;
                }
            return false;
        }
        if (IBus::running() && IBus::engines().contains(name)) {
            IBus::setGlobalEngine(name);
            return true;
        }
        return false;
    }
};

// g_dbus is the default instance; g_im is a non-owned override set by SetAppInputMethod.
DBusInputMethod g_dbus;
InputMethod *g_im = nullptr;

} // namespace

InputMethod &AppInputMethod()
{
    return g_im ? *g_im : g_dbus;
}

void SetAppInputMethod(InputMethod *im)
{
    g_im = im;
}
