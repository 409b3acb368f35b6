#include "chat/voice/DictationService.h"

#include "chat/voice/SpeechSocket.h"
#include "chat/voice/SpeechSocketTransport.h"
#include "core/net/AccessTokenProviding.h"
#include "core/net/HTTPRequest.h"

#include <map>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

QCoro::Task<DictationConfig> readConfig(APIClient api, std::stop_token stop)
{
    const JSONValue reply = co_await api.send(APIRequest::get(u"/api/v1/tone/config"_s), stop);
    co_return DictationConfig::fromJSON(reply);
}

QCoro::Task<std::shared_ptr<SpeechSocket>>
openSocket(APIClient api, std::shared_ptr<SpeechSocketTransport> sockets, std::stop_token stop)
{
    HTTPRequest request;
    request.url = api.server().webSocketURL(u"/api/v1/tone/ws");
    const QString token = co_await api.tokens()->accessToken(stop);
    throwIfStopped(stop);
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    request.timeout = DictationService::handshakeTimeout;
    co_return sockets->open(request);
}

QCoro::Task<QString> upload(APIClient api, QByteArray wav, std::stop_token stop)
{
    MultipartFile file{.fieldName = u"file"_s,
                       .fileName = u"dictation.wav"_s,
                       .contentType = u"audio/wav"_s,
                       .data = std::move(wav)};
    std::vector<QueryItem> noQuery;
    std::map<QString, QString> noFields;
    const JSONValue reply =
        co_await api.upload(u"/api/v1/audio/transcriptions"_s, std::move(noQuery), std::move(file),
                            std::move(noFields), stop);
    co_return reply[u"text"].stringValue().value_or(QString()).trimmed();
}

} // namespace

DictationService::DictationService(APIClient api, std::shared_ptr<SpeechSocketTransport> sockets)
    : m_api(std::move(api)), m_sockets(std::move(sockets))
{}

QCoro::Task<DictationConfig> DictationService::config(std::stop_token stop)
{
    return readConfig(m_api, std::move(stop));
}

QCoro::Task<std::shared_ptr<SpeechSocket>> DictationService::openStream(std::stop_token stop)
{
    return openSocket(m_api, m_sockets, std::move(stop));
}

QCoro::Task<QString> DictationService::transcribe(QByteArray wav, std::stop_token stop)
{
    return upload(m_api, std::move(wav), std::move(stop));
}

} // namespace velmorix::chat
