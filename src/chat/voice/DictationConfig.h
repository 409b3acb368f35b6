#pragma once

namespace velmorix {
class JSONValue;
}

namespace velmorix::chat {

// The server's dictation settings.
struct DictationConfig
{
    // The upload is always encoded at this rate.
    static constexpr int finalSampleRate = 16000;

    // Hz of the audio frames sent over the socket.
    double streamSampleRate = 8000;
    bool isStreamingAvailable = true;
    // The final transcription of the uploaded recording may be used.
    bool isFinalAvailable = false;
    // Seconds: the longest recording the final transcription accepts.
    double finalMaxDuration = 300;

    // Never fails: each value missing, mistyped, not finite or not positive keeps its default.
    static DictationConfig fromJSON(const JSONValue &json);

    friend bool operator==(const DictationConfig &, const DictationConfig &) = default;
};

} // namespace velmorix::chat
