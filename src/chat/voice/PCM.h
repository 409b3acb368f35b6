#pragma once

#include <QtCore/QByteArray>

#include <cstdint>
#include <span>

namespace velmorix::chat::PCM {

// Each sample as two bytes, little-endian, in order.
QByteArray bytes(std::span<const std::int16_t> samples);
// A whole WAV file: mono, 16 bits, integer PCM at `sampleRate`. Its 32-bit size fields take
// the low 32 bits of their values.
QByteArray wav(std::span<const std::int16_t> samples, std::int64_t sampleRate);

} // namespace velmorix::chat::PCM
