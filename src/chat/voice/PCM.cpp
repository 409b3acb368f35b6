#include "chat/voice/PCM.h"

namespace velmorix::chat::PCM {

namespace {

void appendLE16(QByteArray &out, std::uint16_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

// Modular on purpose: a field too small for its value keeps the low bits.
void appendLE32(QByteArray &out, std::uint64_t value)
{
    const auto low = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((low >> shift) & 0xFF));
}

void appendSamples(QByteArray &out, std::span<const std::int16_t> samples)
{
    for (const std::int16_t sample : samples)
        appendLE16(out, static_cast<std::uint16_t>(sample));
}

} // namespace

QByteArray bytes(std::span<const std::int16_t> samples)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(samples.size() * 2));
    appendSamples(out, samples);
    return out;
}

QByteArray wav(std::span<const std::int16_t> samples, std::int64_t sampleRate)
{
    const std::uint64_t dataSize = static_cast<std::uint64_t>(samples.size()) * 2;
    const auto rate = static_cast<std::uint64_t>(sampleRate);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(dataSize + 44));
    out.append("RIFF");
    appendLE32(out, dataSize + 36);
    out.append("WAVE");
    out.append("fmt ");
    appendLE32(out, 16);
    appendLE16(out, 1);
    appendLE16(out, 1);
    appendLE32(out, rate);
    appendLE32(out, rate * 2);
    appendLE16(out, 2);
    appendLE16(out, 16);
    out.append("data");
    appendLE32(out, dataSize);
    appendSamples(out, samples);
    return out;
}

} // namespace velmorix::chat::PCM
