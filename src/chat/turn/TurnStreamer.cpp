#include "chat/turn/TurnStreamer.h"

#include "chat/turn/TurnServicing.h"
#include "core/async/CancellationError.h"
#include "core/net/APIError.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

// Where a turn's stream is read from.
struct Turn
{
    QString chatID;
    // None when attaching to a turn that already runs.
    std::optional<TurnRequest> request;
    std::optional<QString> since;
};

// Why the loop has to reconnect, or nothing when the failure ends the stream.
std::optional<ConnectionFailure> reconnectableFailure(const APIError &error, bool started)
{
    if (const ServerError *refusal = error.serverError()) {
        const int status = refusal->status;
        const bool transient = status >= 500 || status == 408 || status == 429;
        if (started && transient)
            return ConnectionFailure::Lost;
        return std::nullopt;
    }
    return error.connectionFailure();
}

bool isFinished(const TurnEvent &event)
{
    return std::holds_alternative<TurnEvent::Finished>(event.value);
}

QCoro::Task<> runTurn(std::shared_ptr<TurnServicing> service, ReconnectPolicy policy, Sleeper sleep,
                      Turn turn, StreamWriter<TurnUpdate> writer, std::stop_token stop)
{
    std::optional<QString> lastEventID = turn.since;
    bool started = !turn.request;
    int attempts = 0;
    bool reconnectedPending = false;

    AsyncStream<TurnFrame> frames =
        turn.request ? service->start(*turn.request)
                     : service->resume(turn.chatID, lastEventID.value_or(u"0"_s));
    for (;;) {
        ConnectionFailure failure = ConnectionFailure::Lost;
        try {
            while (std::optional<TurnFrame> frame = co_await frames.next(stop)) {
                // An empty identifier is no position to resume from.
                if (frame->id && !frame->id->isEmpty())
                    lastEventID = frame->id;
                if (reconnectedPending) {
                    writer.yield(TurnUpdate{TurnUpdate::Reconnected{}});
                    attempts = 0;
                    reconnectedPending = false;
                }
                started = true;
                const bool finished = isFinished(frame->event);
                writer.yield(TurnUpdate{TurnUpdate::Event{std::move(frame->event)}});
                if (finished)
                    co_return;
            }
            // Ended without its end event: the connection was lost under it.
        } catch (const APIError &error) {
            const std::optional<ConnectionFailure> reconnectable =
                reconnectableFailure(error, started);
            if (!reconnectable)
                throw;
            failure = *reconnectable;
        }

        throwIfStopped(stop);
        const int attempt = attempts + 1;
        if (attempt > policy.maxAttempts)
            throw APIError::connection(failure);
        writer.yield(TurnUpdate{TurnUpdate::Reconnecting{attempt, policy.maxAttempts}});
        co_await sleep(policy.delay(attempt), stop);
        throwIfStopped(stop);

        if (!turn.request || started) {
            if (!lastEventID)
                writer.yield(TurnUpdate{TurnUpdate::Restarted{}});
            frames = service->resume(turn.chatID, lastEventID.value_or(u"0"_s));
        } else {
            frames = service->start(*turn.request);
        }
        attempts = attempt;
        reconnectedPending = true;
    }
}

AsyncStream<TurnUpdate> startLoop(std::shared_ptr<TurnServicing> service, ReconnectPolicy policy,
                                  Sleeper sleep, Turn turn)
{
    return AsyncStream<TurnUpdate>::start(
        [service = std::move(service), policy, sleep = std::move(sleep),
         turn = std::move(turn)](StreamWriter<TurnUpdate> writer, std::stop_token stop) {
            return runTurn(service, policy, sleep, turn, std::move(writer), std::move(stop));
        });
}

} // namespace

TurnStreamer::TurnStreamer(std::shared_ptr<TurnServicing> service, ReconnectPolicy policy,
                           Sleeper sleep)
    : m_service(std::move(service)), m_policy(policy), m_sleep(std::move(sleep))
{}

AsyncStream<TurnUpdate> TurnStreamer::send(TurnRequest request) const
{
    QString chatID = request.chatID;
    return startLoop(m_service, m_policy, m_sleep,
                     Turn{std::move(chatID), std::move(request), std::nullopt});
}

AsyncStream<TurnUpdate> TurnStreamer::attach(QString chatID, std::optional<QString> since) const
{
    if (since && since->isEmpty())
        since.reset();
    return startLoop(m_service, m_policy, m_sleep,
                     Turn{std::move(chatID), std::nullopt, std::move(since)});
}

} // namespace velmorix::chat
