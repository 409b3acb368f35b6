#pragma once

#include "core/async/AsyncStream.h"
#include "core/async/Clock.h"
#include "core/async/Sleep.h"
#include "core/async/TaskHandle.h"
#include "core/auth/DeviceKey.h"
#include "core/json/JSONValue.h"
#include "core/net/ServerAddress.h"
#include "local/link/ActionCall.h"
#include "local/link/DeviceRecord.h"
#include "local/link/DeviceRegistrar.h"
#include "local/link/LinkState.h"
#include "local/link/Outbox.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace velmorix {
class AccessTokenProviding;
class HTTPTransport;
} // namespace velmorix

namespace velmorix::local {

class DeviceConnection;
class DeviceTransport;

// Makes this computer a device of the server: keeps its registration record, holds at most one
// authenticated WebSocket to the server's device link, proves itself with a signed hello, keeps
// the connection alive with heartbeats, reconnects with backoff, hands the server's calls and
// cancellations on as events and sends messages back, durably through the outbox when asked.
//
// Lives on the GUI thread; its operations interleave only where they wait. Work that belongs to
// one connection checks the generation it began with before it touches the link's fields, so
// stop, a capability change and a newer connection can interleave with it safely.
class DeviceLink final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(velmorix::local::LinkState state READ state NOTIFY stateChanged)

public:
    // The waiting between connection cycles (a turn's ReconnectPolicy is another thing).
    struct ReconnectPolicy
    {
        // Seconds before the first retry, the largest step before jitter, and the fraction by
        // which a delay may be lengthened at random.
        double initial = 1.0;
        double maximum = 60.0;
        double jitter = 0.2;

        // The delay in seconds of step `attempt` (clamped to 0…30) for a random `unit` (clamped
        // to 0…1): initial × 2^attempt capped at maximum, lengthened by up to jitter.
        double delay(int attempt, double unit) const;

        friend bool operator==(const ReconnectPolicy &, const ReconnectPolicy &) = default;
    };

    struct Configuration
    {
        ServerAddress server;
        // The signed-in user; the outbox is kept per server and user.
        QString userID;
        DeviceDescription device;
        ReconnectPolicy reconnect;
        // Seconds a new connection has to complete the handshake.
        double handshakeTimeout = 20.0;
        // Heartbeat interval in seconds when the server names none.
        double defaultHeartbeat = 25.0;
    };

    struct Connected
    {
        DeviceRecord record;
        friend bool operator==(const Connected &, const Connected &) = default;
    };
    struct Cancel
    {
        QString callID;
        friend bool operator==(const Cancel &, const Cancel &) = default;
    };
    using Event = std::variant<Connected, ActionCall, Cancel>;

    // Where time and chance come from; tests replace them.
    struct Timing
    {
        Clock clock = liveClock();
        Sleeper sleeper = liveSleeper();
        // Uniform over k / 2^53 for k = 0…2^53, from the system's secure random source.
        std::function<double()> randomUnit = secureRandomUnit;
    };

    static double secureRandomUnit();

    // Reads "device.json" in `storageDirectory` at once; an unreadable one counts as none.
    DeviceLink(Configuration configuration, std::shared_ptr<AccessTokenProviding> tokens,
               DeviceKey deviceKey, std::shared_ptr<DeviceTransport> transport,
               std::shared_ptr<HTTPTransport> http, QString storageDirectory, Timing timing,
               QObject *parent = nullptr);
    ~DeviceLink() override;

    LinkState state() const { return m_state; }
    // The stored record while it was made for this server, key and description (capabilities
    // aside).
    std::optional<DeviceRecord> validRecord() const;
    // Every event in order; one consumer.
    AsyncStream<Event> &events() { return m_events; }
    const Outbox &outbox() const { return m_outbox; }

    void start();
    void stop();
    // A new list forces a fresh registration, and a reconnection when connecting or online.
    void updateCapabilities(const QStringList &capabilities);

