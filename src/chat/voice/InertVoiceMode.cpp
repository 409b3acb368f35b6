#include "chat/voice/InertVoiceMode.h"

#include "core/net/APIError.h"

namespace velmorix::chat {

QCoro::Task<VoiceModeConfig> InertVoiceMode::config(std::stop_token)
{
    co_return VoiceModeConfig();
}

QCoro::Task<> InertVoiceMode::openSession(VoiceSession, std::stop_token)
{
    co_return;
}

QCoro::Task<QString> InertVoiceMode::localTurn(VoiceSession, QString, QString, VoiceLocalEvent,
                                               std::stop_token)
{
    co_return QString();
}

QCoro::Task<QString> InertVoiceMode::transcribe(QByteArray, std::stop_token)
{
    co_return QString();
}

AsyncStream<VoiceReplyEvent> InertVoiceMode::reply(std::vector<VoiceMessage>,
                                                   std::optional<VoiceSession>,
                                                   std::optional<QString>)
{
    auto [stream, writer] = AsyncStream<VoiceReplyEvent>::create();
    writer.finish();
    return std::move(stream);
}

QCoro::Task<VoiceSpeech> InertVoiceMode::speech(QString, QString, QStringList, std::stop_token)
{
    throw APIError::malformedResponse();
    co_return VoiceSpeech();
}

} // namespace velmorix::chat
