#include "desktop/hotkeys/PortalHotKeyBackend.h"

#include "core/async/AwaitSignal.h"
#include "core/bus/CallBus.h"
#include "desktop/bus/BusNameOwner.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusVariant>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::desktop {
namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString shortcutsInterface = u"org.freedesktop.portal.GlobalShortcuts"_s;
constexpr auto callTimeout = 5s;
// The portal may show the user a dialog before it answers.
constexpr auto answerTimeout = 5min;

// One entry of the portal's a(sa{sv}) lists of shortcuts.
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

QString shortcutId(std::uint32_t identifier)
{
    return u"velmorix-%1"_s.arg(identifier);
}

// Receives the Response of one portal request, from the portal only.
class PortalResponse : public QObject
{
    Q_OBJECT

public:
    explicit PortalResponse(const BusNameOwner &portal) : m_portal(portal) {}

    std::optional<std::pair<unsigned, QVariantMap>> answer;

Q_SIGNALS:
    void answered();

public Q_SLOTS:
    void response(uint code, const QVariantMap &results, const QDBusMessage &message)
    {
        if (answer || !m_portal.sent(message))
            return;
        answer.emplace(code, results);
        Q_EMIT answered();
    }

private:
    const BusNameOwner &m_portal;
};

} // namespace
} // namespace velmorix::desktop

Q_DECLARE_METATYPE(velmorix::desktop::PortalShortcut)

namespace velmorix::desktop {

QCoro::Task<std::unique_ptr<PortalHotKeyBackend>> PortalHotKeyBackend::connect(QDBusConnection bus)
{
    if (!bus.isConnected())
        co_return std::unique_ptr<PortalHotKeyBackend>();
    QDBusMessage probe = QDBusMessage::createMethodCall(
        portalService, portalPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    probe << shortcutsInterface << u"version"_s;
    const QDBusMessage reply = co_await callBus(bus, probe, callTimeout, {});
    if (reply.type() != QDBusMessage::ReplyMessage)
        co_return std::unique_ptr<PortalHotKeyBackend>();
    std::unique_ptr<PortalHotKeyBackend> backend(new PortalHotKeyBackend(std::move(bus)));
    co_await backend->m_portal->start({});
    co_return backend;
}

PortalHotKeyBackend::PortalHotKeyBackend(QDBusConnection bus) : m_bus(std::move(bus))
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // The slot's parameter types are looked up by name, which this one may not have yet.
    qRegisterMetaType<QDBusObjectPath>();
    m_portal = new BusNameOwner(m_bus, portalService, this);
    m_bus.connect(portalService, portalPath, shortcutsInterface, u"Activated"_s, this,
                  SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap, QDBusMessage)));
}

PortalHotKeyBackend::~PortalHotKeyBackend()
{
    m_bus.disconnect(
        portalService, portalPath, shortcutsInterface, u"Activated"_s, this,
        SLOT(activated(QDBusObjectPath, QString, qulonglong, QVariantMap, QDBusMessage)));
}

QCoro::Task<std::optional<GlobalHotKey::Refusal>>
PortalHotKeyBackend::registerKey(std::uint32_t identifier, KeyCombination combination,
                                 QString description)
{
    m_pending.push_back(Key{identifier, std::move(combination), std::move(description)});
    // Keys asked for in this turn of the event loop join one request.
    if (m_pending.size() == 1) {
        QTimer::singleShot(0, this, [this] {
            if (!m_binding.isRunning())
                m_binding = TaskHandle::start(
                    [this](std::stop_token stop) { return bindPending(std::move(stop)); });
        });
    }
    QPointer self(this);
    while (!m_answers.contains(identifier)) {
        const bool answered =
            co_await awaitSignal(this, &PortalHotKeyBackend::answered, {}, answerTimeout);
        if (!self)
            co_return GlobalHotKey::Refusal::Unavailable;
        if (!answered)
            co_return GlobalHotKey::Refusal::Declined;
    }
    co_return m_answers.at(identifier);
}

