#include "ui/voice/SpeechDecoder.h"

#include <sndfile.h>
#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cstring>
#include <exception>

namespace velmorix::ui {

namespace {

// libsndfile reads the bytes where they are: nothing of the reply touches the disk.
struct MemoryFile
{
    const QByteArray &bytes;
    sf_count_t position = 0;
};

sf_count_t memoryLength(void *user)
{
    return static_cast<MemoryFile *>(user)->bytes.size();
}

sf_count_t memorySeek(sf_count_t offset, int whence, void *user)
{
    auto *file = static_cast<MemoryFile *>(user);
    const sf_count_t size = file->bytes.size();
    sf_count_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = size;
    const sf_count_t target = base + offset;
    if (target < 0 || target > size)
        return -1;
    file->position = target;
    return target;
}

sf_count_t memoryRead(void *buffer, sf_count_t count, void *user)
{
    auto *file = static_cast<MemoryFile *>(user);
    const sf_count_t left = file->bytes.size() - file->position;
    const sf_count_t taken = std::clamp<sf_count_t>(count, 0, std::max<sf_count_t>(left, 0));
    std::memcpy(buffer, file->bytes.constData() + file->position, static_cast<size_t>(taken));
    file->position += taken;
    return taken;
}

sf_count_t memoryWrite(const void *, sf_count_t, void *)
{
    return 0;
}

sf_count_t memoryTell(void *user)
{
    return static_cast<MemoryFile *>(user)->position;
}

struct SoundFileCloser
{
    void operator()(SNDFILE *file) const { sf_close(file); }
};

constexpr sf_count_t blockFrames = 4096;

void receive(soundtouch::SoundTouch &stretcher, std::vector<float> &out)
{
    float block[blockFrames];
    for (;;) {
        const unsigned got = stretcher.receiveSamples(block, blockFrames);
        if (got == 0)
            return;
        out.insert(out.end(), block, block + got);
    }
}

} // namespace

std::optional<PreparedSpeech> SpeechDecoder::decode(const QByteArray &bytes)
{
    // SoundTouch refuses some parameters a forged header can reach by throwing.
    try {
        return stretched(bytes);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<PreparedSpeech> SpeechDecoder::stretched(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > maxInputBytes)
        return std::nullopt;

    MemoryFile memory{bytes};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, SoundFileCloser> file(
        sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file || info.channels < 1 || info.samplerate < minSampleRate ||
        info.samplerate > maxSampleRate)
        return std::nullopt;

    // The header's length is never trusted for sizing: frames are counted as they arrive.
    const auto maxFrames = static_cast<sf_count_t>(maxSeconds * info.samplerate);
    const auto channels = static_cast<size_t>(info.channels);

    soundtouch::SoundTouch stretcher;
    stretcher.setChannels(1);
    stretcher.setSampleRate(static_cast<unsigned>(info.samplerate));
    // One pass: the rate both lowers the pitch and resamples to the playback rate, the tempo
    // then brings the speed back up to 0.946 without touching the pitch.
    stretcher.setRate(pitch * info.samplerate / PreparedSpeech::sampleRate);
    stretcher.setTempo(speed / pitch);

    std::vector<float> interleaved(static_cast<size_t>(blockFrames) * channels);
    std::vector<float> mono(blockFrames);
    PreparedSpeech speech;
    sf_count_t total = 0;
    for (;;) {
        const sf_count_t got = sf_readf_float(file.get(), interleaved.data(), blockFrames);
        if (got <= 0)
            break;
        total += got;
        if (total > maxFrames)
            return std::nullopt;
        for (sf_count_t frame = 0; frame < got; ++frame) {
            const float *first = interleaved.data() + static_cast<size_t>(frame) * channels;
            float sum = 0;
            for (size_t channel = 0; channel < channels; ++channel)
                sum += first[channel];
            mono[static_cast<size_t>(frame)] = sum / static_cast<float>(channels);
        }
        stretcher.putSamples(mono.data(), static_cast<unsigned>(got));
        receive(stretcher, speech.samples);
    }
    if (total == 0)
        return std::nullopt;
    stretcher.flush();
    receive(stretcher, speech.samples);
    if (speech.samples.empty())
        return std::nullopt;
    return speech;
}

} // namespace velmorix::ui
