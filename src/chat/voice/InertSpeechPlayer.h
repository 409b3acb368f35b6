#pragma once

#include "chat/voice/SpeechPlaying.h"

namespace velmorix::chat {

// A speaker for demo screens: plays nothing, prepares no clip, never calls back.
class InertSpeechPlayer final : public SpeechPlaying
{
public:
    bool isPlaying() const override { return false; }
    bool isEchoFree() const override { return true; }
    void setCallbacks(std::function<void(double)>, std::function<void()>) override {}
    QCoro::Task<std::optional<SpeechClip>> prepare(QByteArray audio) override;
    void enqueue(SpeechClip) override {}
    void stopPlayback() override {}
    void shutdown() override {}
};

} // namespace velmorix::chat