    // Sends at once when online; false when the message could not be handed over (it is lost).
    QCoro::Task<bool> sendNow(JSONValue message, std::stop_token stop);
    // Keeps the message in the outbox until it is delivered or `expiresAt` passes.
    QCoro::Task<> sendDurable(JSONValue message, QDateTime expiresAt, std::stop_token stop);

Q_SIGNALS:
    void stateChanged(const velmorix::local::LinkState &state);

private:
    using Channel = std::pair<AsyncStream<Event>, StreamWriter<Event>>;

    DeviceLink(Configuration configuration, std::shared_ptr<AccessTokenProviding> tokens,
               DeviceKey deviceKey, std::shared_ptr<DeviceTransport> transport,
               std::shared_ptr<HTTPTransport> http, QString storageDirectory, Timing timing,
               QObject *parent, Channel channel);

    enum class Verdict { SignedOut, Disabled, UpdateRequired, Replaced };
    // How one connection cycle ended.
    struct CycleEnd
    {
        enum class Kind { Unauthorized, Forbidden, Retry, Verdict };
        Kind kind = Kind::Retry;
        QString token;
        OfflineReason reason = OfflineReason::Unreachable;
        Verdict verdict = Verdict::SignedOut;

        static CycleEnd retry(OfflineReason reason) { return {Kind::Retry, {}, reason, {}}; }
        static CycleEnd ending(Verdict verdict)
        {
            return {Kind::Verdict, {}, OfflineReason::Unreachable, verdict};
        }
    };

    DeviceRecord::Registration registrationNow() const;
    void setState(const LinkState &state);
    void dropConnection();
    void forgetRecord();
    CycleEnd cycleEnd(std::exception_ptr error, const QString &token);

    QCoro::Task<> run(std::stop_token stop);
    QCoro::Task<CycleEnd> connectOnce(int &attempt, int &rejections, std::stop_token stop);
    QCoro::Task<CycleEnd> connectWith(QString token, int &attempt, int &rejections,
                                      std::stop_token stop);
    QCoro::Task<CycleEnd> serve(std::shared_ptr<DeviceConnection> connection, DeviceRecord record,
                                DeviceDescription device, QString token, int &attempt,
                                int &rejections, std::stop_token stop);
    QCoro::Task<double> handshake(std::shared_ptr<DeviceConnection> connection, DeviceRecord record,
                                  DeviceDescription device, std::stop_token stop);
    QCoro::Task<> waitBeforeRetry(OfflineReason reason, bool longest, int &attempt,
                                  std::stop_token stop);
    QCoro::Task<> heartbeat(quint64 generation, double interval, std::stop_token stop);
    QCoro::Task<bool> heartbeatTick(quint64 generation, double interval, std::stop_token stop);
    QCoro::Task<> flushOutbox(std::stop_token stop);
    QCoro::Task<> writeRecord(DeviceRecord record, std::stop_token stop);

    const Configuration m_configuration;
    const std::shared_ptr<AccessTokenProviding> m_tokens;
    const DeviceKey m_deviceKey;
    const std::shared_ptr<DeviceTransport> m_transport;
    const DeviceRegistrar m_registrar;
    const QString m_recordPath;
    const Timing m_timing;
    Outbox m_outbox;
    LinkState m_state;
    std::shared_ptr<DeviceConnection> m_connection;
    quint64 m_generation = 0;
    std::optional<DeviceRecord> m_storedRecord;
    DeviceDescription m_device;
    bool m_restartRequested = false;
    QDateTime m_lastReceived;
    QDateTime m_lastSent;
    bool m_isFlushing = false;
    // The run task has decided to end and will not touch the link again.
    bool m_runEnded = false;
    AsyncStream<Event> m_events;
    StreamWriter<Event> m_eventWriter;
    // Last, so that dying cancels them before anything they use goes.
    TaskHandle m_heartbeat;
    TaskHandle m_run;
};

} // namespace velmorix::local
