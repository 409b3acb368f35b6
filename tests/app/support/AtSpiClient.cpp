#include "tests/app/support/AtSpiClient.h"

#include "tests/support/CoroutineTesting.h"

#include <QtCore/QTimer>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusVariant>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::app {
namespace {

const QString busService = u"org.freedesktop.DBus"_s;
const QString busPath = u"/org/freedesktop/DBus"_s;
const QString accessibleInterface = u"org.a11y.atspi.Accessible"_s;
const QString applicationRoot = u"/org/a11y/atspi/accessible/root"_s;

// One call may wait this long for its answer; the event loop keeps turning meanwhile.
constexpr int callTimeoutMs = 5'000;

// The first argument of a reply: a D-Bus array of structures, each read by `read`.
template <typename Read>
void readArray(const QDBusMessage &reply, Read read)
{
    if (reply.arguments().isEmpty())
        return;
    const auto argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        argument.beginStructure();
        read(argument);
        argument.endStructure();
    }
    argument.endArray();
}

} // namespace

AtSpiClient::AtSpiClient(const QString &sessionBusAddress)
    : m_connectionName(u"velmorix-atspi-"_s + QString::number(quintptr(this), 16)),
      m_bus(QDBusConnection::connectToBus(sessionBusAddress, m_connectionName + u"-session"_s))
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage request = QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s,
                                                          u"org.a11y.Bus"_s, u"GetAddress"_s);
    const QDBusMessage reply = m_bus.call(request, QDBus::BlockWithGui, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    const QString address = reply.arguments().constFirst().toString();
    m_bus = QDBusConnection::connectToBus(address, m_connectionName);
    m_connected = m_bus.isConnected();
}

AtSpiClient::~AtSpiClient()
{
    QDBusConnection::disconnectFromBus(m_connectionName);
    QDBusConnection::disconnectFromBus(m_connectionName + u"-session"_s);
}

