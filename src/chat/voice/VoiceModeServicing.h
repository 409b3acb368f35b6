#pragma once

#include "chat/voice/VoiceLocalEvent.h"
#include "chat/voice/VoiceMessage.h"
#include "chat/voice/VoiceModeConfig.h"
#include "chat/voice/VoiceReplyEvent.h"
#include "chat/voice/VoiceSpeech.h"
#include "core/async/AsyncStream.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <stop_token>
#include <vector>

namespace velmorix::chat {

// How the voice mode model reaches the server.
class VoiceModeServicing
{
public:
    virtual ~VoiceModeServicing() = default;

    virtual QCoro::Task<VoiceModeConfig> config(std::stop_token stop) = 0;
    virtual QCoro::Task<> openSession(VoiceSession session, std::stop_token stop) = 0;
    // Stores a turn answered on this side; gives the answer to say.
    virtual QCoro::Task<QString> localTurn(VoiceSession session, QString turnID, QString utterance,
                                           VoiceLocalEvent event, std::stop_token stop) = 0;
    // The recognised text of a WAV recording, trimmed, possibly empty.
    virtual QCoro::Task<QString> transcribe(QByteArray wav, std::stop_token stop) = 0;
    // The assistant's reply, streamed; the request starts at once and dropping the stream (or
    // cancelling its next()) ends it. The session and turn go with it only when both are given.
    virtual AsyncStream<VoiceReplyEvent> reply(std::vector<VoiceMessage> messages,
                                               std::optional<VoiceSession> session,
                                               std::optional<QString> turnID) = 0;
    // Synthesised audio of `text`, told what was said just before and the syntheses it came
    // from, so the voice carries on.
    virtual QCoro::Task<VoiceSpeech> speech(QString text, QString previousText,
                                            QStringList previousRequestIDs,
                                            std::stop_token stop) = 0;
};

} // namespace velmorix::chat
