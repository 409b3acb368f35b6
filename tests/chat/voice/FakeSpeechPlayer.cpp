#include "tests/chat/voice/FakeSpeechPlayer.h"

#include <QtCore/QUuid>

namespace velmorix::chat {

namespace {

constexpr qsizetype headerSize = 12;

QString textOf(const SpeechClip &clip)
{
    const auto *audio = static_cast<const QByteArray *>(clip.payload.get());
    return audio ? QString::fromUtf8(audio->mid(headerSize)) : QString();
}

QStringList textsOf(const std::vector<SpeechClip> &clips)
{
    QStringList texts;
    for (const SpeechClip &clip : clips)
        texts.append(textOf(clip));
    return texts;
}

} // namespace

QByteArray fakeSpeechAudio(const QString &text)
{
    return QByteArray("RIFF\0\0\0\0WAVE", headerSize) + text.toUtf8();
}

void FakeSpeechPlayer::setCallbacks(std::function<void(double)> onLevel,
                                    std::function<void()> onDrained)
{
    m_onLevel = std::move(onLevel);
    m_onDrained = std::move(onDrained);
}

QCoro::Task<std::optional<SpeechClip>> FakeSpeechPlayer::prepare(QByteArray audio)
{
    if (!audio.startsWith("RIFF") || audio.mid(8, 4) != "WAVE")
        co_return std::nullopt;
    co_return SpeechClip{QUuid::createUuid(), std::make_shared<const QByteArray>(std::move(audio))};
}

void FakeSpeechPlayer::enqueue(SpeechClip clip)
{
    m_enqueued.push_back(clip);
    m_queue.push_back(std::move(clip));
}

void FakeSpeechPlayer::stopPlayback()
{
    ++stops;
    m_queue.clear();
}

void FakeSpeechPlayer::shutdown()
{
    isShutDown = true;
    m_queue.clear();
}

void FakeSpeechPlayer::drain(double level)
{
    if (m_queue.empty())
        return;
    reportLevel(level);
    m_queue.clear();
    if (m_onDrained)
        m_onDrained();
}

void FakeSpeechPlayer::reportLevel(double level)
{
    if (m_onLevel)
        m_onLevel(level);
}

QStringList FakeSpeechPlayer::enqueuedTexts() const
{
    return textsOf(m_enqueued);
}

QStringList FakeSpeechPlayer::queuedTexts() const
{
    return textsOf(m_queue);
}

} // namespace velmorix::chat
