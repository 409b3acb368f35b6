#pragma once

#include "chat/voice/MicrophoneCapturing.h"
#include "chat/voice/MicrophoneFailure.h"

#include <QtCore/QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace velmorix {
class Suspension;
}

namespace velmorix::chat {

// A microphone that plays samples, a WAV file's or a made-up signal's, as audio chunks at
// their own rate: as many chunks as the test pumps, never more. It can refuse to start, hold
// its start or its stops until the test lets them go, and end its stream in the middle of a
// recording as a device that goes away does.
class FileMicrophone final : public MicrophoneCapturing
{
public:
    FileMicrophone(std::vector<float> samples, double sampleRate, std::size_t chunkSize = 1024);
    ~FileMicrophone() override;

    // A 16-bit mono PCM WAV file; none (and a test failure) when it cannot be read.
    static std::shared_ptr<FileMicrophone> fromWav(const QString &path,
                                                   std::size_t chunkSize = 1024);

    QCoro::Task<AsyncStream<AudioChunk>> startCapture(std::stop_token stop) override;
    QCoro::Task<> stopCapture() override;

    // Delivers up to `chunks` more chunks to the running capture; how many went.
    std::size_t pump(std::size_t chunks = 1);
    std::size_t pumpAll();
    // The running capture's stream ends, the capture still counted as running.
    void endStream();

    std::optional<MicrophoneFailure> refusal;
    bool holdsStarts = false;
    bool holdsStops = false;
    void releaseStarts();
    void releaseStops();

    bool isCapturing() const { return m_writer.has_value(); }
    int starts() const { return m_starts; }
    int stops() const { return m_stops; }
    // Stops begun and not yet over: a held stop is under way until released.
    int stopsUnderWay() const { return m_stopsUnderWay; }
    // Stops under way when the latest capture started: 0 when it waited for them.
    int stopsUnderWayAtLastStart() const { return m_stopsUnderWayAtStart; }
    double sampleRate() const { return m_sampleRate; }
    std::size_t chunkSize() const { return m_chunkSize; }
    // Samples delivered so far, over every capture.
    std::size_t delivered() const { return m_position; }
    const std::vector<float> &samples() const { return m_samples; }

private:
    std::vector<float> m_samples;
    double m_sampleRate;
    std::size_t m_chunkSize;
    std::size_t m_position = 0;
    std::optional<StreamWriter<AudioChunk>> m_writer;
    std::vector<Suspension *> m_heldStarts;
    std::vector<Suspension *> m_heldStops;
    int m_starts = 0;
    int m_stops = 0;
    int m_stopsUnderWay = 0;
    int m_stopsUnderWayAtStart = 0;
};

} // namespace velmorix::chat
