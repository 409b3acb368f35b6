#pragma once

#include "ui/voice/PreparedSpeech.h"

#include <QtCore/QByteArray>

#include <optional>

namespace velmorix::ui {

// Turns the server's speech (WAV, FLAC, Ogg Vorbis or Opus, MP3) into what the speaker plays:
// read from memory in blocks, mixed to mono, and passed once through the time-stretcher to
// 44,100 Hz at 0.86 of the pitch and 0.946 of the speed. Runs on any thread.
class SpeechDecoder
{
public:
    // The voice the replies are played in.
    static constexpr double pitch = 0.86;
    static constexpr double speed = 0.946;
    // Outside input: a reply larger or longer than this is refused rather than held in memory.
    static constexpr qsizetype maxInputBytes = 32 * 1024 * 1024;
    static constexpr double maxSeconds = 10 * 60;
    // Rates outside this range are not speech, and the stretcher's windows need a sane rate.
    static constexpr int minSampleRate = 8000;
    static constexpr int maxSampleRate = 384000;

    // None for empty, oversized, undecodable, silent-length or over-long input.
    static std::optional<PreparedSpeech> decode(const QByteArray &bytes);

private:
    static std::optional<PreparedSpeech> stretched(const QByteArray &bytes);
};

} // namespace velmorix::ui