std::optional<QDBusMessage> AtSpiClient::call(const AccessibleObject &object,
                                              const QString &interface, const QString &method,
                                              const QVariantList &arguments)
{
    QDBusMessage request =
        QDBusMessage::createMethodCall(object.service, object.path.path(), interface, method);
    request.setArguments(arguments);
    const QDBusMessage reply = m_bus.call(request, QDBus::BlockWithGui, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return reply;
}

std::optional<AccessibleObject> AtSpiClient::waitForApplication(qint64 pid)
{
    std::optional<AccessibleObject> found;
    const AccessibleObject bus{busService, QDBusObjectPath(busPath)};
    pollUntil([&] {
        const std::optional<QDBusMessage> names = call(bus, busService, u"ListNames"_s);
        if (!names || names->arguments().isEmpty())
            return false;
        for (const QString &name : names->arguments().constFirst().toStringList()) {
            if (!name.startsWith(u':'))
                continue;
            const std::optional<QDBusMessage> owner =
                call(bus, busService, u"GetConnectionUnixProcessID"_s, {name});
            if (!owner || owner->arguments().constFirst().toLongLong() != pid)
                continue;
            const AccessibleObject root{name, QDBusObjectPath(applicationRoot)};
            if (!children(root).isEmpty()) {
                found = root;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::optional<uint> AtSpiClient::role(const AccessibleObject &object)
{
    const std::optional<QDBusMessage> reply = call(object, accessibleInterface, u"GetRole"_s);
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    return reply->arguments().constFirst().toUInt();
}

bool AtSpiClient::isShowing(const AccessibleObject &object)
{
    // The state is a bit set in two 32-bit words; "showing" is bit 25 of the first.
    constexpr uint showing = 1u << 25;
    const std::optional<QDBusMessage> reply = call(object, accessibleInterface, u"GetState"_s);
    if (!reply || reply->arguments().isEmpty())
        return false;
    const auto state = qdbus_cast<QList<uint>>(reply->arguments().constFirst());
    return !state.isEmpty() && (state.constFirst() & showing) != 0;
}

QString AtSpiClient::name(const AccessibleObject &object)
{
    const std::optional<QDBusMessage> reply = call(object, u"org.freedesktop.DBus.Properties"_s,
                                                   u"Get"_s, {accessibleInterface, u"Name"_s});
    if (!reply || reply->arguments().isEmpty())
        return {};
    return reply->arguments().constFirst().value<QDBusVariant>().variant().toString();
}

QList<AccessibleObject> AtSpiClient::children(const AccessibleObject &object)
{
    QList<AccessibleObject> found;
    const std::optional<QDBusMessage> reply = call(object, accessibleInterface, u"GetChildren"_s);
    if (!reply)
        return found;
    readArray(*reply, [&found](const QDBusArgument &child) {
        AccessibleObject each;
        child >> each.service >> each.path;
        found.append(each);
    });
    return found;
}

QList<AccessibleObject> AtSpiClient::findAll(const AccessibleObject &root, Role wanted,
                                             const std::function<bool(const QString &)> &accepts)
{
    QList<AccessibleObject> found;
    QList<AccessibleObject> pending{root};
    while (!pending.isEmpty()) {
        const AccessibleObject object = pending.takeFirst();
        // What is hidden hides everything inside it; the application itself has no such state.
        if (object != root && !isShowing(object))
            continue;
        if (role(object) == uint(wanted) && (!accepts || accepts(name(object))))
            found.append(object);
        // Depth first, in the order of the tree.
        pending = children(object) + pending;
    }
    return found;
}

QString AtSpiClient::describe(const AccessibleObject &root)
{
    QString lines;
    QList<std::pair<AccessibleObject, int>> pending{{root, 0}};
    while (!pending.isEmpty()) {
        const auto [object, depth] = pending.takeFirst();
        lines += QString(depth * 2, u' ') + QString::number(role(object).value_or(0)) + u' ' +
                 name(object) + (isShowing(object) ? u""_s : u" (hidden)"_s) + u'\n';
        QList<std::pair<AccessibleObject, int>> below;
        for (const AccessibleObject &child : children(object))
            below.append({child, depth + 1});
        pending = below + pending;
    }
    return lines;
}

std::optional<AccessibleObject> AtSpiClient::waitFor(const AccessibleObject &root, Role wanted,
                                                     const QString &wantedName)
{
    std::optional<AccessibleObject> found;
    pollUntil([&] {
        const QList<AccessibleObject> matches = findAll(
            root, wanted, [&wantedName](const QString &each) { return each == wantedName; });
        if (!matches.isEmpty())
            found = matches.constFirst();
        return found.has_value();
    });
    return found;
}

bool AtSpiClient::pollUntil(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    // A look runs D-Bus calls that turn the event loop while they wait: the tick must not start
    // another look inside one.
    bool met = false;
    bool looking = false;
    const auto look = [&] {
        if (met || looking)
            return;
        looking = true;
        met = done();
        looking = false;
    };
    look();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, look);
    tick.start(40ms);
    return runEventsUntil([&met] { return met; }, limit);
}

bool AtSpiClient::press(const AccessibleObject &object)
{
    const QString actionInterface = u"org.a11y.atspi.Action"_s;
    const std::optional<QDBusMessage> actions = call(object, actionInterface, u"GetActions"_s);
    if (!actions)
        return false;
    int index = 0;
    int pressIndex = -1;
    readArray(*actions, [&](const QDBusArgument &action) {
        QString name;
        QString description;
        QString keyBinding;
        action >> name >> description >> keyBinding;
        if (pressIndex < 0 && name.compare(u"Press"_s, Qt::CaseInsensitive) == 0)
            pressIndex = index;
        ++index;
    });
    if (pressIndex < 0)
        return false;
    const std::optional<QDBusMessage> done =
        call(object, actionInterface, u"DoAction"_s, {pressIndex});
    return done && !done->arguments().isEmpty() && done->arguments().constFirst().toBool();
}

bool AtSpiClient::setText(const AccessibleObject &object, const QString &text)
{
    const std::optional<QDBusMessage> done =
        call(object, u"org.a11y.atspi.EditableText"_s, u"SetTextContents"_s, {text});
    return done && !done->arguments().isEmpty() && done->arguments().constFirst().toBool();
}

std::optional<QString> AtSpiClient::text(const AccessibleObject &object)
{
    // -1 as the end is the whole text.
    const std::optional<QDBusMessage> reply =
        call(object, u"org.a11y.atspi.Text"_s, u"GetText"_s, {0, -1});
    if (!reply || reply->arguments().isEmpty())
        return std::nullopt;
    return reply->arguments().constFirst().toString();
}

} // namespace velmorix::app
