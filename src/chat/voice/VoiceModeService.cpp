#include "chat/voice/VoiceModeService.h"

#include "chat/voice/VoiceText.h"
#include "core/net/APIError.h"

#include <map>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

APIRequest post(const QString &path, JSONValue::Object body)
{
    return APIRequest::json(APIRequest::Method::Post, path, JSONValue(std::move(body)));
}

QCoro::Task<VoiceModeConfig> readConfig(APIClient api, std::stop_token stop)
{
    const JSONValue reply = co_await api.send(APIRequest::get(u"/api/v1/voice/config"_s), stop);
    co_return VoiceModeConfig::fromJSON(reply);
}

QCoro::Task<> confirmSession(APIClient api, VoiceSession session, std::stop_token stop)
{
    JSONValue::Object body;
    body.insert(u"session_id"_s, session.id);
    body.insert(u"grant"_s, session.grant);
    co_await api.send(post(u"/api/v1/voice/session"_s, std::move(body)), stop);
}

QCoro::Task<QString> storeLocalTurn(APIClient api, VoiceSession session, QString turnID,
                                    QString utterance, VoiceLocalEvent event, std::stop_token stop)
{
    JSONValue::Object body;
    body.insert(u"session_id"_s, session.id);
    body.insert(u"grant"_s, session.grant);
    body.insert(u"turn_id"_s, turnID);
    body.insert(u"utterance"_s, utterance);
    body.insert(u"event"_s, wireText(event));
    const JSONValue reply =
        co_await api.send(post(u"/api/v1/voice/session/local-turn"_s, std::move(body)), stop);
    std::optional<QString> answer = reply[u"answer"].stringValue();
    if (!answer)
        throw APIError::malformedResponse();
    co_return *answer;
}

QCoro::Task<QString> upload(APIClient api, QByteArray wav, std::stop_token stop)
{
    MultipartFile file{.fieldName = u"file"_s,
                       .fileName = u"speech.wav"_s,
                       .contentType = u"audio/wav"_s,
                       .data = std::move(wav)};
    std::vector<QueryItem> noQuery;
    std::map<QString, QString> noFields;
    const JSONValue reply = co_await api.upload(u"/api/v1/voice/transcribe"_s, std::move(noQuery),
                                                std::move(file), std::move(noFields), stop);
    co_return VoiceText::trimmed(reply[u"text"].stringValue().value_or(QString()));
}

JSONValue::Object replyBody(const std::vector<VoiceMessage> &messages,
                            const std::optional<VoiceSession> &session,
                            const std::optional<QString> &turnID)
{
    JSONValue::Array list;
    list.reserve(messages.size());
    for (const VoiceMessage &message : messages) {
        JSONValue::Object item;
        item.insert(u"role"_s, wireText(message.role));
        item.insert(u"content"_s, message.content);
        list.emplace_back(std::move(item));
    }
    JSONValue::Object body;
    body.insert(u"messages"_s, JSONValue(std::move(list)));
    if (session && turnID) {
        body.insert(u"session_id"_s, session->id);
        body.insert(u"grant"_s, session->grant);
        body.insert(u"turn_id"_s, *turnID);
    }
    return body;
}

// The event stream is a parameter, so dropping the reply stream (which stops this producer)
// drops it too, and that aborts the request.
QCoro::Task<> produceReply(AsyncStream<ServerSentEvent> events,
                           StreamWriter<VoiceReplyEvent> writer, std::stop_token stop)
{
    while (std::optional<ServerSentEvent> event = co_await events.next(stop)) {
        JSONValue data;
        try {
            data = JSONValue::parseData(event->data());
        } catch (const JSONValue::Failure &) {
            continue;
        }
        if (std::optional<QString> error = data[u"error"].nonEmptyString())
            throw VoiceReplyFailure(std::move(*error));
        const std::optional<QString> delta = data[u"delta"].stringValue();
        if (delta && !delta->isEmpty())
            writer.yield(VoiceReplyEvent::delta(*delta));
        if (data[u"done"].boolValue() == true) {
            writer.yield(VoiceReplyEvent::done());
            co_return;
        }
    }
}

QCoro::Task<VoiceSpeech> synthesise(APIClient api, QString text, QString previousText,
                                    QStringList previousRequestIDs, std::stop_token stop)
{
    JSONValue::Array ids;
    for (const QString &id : previousRequestIDs)
        ids.emplace_back(id);
    JSONValue::Object body;
    body.insert(u"text"_s, text);
    body.insert(u"previous_request_ids"_s, JSONValue(std::move(ids)));
    if (!previousText.isEmpty())
        body.insert(u"previous_text"_s, previousText);
    HTTPResponse response =
        co_await api.sendRaw(post(u"/api/v1/voice/speech"_s, std::move(body)), stop);
    co_return VoiceSpeech{response.head.header(u"x-voice-request-id"), std::move(response.body)};
}

} // namespace

QCoro::Task<VoiceModeConfig> VoiceModeService::config(std::stop_token stop)
{
    return readConfig(m_api, std::move(stop));
}

QCoro::Task<> VoiceModeService::openSession(VoiceSession session, std::stop_token stop)
{
    return confirmSession(m_api, std::move(session), std::move(stop));
}

QCoro::Task<QString> VoiceModeService::localTurn(VoiceSession session, QString turnID,
                                                 QString utterance, VoiceLocalEvent event,
                                                 std::stop_token stop)
{
    return storeLocalTurn(m_api, std::move(session), std::move(turnID), std::move(utterance), event,
                          std::move(stop));
}

QCoro::Task<QString> VoiceModeService::transcribe(QByteArray wav, std::stop_token stop)
{
    return upload(m_api, std::move(wav), std::move(stop));
}

AsyncStream<VoiceReplyEvent> VoiceModeService::reply(std::vector<VoiceMessage> messages,
                                                     std::optional<VoiceSession> session,
                                                     std::optional<QString> turnID)
{
    auto events = std::make_shared<AsyncStream<ServerSentEvent>>(
        m_api.events(APIRequest::json(APIRequest::Method::Post, u"/api/v1/voice/reply"_s,
                                      JSONValue(replyBody(messages, session, turnID)))));
    return AsyncStream<VoiceReplyEvent>::start(
        [events](StreamWriter<VoiceReplyEvent> writer, std::stop_token stop) {
            return produceReply(std::move(*events), std::move(writer), std::move(stop));
        });
}

QCoro::Task<VoiceSpeech> VoiceModeService::speech(QString text, QString previousText,
                                                  QStringList previousRequestIDs,
                                                  std::stop_token stop)
{
    return synthesise(m_api, std::move(text), std::move(previousText),
                      std::move(previousRequestIDs), std::move(stop));
}

} // namespace velmorix::chat
