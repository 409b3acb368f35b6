#include "tests/chat/voice/FileMicrophone.h"

#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace velmorix::chat {

namespace {

std::uint32_t le32(const QByteArray &data, qsizetype at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(data[at + i]);
    return value;
}

std::uint16_t le16(const QByteArray &data, qsizetype at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(data[at]) |
                                      (static_cast<std::uint8_t>(data[at + 1]) << 8));
}

// Waits until released; a stop request gives up with CancellationError.
QCoro::Task<> heldIn(std::vector<Suspension *> *held, std::stop_token stop)
{
    Suspension suspension(std::move(stop));
    held->push_back(&suspension);
    try {
        co_await suspension;
    } catch (const CancellationError &) {
        std::erase(*held, &suspension);
        throw;
    }
}

void wakeAll(std::vector<Suspension *> &held)
{
    for (Suspension *suspension : std::exchange(held, {}))
        suspension->wake();
}

} // namespace

FileMicrophone::FileMicrophone(std::vector<float> samples, double sampleRate, std::size_t chunkSize)
    : m_samples(std::move(samples)), m_sampleRate(sampleRate), m_chunkSize(chunkSize)
{}

// Held starts and stops stay suspended: resuming them would run into a microphone that is gone.
FileMicrophone::~FileMicrophone() = default;

std::shared_ptr<FileMicrophone> FileMicrophone::fromWav(const QString &path, std::size_t chunkSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return nullptr;
    }
    const QByteArray data = file.readAll();
    if (data.size() < 12 || !data.startsWith("RIFF") || data.mid(8, 4) != "WAVE") {
        ADD_FAILURE() << path.toStdString() << " is no WAV file";
        return nullptr;
    }
    std::optional<double> rate;
    for (qsizetype at = 12; at + 8 <= data.size();) {
        const QByteArray id = data.mid(at, 4);
        const qsizetype size = le32(data, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16) {
            if (le16(data, body) != 1 || le16(data, body + 2) != 1 || le16(data, body + 14) != 16) {
                ADD_FAILURE() << path.toStdString() << " is not 16-bit mono PCM";
                return nullptr;
            }
            rate = le32(data, body + 4);
        } else if (id == "data" && rate) {
            const qsizetype count = std::min(size, data.size() - body) / 2;
            std::vector<float> samples(static_cast<std::size_t>(count));
            for (qsizetype i = 0; i < count; ++i) {
                const auto sample = static_cast<std::int16_t>(le16(data, body + 2 * i));
                samples[static_cast<std::size_t>(i)] = static_cast<float>(sample) / 32768.0f;
            }
            return std::make_shared<FileMicrophone>(std::move(samples), *rate, chunkSize);
        }
        at = body + size + (size & 1);
    }
    ADD_FAILURE() << path.toStdString() << " has no PCM data";
    return nullptr;
}

QCoro::Task<AsyncStream<AudioChunk>> FileMicrophone::startCapture(std::stop_token stop)
{
    if (holdsStarts)
        co_await heldIn(&m_heldStarts, stop);
    if (refusal)
        throw *refusal;
    ++m_starts;
    m_stopsUnderWayAtStart = m_stopsUnderWay;
    auto [stream, writer] = AsyncStream<AudioChunk>::create();
    m_writer = writer;
    co_return std::move(stream);
}

QCoro::Task<> FileMicrophone::stopCapture()
{
    ++m_stops;
    ++m_stopsUnderWay;
    if (holdsStops)
        co_await heldIn(&m_heldStops, {});
    --m_stopsUnderWay;
    if (m_writer) {
        m_writer->finish();
        m_writer.reset();
    }
}

std::size_t FileMicrophone::pump(std::size_t chunks)
{
    std::size_t sent = 0;
    while (m_writer && sent < chunks && m_position < m_samples.size()) {
        const std::size_t size = std::min(m_chunkSize, m_samples.size() - m_position);
        AudioChunk chunk;
        chunk.samples.assign(m_samples.begin() + static_cast<std::ptrdiff_t>(m_position),
                             m_samples.begin() + static_cast<std::ptrdiff_t>(m_position + size));
        chunk.sampleRate = m_sampleRate;
        m_writer->yield(std::move(chunk));
        m_position += size;
        ++sent;
    }
    return sent;
}

std::size_t FileMicrophone::pumpAll()
{
    return pump(m_samples.size());
}

void FileMicrophone::endStream()
{
    if (m_writer)
        m_writer->finish();
}

void FileMicrophone::releaseStarts()
{
    wakeAll(m_heldStarts);
}

void FileMicrophone::releaseStops()
{
    wakeAll(m_heldStops);
}

} // namespace velmorix::chat
