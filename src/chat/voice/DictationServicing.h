#pragma once

#include "chat/voice/DictationConfig.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <stop_token>

namespace velmorix::chat {

class SpeechSocket;

// How the dictation model reaches the server.
class DictationServicing
{
public:
    virtual ~DictationServicing() = default;

    virtual QCoro::Task<DictationConfig> config(std::stop_token stop) = 0;
    // The recognition socket, its handshake under way.
    virtual QCoro::Task<std::shared_ptr<SpeechSocket>> openStream(std::stop_token stop) = 0;
    // The text of a WAV recording, possibly empty.
    virtual QCoro::Task<QString> transcribe(QByteArray wav, std::stop_token stop) = 0;
};

} // namespace velmorix::chat
