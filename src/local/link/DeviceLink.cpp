#include "local/link/DeviceLink.h"

#include "core/async/CancellationError.h"
#include "core/crypto/Crypto.h"
#include "core/net/AccessTokenError.h"
#include "core/net/AccessTokenProviding.h"
#include "core/secrets/PrivateFiles.h"
#include "local/link/DeviceConnectionFailure.h"
#include "local/link/DeviceTransport.h"
#include "local/link/LinkMessages.h"
#include "local/link/RegistrationFailure.h"
#include "local/link/ServerMessage.h"
#include "local/support/LocalStorage.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

constexpr int longestStep = 30;

std::chrono::milliseconds milliseconds(double seconds)
{
    return std::chrono::milliseconds(qint64(std::llround(std::max(seconds, 0.0) * 1000.0)));
}

double secondsBetween(const QDateTime &from, const QDateTime &to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

// The text the device key signs to answer a challenge.
QString helloText(const QString &deviceID, const QString &nonce)
{
    return u"velmorix-device-hello/v1\n"_s + deviceID + u'\n' + nonce;
}

std::optional<DeviceRecord> readRecord(const QString &path)
{
    try {
        if (const std::optional<JSONValue> json = localStorage::readJSONFile(path))
            return DeviceRecord::fromJSON(*json);
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

// Closes the connection when the watchdog's time is up before the handshake completed.
QCoro::Task<> closeWhenLate(std::shared_ptr<DeviceConnection> connection, Sleeper sleeper,
                            std::chrono::milliseconds timeout, std::stop_token stop)
{
    co_await sleeper(timeout, stop);
    throwIfStopped(stop);
    connection->close();
}

} // namespace

double DeviceLink::ReconnectPolicy::delay(int attempt, double unit) const
{
    const int step = std::clamp(attempt, 0, longestStep);
    double base = initial * std::ldexp(1.0, step);
    if (!(base < maximum))
        base = maximum;
    const double u = unit > 0.0 ? std::min(unit, 1.0) : 0.0;
    return base * (1.0 + jitter * u);
}

double DeviceLink::secureRandomUnit()
{
    constexpr quint64 span = (quint64(1) << 53) + 1;
    // 54 random bits, drawn again until they fall in 0…2^53: every k equally likely.
    for (;;) {
        const QByteArray bytes = crypto::randomBytes(sizeof(quint64));
        quint64 value = 0;
        std::memcpy(&value, bytes.constData(), sizeof value);
        value >>= 10;
        if (value < span)
            return std::ldexp(double(value), -53);
    }
}

DeviceLink::DeviceLink(Configuration configuration, std::shared_ptr<AccessTokenProviding> tokens,
                       DeviceKey deviceKey, std::shared_ptr<DeviceTransport> transport,
                       std::shared_ptr<HTTPTransport> http, QString storageDirectory, Timing timing,
                       QObject *parent)
    : DeviceLink(std::move(configuration), std::move(tokens), std::move(deviceKey),
                 std::move(transport), std::move(http), std::move(storageDirectory),
                 std::move(timing), parent, AsyncStream<Event>::create())
{}

DeviceLink::DeviceLink(Configuration configuration, std::shared_ptr<AccessTokenProviding> tokens,
                       DeviceKey deviceKey, std::shared_ptr<DeviceTransport> transport,
                       std::shared_ptr<HTTPTransport> http, QString storageDirectory, Timing timing,
                       QObject *parent, Channel channel)
    : QObject(parent), m_configuration(std::move(configuration)), m_tokens(tokens),
      m_deviceKey(std::move(deviceKey)), m_transport(std::move(transport)),
      m_registrar(m_configuration.server, std::move(http), std::move(tokens)),
      m_recordPath(QDir(storageDirectory).filePath(u"device.json"_s)), m_timing(std::move(timing)),
      m_outbox(
          Outbox::directoryFor(storageDirectory, m_configuration.server, m_configuration.userID)),
      m_device(m_configuration.device), m_lastReceived(m_timing.clock()),
      m_lastSent(m_lastReceived), m_events(std::move(channel.first)),
      m_eventWriter(std::move(channel.second))
{
    m_storedRecord = readRecord(m_recordPath);
}

DeviceLink::~DeviceLink()
{
    m_run.cancel();
    m_heartbeat.cancel();
    if (m_connection)
        m_connection->close();
}

DeviceRecord::Registration DeviceLink::registrationNow() const
{
    return {m_configuration.server.originText(), m_deviceKey.publicKeyBase64URL(), m_device,
            DeviceRecord::Registration::currentProtocolVersion};
}

std::optional<DeviceRecord> DeviceLink::validRecord() const
{
    if (!m_storedRecord)
        return std::nullopt;
    DeviceRecord::Registration stored = m_storedRecord->registeredFor;
    stored.description.capabilities = m_device.capabilities;
    if (stored != registrationNow())
        return std::nullopt;
    return m_storedRecord;
}

void DeviceLink::start()
{
    if (m_run.isRunning() && !m_runEnded)
        return;
    m_runEnded = false;
    m_run = TaskHandle::start([this](std::stop_token stop) { return run(std::move(stop)); });
}

void DeviceLink::stop()
{
    // Assigning cancels the loop; a new start() may begin another while it unwinds.
    m_run = TaskHandle();
    if (m_connection)
        m_connection->close();
    dropConnection();
    setState(LinkState::of(LinkState::Kind::Stopped));
}

void DeviceLink::updateCapabilities(const QStringList &capabilities)
{
    if (capabilities == m_device.capabilities)
        return;
    m_device.capabilities = capabilities;
    if (!m_run.isRunning())
        return;
    if (m_state.kind != LinkState::Kind::Online && m_state.kind != LinkState::Kind::Connecting)
        return;
    m_restartRequested = true;
    if (m_connection)
        m_connection->close();
}

void DeviceLink::setState(const LinkState &state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(m_state);
}

void DeviceLink::dropConnection()
{
    m_heartbeat = TaskHandle();
    m_connection.reset();
}

void DeviceLink::forgetRecord()
{
    m_storedRecord.reset();
    (void)privateFiles::remove(m_recordPath);
}

DeviceLink::CycleEnd DeviceLink::cycleEnd(std::exception_ptr error, const QString &token)
{
    using Case = DeviceConnectionFailure::Case;
    try {
        std::rethrow_exception(error);
    } catch (const DeviceConnectionFailure &failure) {
        if (failure.kind == Case::Rejected) {
            switch (failure.value) {
            case 401:
                return {CycleEnd::Kind::Unauthorized, token, {}, {}};
            case 403:
                return {CycleEnd::Kind::Forbidden, token, {}, {}};
            case 404:
                forgetRecord();
                return CycleEnd::retry(OfflineReason::ServerError);
            case 426:
                return CycleEnd::ending(Verdict::UpdateRequired);
            default:
                return CycleEnd::retry(OfflineReason::ServerError);
            }
        }
        if (failure.kind == Case::Closed) {
            switch (failure.value) {
            case 4401:
                return {CycleEnd::Kind::Unauthorized, token, {}, {}};
            case 4403:
                forgetRecord();
                return CycleEnd::ending(Verdict::Disabled);
            case 4409:
                return CycleEnd::ending(Verdict::Replaced);
            case 4426:
                return CycleEnd::ending(Verdict::UpdateRequired);
            default:
                break;
            }
        }
    } catch (...) {
    }
    return CycleEnd::retry(OfflineReason::Unreachable);
}

QCoro::Task<> DeviceLink::run(std::stop_token stop)
{
    int attempt = 0;
    int rejections = 0;
    std::optional<LinkState::Kind> ending;
    while (!ending) {
        throwIfStopped(stop);
        setState(LinkState::of(LinkState::Kind::Connecting));
        const CycleEnd end = co_await connectOnce(attempt, rejections, stop);
        throwIfStopped(stop);
        if (m_restartRequested) {
            m_restartRequested = false;
            attempt = 0;
            continue;
        }
        bool refresh = false;
        switch (end.kind) {
        case CycleEnd::Kind::Unauthorized:
            refresh = true;
            break;
        case CycleEnd::Kind::Forbidden:
            if (rejections > 0)
                ending = LinkState::Kind::Disabled;
            else
                refresh = true;
            break;
        case CycleEnd::Kind::Retry:
            co_await waitBeforeRetry(end.reason, false, attempt, stop);
            break;
        case CycleEnd::Kind::Verdict:
            switch (end.verdict) {
            case Verdict::SignedOut:
                ending = LinkState::Kind::SignedOut;
                break;
            case Verdict::Disabled:
                ending = LinkState::Kind::Disabled;
                break;
            case Verdict::UpdateRequired:
                ending = LinkState::Kind::UpdateRequired;
                break;
            case Verdict::Replaced:
                co_await waitBeforeRetry(OfflineReason::Replaced, true, attempt, stop);
                break;
            }
            break;
        }
        if (!refresh)
            continue;
        try {
            (void)co_await m_tokens->refreshAccessToken(end.token, stop);
        } catch (const CancellationError &) {
            throw;
        } catch (const AccessTokenError &) {
            ending = LinkState::Kind::SignedOut;
            continue;
        } catch (const std::exception &) {
            // The next cycle asks for a token again and judges that.
        }
        throwIfStopped(stop);
        if (rejections++ > 0)
            co_await waitBeforeRetry(OfflineReason::Unreachable, false, attempt, stop);
    }
    // The loop ends here; start() begins a new one, even from a slot of this change.
    m_runEnded = true;
    setState(LinkState::of(*ending));
}

QCoro::Task<> DeviceLink::waitBeforeRetry(OfflineReason reason, bool longest, int &attempt,
                                          std::stop_token stop)
{
    const double delay =
        m_configuration.reconnect.delay(longest ? longestStep : attempt, m_timing.randomUnit());
    ++attempt;
    setState(LinkState::offline(m_timing.clock().addMSecs(milliseconds(delay).count()), reason));
    co_await m_timing.sleeper(milliseconds(delay), stop);
    throwIfStopped(stop);
}

QCoro::Task<DeviceLink::CycleEnd> DeviceLink::connectOnce(int &attempt, int &rejections,
                                                          std::stop_token stop)
{
    QString token;
    try {
        token = co_await m_tokens->accessToken(stop);
    } catch (const CancellationError &) {
        throw;
    } catch (const AccessTokenError &) {
        co_return CycleEnd::ending(Verdict::SignedOut);
    } catch (const std::exception &) {
        co_return CycleEnd::retry(OfflineReason::Unreachable);
    }
    throwIfStopped(stop);
    co_return co_await connectWith(std::move(token), attempt, rejections, stop);
}

QCoro::Task<DeviceLink::CycleEnd> DeviceLink::connectWith(QString token, int &attempt,
                                                          int &rejections, std::stop_token stop)
{
    using Case = RegistrationFailure::Case;
    m_restartRequested = false;
    const DeviceRecord::Registration registration = registrationNow();
    const DeviceDescription device = m_device;

    DeviceRecord record;
    if (m_storedRecord && m_storedRecord->registeredFor == registration) {
        record = *m_storedRecord;
    } else {
        try {
            record =
                co_await m_registrar.registerDevice(device, registration.devicePublicKey, stop);
        } catch (const RegistrationFailure &failure) {
            switch (failure.kind) {
            case Case::SignedOut:
                co_return CycleEnd::ending(Verdict::SignedOut);
            case Case::Forbidden:
                co_return CycleEnd::ending(Verdict::Disabled);
            case Case::UpdateRequired:
                co_return CycleEnd::ending(Verdict::UpdateRequired);
            case Case::Unreachable:
                co_return CycleEnd::retry(OfflineReason::Unreachable);
            case Case::Rejected:
            case Case::MalformedResponse:
                co_return CycleEnd::retry(OfflineReason::ServerError);
            }
            co_return CycleEnd::retry(OfflineReason::ServerError);
        }
        m_storedRecord = record;
        co_await writeRecord(record, stop);
    }
    throwIfStopped(stop);

    std::shared_ptr<DeviceConnection> connection;
    try {
        connection = m_transport->connect(record.connectURL, token);
    } catch (const std::exception &) {
        co_return cycleEnd(std::current_exception(), token);
    }
    try {
        co_return co_await serve(connection, record, device, token, attempt, rejections, stop);
    } catch (const CancellationError &) {
        // The link's fields belong to whoever stopped this cycle.
        connection->close();
        throw;
    }
}

QCoro::Task<DeviceLink::CycleEnd> DeviceLink::serve(std::shared_ptr<DeviceConnection> connection,
                                                    DeviceRecord record, DeviceDescription device,
                                                    QString token, int &attempt, int &rejections,
                                                    std::stop_token stop)
{
    const quint64 generation = ++m_generation;
    m_connection = connection;
    // Ends the cycle: the connection closed, and the link's fields let go while still its own.
    const auto finish = [this, &connection, generation](CycleEnd end) {
        connection->close();
        if (m_generation == generation)
            dropConnection();
        return end;
    };

    double interval = 0;
    try {
        interval = co_await handshake(connection, record, device, stop);
    } catch (const CancellationError &) {
        throw;
    } catch (const std::exception &) {
        co_return finish(cycleEnd(std::current_exception(), token));
    }
    throwIfStopped(stop);
    if (m_generation != generation)
        co_return finish(CycleEnd::retry(OfflineReason::Unreachable));
    if (registrationNow() != DeviceRecord::Registration{record.registeredFor.serverOrigin,
                                                        record.registeredFor.devicePublicKey,
                                                        device,
                                                        record.registeredFor.protocolVersion})
        co_return finish(CycleEnd::retry(OfflineReason::Unreachable));

    attempt = 0;
    rejections = 0;
    m_lastReceived = m_timing.clock();
    m_lastSent = m_lastReceived;
    setState(LinkState::of(LinkState::Kind::Online));
    m_eventWriter.yield(Connected{record});
    m_heartbeat = TaskHandle::start([this, generation, interval](std::stop_token beat) {
        return heartbeat(generation, interval, std::move(beat));
    });
    co_await flushOutbox(stop);

    for (;;) {
        QString text;
        try {
            text = co_await connection->receive(stop);
        } catch (const CancellationError &) {
            throw;
        } catch (const std::exception &) {
            co_return finish(cycleEnd(std::current_exception(), token));
        }
        if (m_generation != generation) {
            connection->close();
            co_return CycleEnd::retry(OfflineReason::Unreachable);
        }
        m_lastReceived = m_timing.clock();
        ServerMessage message = ServerMessage::parse(text);
        if (auto *call = std::get_if<ActionCall>(&message.value)) {
            m_eventWriter.yield(std::move(*call));
        } else if (const auto *cancel = std::get_if<ServerMessage::Cancel>(&message.value)) {
            m_eventWriter.yield(Cancel{cancel->id});
        } else if (std::holds_alternative<ServerMessage::Ping>(message.value)) {
            try {
                co_await connection->send(linkMessages::jsonText(linkMessages::pong()), stop);
                m_lastSent = m_timing.clock();
            } catch (const CancellationError &) {
                throw;
            } catch (const std::exception &) {
                // The receive loop or the heartbeat notices a dead connection.
            }
        }
    }
}

QCoro::Task<double> DeviceLink::handshake(std::shared_ptr<DeviceConnection> connection,
                                          DeviceRecord record, DeviceDescription device,
                                          std::stop_token stop)
{
    // Cancelled when the handshake ends either way, since the handle goes with this frame.
    const TaskHandle watchdog = TaskHandle::start(
        [connection, sleeper = m_timing.sleeper,
         timeout = milliseconds(m_configuration.handshakeTimeout)](std::stop_token late) {
            return closeWhenLate(connection, sleeper, timeout, std::move(late));
        });
    bool helloSent = false;
    for (;;) {
        const QString text = co_await connection->receive(stop);
        const ServerMessage message = ServerMessage::parse(text);
        if (const auto *challenge = std::get_if<ServerMessage::Challenge>(&message.value)) {
            if (helloSent)
                continue;
            const QString signature = m_deviceKey.sign(helloText(record.id, challenge->nonce));
            co_await connection->send(linkMessages::jsonText(linkMessages::hello(
                                          device.appVersion, device.capabilities, signature)),
                                      stop);
            helloSent = true;
        } else if (const auto *ready = std::get_if<ServerMessage::Ready>(&message.value)) {
            if (!helloSent)
                continue;
            if (ready->deviceID != record.id)
                throw DeviceConnectionFailure::lost();
            if (ready->heartbeat && *ready->heartbeat > 0)
                co_return *ready->heartbeat;
            co_return m_configuration.defaultHeartbeat;
        } else if (std::holds_alternative<ServerMessage::Ping>(message.value)) {
            co_await connection->send(linkMessages::jsonText(linkMessages::pong()), stop);
        }
        // Calls and cancellations before the handshake has completed are dropped.
    }
}

QCoro::Task<> DeviceLink::heartbeat(quint64 generation, double interval, std::stop_token stop)
{
    for (;;) {
        co_await m_timing.sleeper(milliseconds(interval * 0.5), stop);
        throwIfStopped(stop);
        const bool goOn = co_await heartbeatTick(generation, interval, stop);
        if (!goOn)
            co_return;
    }
}

QCoro::Task<bool> DeviceLink::heartbeatTick(quint64 generation, double interval,
                                            std::stop_token stop)
{
    if (m_generation != generation || !m_connection)
        co_return false;
    const QDateTime now = m_timing.clock();
    if (secondsBetween(m_lastReceived, now) >= 3 * interval) {
        // The server has gone silent: the receive loop fails and the cycle ends.
        m_connection->close();
        co_return false;
    }
    if (secondsBetween(m_lastSent, now) >= 0.5 * interval) {
        const std::shared_ptr<DeviceConnection> connection = m_connection;
        try {
            co_await connection->send(linkMessages::jsonText(linkMessages::ping()), stop);
            m_lastSent = m_timing.clock();
        } catch (const CancellationError &) {
            throw;
        } catch (const std::exception &) {
        }
    }
    co_return true;
}

QCoro::Task<bool> DeviceLink::sendNow(JSONValue message, std::stop_token stop)
{
    if (m_state.kind != LinkState::Kind::Online || !m_connection)
        co_return false;
    const QPointer<DeviceLink> self(this);
    const std::shared_ptr<DeviceConnection> connection = m_connection;
    try {
        co_await connection->send(linkMessages::jsonText(message), stop);
    } catch (const CancellationError &) {
        throw;
    } catch (const std::exception &) {
        co_return false;
    }
    if (self)
        m_lastSent = m_timing.clock();
    co_return true;
}

QCoro::Task<> DeviceLink::sendDurable(JSONValue message, QDateTime expiresAt, std::stop_token stop)
{
    const QPointer<DeviceLink> self(this);
    bool stored = true;
    try {
        (void)co_await m_outbox.append(linkMessages::jsonText(message), std::move(expiresAt),
                                       m_timing.clock());
    } catch (const std::exception &) {
        stored = false;
    }
    throwIfStopped(stop);
    if (!self)
        co_return;
    if (!stored) {
        // Kept nowhere: one direct try is all it gets.
        (void)co_await sendNow(std::move(message), stop);
        co_return;
    }
    co_await flushOutbox(stop);
}

QCoro::Task<> DeviceLink::flushOutbox(std::stop_token stop)
{
    if (m_isFlushing)
        co_return;
    m_isFlushing = true;
    const QPointer<DeviceLink> self(this);
    // Ids sent by this flush: an item whose file could not be removed is listed again by the
    // next pass, and must not go out twice.
    QSet<QString> delivered;
    try {
        bool anotherPass = true;
        while (anotherPass && m_state.kind == LinkState::Kind::Online && m_connection) {
            const quint64 generation = m_generation;
            const std::shared_ptr<DeviceConnection> connection = m_connection;
            const std::vector<OutboxItem> items = co_await m_outbox.pending(m_timing.clock());
            throwIfStopped(stop);
            if (!self)
                co_return;
            // Another pass takes up what was appended meanwhile, once this one delivered all.
            anotherPass = false;
            bool sentAll = true;
            for (const OutboxItem &item : items) {
                if (delivered.contains(item.id))
                    continue;
                if (m_generation != generation) {
                    sentAll = false;
                    break;
                }
                try {
                    co_await connection->send(item.text, stop);
                } catch (const CancellationError &) {
                    throw;
                } catch (const std::exception &) {
                    sentAll = false;
                    break;
                }
                m_lastSent = m_timing.clock();
                delivered.insert(item.id);
                co_await m_outbox.remove(item.id);
                throwIfStopped(stop);
                if (!self)
                    co_return;
                anotherPass = true;
            }
            anotherPass = anotherPass && sentAll;
        }
    } catch (...) {
        if (self)
            m_isFlushing = false;
        throw;
    }
    m_isFlushing = false;
}

QCoro::Task<> DeviceLink::writeRecord(DeviceRecord record, std::stop_token stop)
{
    try {
        co_await localStorage::writeJSONFileOffThread(m_recordPath, record.toJSON());
    } catch (const std::exception &) {
        // The record is used from memory; the next start registers again.
    }
    throwIfStopped(stop);
}

} // namespace velmorix::local