QCoro::Task<> PortalHotKeyBackend::bindPending(std::stop_token stop)
{
    while (!m_pending.empty()) {
        std::vector<Key> batch = std::exchange(m_pending, {});
        std::vector<Key> all = m_bound;
        all.insert(all.end(), batch.begin(), batch.end());
        const auto answerBatch = [this, &batch](std::optional<GlobalHotKey::Refusal> answer) {
            for (const Key &key : batch)
                m_answers.insert_or_assign(key.identifier, answer);
        };

        // Arguments built before awaiting: GCC 12 cannot keep a braced list in a coroutine frame.
        QVariantMap sessionOptions;
        sessionOptions.insert(u"session_handle_token"_s, nextToken());
        const QVariantList createArguments{sessionOptions};
        const std::optional<Answer> created =
            co_await request(u"CreateSession"_s, createArguments, stop);
        QString session;
        if (created && created->code == 0) {
            const QVariant handle = created->results.value(u"session_handle"_s);
            session = handle.metaType() == QMetaType::fromType<QDBusObjectPath>()
                          ? handle.value<QDBusObjectPath>().path()
                          : handle.toString();
        }
        if (session.isEmpty()) {
            answerBatch(GlobalHotKey::Refusal::Unavailable);
            Q_EMIT answered();
            continue;
        }

        QList<PortalShortcut> shortcuts;
        for (const Key &key : all) {
            QVariantMap properties;
            properties.insert(u"description"_s, key.description);
            properties.insert(u"preferred_trigger"_s, key.combination.trigger());
            shortcuts.append(PortalShortcut{shortcutId(key.identifier), properties});
        }
        QVariantList bindArguments;
        bindArguments << QVariant::fromValue(QDBusObjectPath(session))
                      << QVariant::fromValue(shortcuts) << QString() << QVariantMap();
        const std::optional<Answer> bound =
            co_await request(u"BindShortcuts"_s, bindArguments, stop);
        if (!bound || bound->code != 0) {
            answerBatch(bound && bound->code == 1 ? GlobalHotKey::Refusal::Declined
                                                  : GlobalHotKey::Refusal::Unavailable);
            Q_EMIT answered();
            continue;
        }
        // The new session holds every key now; the old one goes.
        if (!m_session.isEmpty()) {
            m_bus.asyncCall(QDBusMessage::createMethodCall(
                portalService, m_session, u"org.freedesktop.portal.Session"_s, u"Close"_s));
        }
        m_session = session;
        const auto taken = qdbus_cast<QList<PortalShortcut>>(bound->results.value(u"shortcuts"_s));
        const auto isTaken = [&taken](const Key &key) {
            return std::any_of(taken.begin(), taken.end(), [&key](const PortalShortcut &s) {
                return s.id == shortcutId(key.identifier);
            });
        };
        m_bound.clear();
        for (const Key &key : all) {
            if (isTaken(key))
                m_bound.push_back(key);
        }
        for (const Key &key : batch)
            m_answers.insert_or_assign(
                key.identifier,
                isTaken(key) ? std::nullopt : std::optional(GlobalHotKey::Refusal::Declined));
        Q_EMIT answered();
    }
}

QCoro::Task<std::optional<PortalHotKeyBackend::Answer>>
PortalHotKeyBackend::request(QString method, QVariantList arguments, std::stop_token stop)
{
    // The options map is the last argument; its handle_token names the request object whose
    // Response carries the answer, so we listen there before asking.
    QVariantMap options = arguments.last().toMap();
    QString token = options.value(u"handle_token"_s).toString();
    if (token.isEmpty()) {
        token = nextToken();
        options.insert(u"handle_token"_s, token);
        arguments.last() = options;
    }
    QString sender = m_bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    const QString expectedPath =
        u"/org/freedesktop/portal/desktop/request/%1/%2"_s.arg(sender, token);
    PortalResponse response(*m_portal);
    const auto listen = [this, &response](const QString &path) {
        m_bus.connect(portalService, path, u"org.freedesktop.portal.Request"_s, u"Response"_s,
                      &response, SLOT(response(uint, QVariantMap, QDBusMessage)));
    };
    const auto stopListening = [this, &response](const QString &path) {
        m_bus.disconnect(portalService, path, u"org.freedesktop.portal.Request"_s, u"Response"_s,
                         &response, SLOT(response(uint, QVariantMap, QDBusMessage)));
    };
    listen(expectedPath);

    QDBusMessage message =
        QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = co_await callBus(m_bus, message, callTimeout, stop);
    QString path = expectedPath;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        stopListening(path);
        co_return std::nullopt;
    }
    // An older portal may pick another path for the request; follow it.
    const QString given = qdbus_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
    if (!given.isEmpty() && given != path) {
        stopListening(path);
        path = given;
        listen(path);
    }
    if (!response.answer)
        co_await awaitSignal(&response, &PortalResponse::answered, stop, answerTimeout);
    stopListening(path);
    if (!response.answer)
        co_return std::nullopt;
    co_return Answer{response.answer->first, response.answer->second};
}

QString PortalHotKeyBackend::nextToken()
{
    return u"velmorix_%1"_s.arg(++m_tokens);
}

void PortalHotKeyBackend::activated(const QDBusObjectPath &session, const QString &shortcut,
                                    qulonglong, const QVariantMap &, const QDBusMessage &message)
{
    if (!m_portal->sent(message) || session.path() != m_session)
        return;
    for (const Key &key : m_bound) {
        if (shortcutId(key.identifier) == shortcut) {
            Q_EMIT pressed(key.identifier);
            return;
        }
    }
}

} // namespace velmorix::desktop

#include "PortalHotKeyBackend.moc"
