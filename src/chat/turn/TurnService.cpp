#include "chat/turn/TurnService.h"

#include "chat/turn/TurnRefusal.h"
#include "chat/wire/ChatServiceError.h"
#include "core/net/APIError.h"

#include <chrono>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

// Each coroutine takes its own copy of the client and its arguments, so a stream or call in
// flight does not depend on the service staying alive.

constexpr std::chrono::duration<double> streamTimeout{120.0};
constexpr std::chrono::duration<double> cancelTimeout{10.0};

QString chatPath(const QString &chatID, QStringView last)
{
    return u"/api/chat/agent/"_s + validatePathID(chatID) + u'/' + last;
}

// Statuses that say nothing about whether a turn runs: a retry may succeed (408, 429), or the
// request itself was refused (400, 401, 403). Reading those as idle would show a running turn as
// finished.
bool meansNoTurn(int status)
{
    if (status >= 500)
        return false;
    return status != 400 && status != 401 && status != 403 && status != 408 && status != 429;
}

enum class Opening { Start, Resume };

// Cuts every server-sent event into frames. The event's name is not looked at. A finished event
// does not stop the reading: that is the consumer's choice.
QCoro::Task<> readFrames(AsyncStream<ServerSentEvent> events, Opening opening,
                         StreamWriter<TurnFrame> writer, std::stop_token stop)
{
    try {
        while (std::optional<ServerSentEvent> event = co_await events.next(stop)) {
            // An empty identifier is no position to resume from.
            std::optional<QString> id = event->idText();
            if (id && id->isEmpty())
                id.reset();
            for (TurnFrame &frame : TurnFrame::frames(id, event->dataText()))
                writer.yield(std::move(frame));
        }
    } catch (const APIError &error) {
        const ServerError *refusal = error.serverError();
        if (opening == Opening::Start && refusal)
            throw TurnRefusal::fromServerError(*refusal);
        throw;
    }
}

QCoro::Task<> runStart(APIClient api, TurnRequest request, StreamWriter<TurnFrame> writer,
                       std::stop_token stop)
{
    APIRequest post =
        APIRequest::json(APIRequest::Method::Post, u"/api/chat/agent"_s, request.jsonValue());
    post.timeout = streamTimeout;
    co_await readFrames(api.events(std::move(post)), Opening::Start, std::move(writer),
                        std::move(stop));
}

QCoro::Task<> runResume(APIClient api, QString chatID, QString since,
                        StreamWriter<TurnFrame> writer, std::stop_token stop)
{
    const QString path = chatPath(chatID, u"resume");
    std::vector<QueryItem> query{{u"since"_s, std::move(since)}};
    APIRequest get = APIRequest::get(path, std::move(query));
    get.timeout = streamTimeout;
    co_await readFrames(api.events(std::move(get)), Opening::Resume, std::move(writer),
                        std::move(stop));
}

QCoro::Task<CurrentTurn> fetchCurrent(APIClient api, QString chatID, std::stop_token stop)
{
    APIRequest request = APIRequest::get(chatPath(chatID, u"current"));
    try {
        const JSONValue reply = co_await api.send(std::move(request), stop);
        co_return CurrentTurn::fromJSON(reply);
    } catch (const APIError &error) {
        const ServerError *refusal = error.serverError();
        if (!refusal || !meansNoTurn(refusal->status))
            throw;
    }
    co_return CurrentTurn::idle();
}

QCoro::Task<bool> sendCancel(APIClient api, QString chatID, std::stop_token stop)
{
    APIRequest request(APIRequest::Method::Post, chatPath(chatID, u"cancel"), {}, std::nullopt,
                       cancelTimeout);
    const JSONValue reply = co_await api.send(std::move(request), stop);
    co_return reply[u"status"].boolValue() == true;
}

} // namespace

AsyncStream<TurnFrame> TurnService::start(TurnRequest request)
{
    return AsyncStream<TurnFrame>::start([api = m_api, request = std::move(request)](
                                             StreamWriter<TurnFrame> writer, std::stop_token stop) {
        return runStart(api, request, std::move(writer), std::move(stop));
    });
}

QCoro::Task<CurrentTurn> TurnService::current(QString chatID, std::stop_token stop)
{
    return fetchCurrent(m_api, std::move(chatID), std::move(stop));
}

AsyncStream<TurnFrame> TurnService::resume(QString chatID, QString since)
{
    return AsyncStream<TurnFrame>::start(
        [api = m_api, chatID = std::move(chatID),
         since = std::move(since)](StreamWriter<TurnFrame> writer, std::stop_token stop) {
            return runResume(api, chatID, since, std::move(writer), std::move(stop));
        });
}

QCoro::Task<bool> TurnService::cancel(QString chatID, std::stop_token stop)
{
    return sendCancel(m_api, std::move(chatID), std::move(stop));
}

} // namespace velmorix::chat
