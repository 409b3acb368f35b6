#include "ui/voice/SpeechDecoder.h"

#include "tests/ui/voice/TestClips.h"

#include <QtCore/QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// A canonical WAV header with whatever it claims, followed by `data` as it really is.
QByteArray wav(int formatTag, int channels, quint32 rate, int bits, quint32 claimedDataBytes,
               const QByteArray &data)
{
    QByteArray bytes;
    auto put32 = [&bytes](quint32 value) {
        char raw[4];
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
    };
    auto put16 = [&bytes](quint16 value) {
        char raw[2];
        qToLittleEndian(value, raw);
        bytes.append(raw, 2);
    };
    const auto blockAlign = static_cast<quint16>(channels * bits / 8);
    bytes.append("RIFF");
    put32(claimedDataBytes + 36);
    bytes.append("WAVEfmt ");
    put32(16);
    put16(static_cast<quint16>(formatTag));
    put16(static_cast<quint16>(channels));
    put32(rate);
    put32(rate * blockAlign);
    put16(blockAlign);
    put16(static_cast<quint16>(bits));
    bytes.append("data");
    put32(claimedDataBytes);
    return bytes + data;
}

// Half a second of a 16-bit mono tone at 16 kHz.
QByteArray toneData()
{
    QByteArray data;
    for (int i = 0; i < 8000; ++i) {
        const auto value = static_cast<qint16>(8000 * std::sin(i * 0.3));
        char raw[2];
        qToLittleEndian(value, raw);
        data.append(raw, 2);
    }
    return data;
}

double stretched(double seconds)
{
    return seconds / SpeechDecoder::speed;
}

TEST(SpeechDecoder, ToneLastsLongerAndSoundsLowerAtThePlaybackRate)
{
    TestClips clips;
    const auto speech = SpeechDecoder::decode(clips.sine(u"wav"_s, 1000, 3));
    ASSERT_TRUE(speech);
    EXPECT_NEAR(speech->duration(), stretched(3), stretched(3) * 0.02);
    EXPECT_NEAR(toneFrequency(speech->samples, PreparedSpeech::sampleRate), 860, 860 * 0.02);
}

TEST(SpeechDecoder, EveryFormatTheServerSendsPrepares)
{
    TestClips clips;
    struct Case
    {
        QString extension;
        int rate;
        int channels;
    };
    const Case cases[] = {{u"wav"_s, 44100, 1},    {u"wav"_s, 22050, 2},  {u"flac"_s, 48000, 2},
                          {u"ogg"_s, 44100, 1},    {u"opus"_s, 48000, 1}, {u"mp3"_s, 44100, 2},
                          {u"id3.mp3"_s, 24000, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.extension.toStdString() + " at " + std::to_string(c.rate));
        const auto speech =
            SpeechDecoder::decode(clips.sine(c.extension, 440, 4, c.rate, c.channels));
        ASSERT_TRUE(speech);
        // Encoders pad a little; the clip is still the tone, slowed down.
        EXPECT_NEAR(speech->duration(), stretched(4), stretched(4) * 0.05);
        EXPECT_NEAR(toneFrequency(speech->samples, PreparedSpeech::sampleRate), 440 * 0.86,
                    440 * 0.86 * 0.02);
    }
}

TEST(SpeechDecoder, BrokenInputGivesNone)
{
    TestClips clips;
    const QByteArray whole = clips.sine(u"ogg"_s, 500, 1);
    const QByteArray tone = toneData();
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"two bytes", QByteArray("\xff\xfb", 2)},
        {"text", QByteArray("это не звук, а просто текст ответа сервера")},
        {"truncated Ogg", whole.left(60)},
        {"truncated WAV header", wav(1, 1, 16000, 16, 16000, {}).left(30)},
        {"no channels", wav(1, 0, 16000, 16, 16000, tone)},
        {"no sample rate", wav(1, 1, 0, 16, 16000, tone)},
        {"absurd sample rate", wav(1, 1, 4'000'000'000u, 16, 16000, tone)},
        {"unknown encoding", wav(0x7777, 1, 16000, 16, 16000, tone)},
        {"huge length, no data", wav(1, 1, 16000, 16, 0xfffffff0u, {})},
        // Found by the fuzz target: a FLAC header whose parameters the time-stretcher refuses
        // by throwing.
        {"FLAC the stretcher refuses",
         QByteArray::fromBase64(
             "ZkxhQwAAACIQABAAAACcAACcR/QAcAAAAZDSovC3dkUxkcRSqowA////AAAAMi4gMjA"
             "yMjEwMjIBAAAAGAAAAENvbW1lbnQ9UHIAQ29tbWVudD1QbW9jPWVzczICOpQ=")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SpeechDecoder::decode(c.bytes));
    }
}

TEST(SpeechDecoder, HeaderClaimingGigabytesPreparesOnlyWhatIsThere)
{
    const auto speech = SpeechDecoder::decode(wav(1, 1, 16000, 16, 0xfffffff0u, toneData()));
    ASSERT_TRUE(speech);
    EXPECT_NEAR(speech->duration(), stretched(0.5), stretched(0.5) * 0.05);
}

TEST(SpeechDecoder, RefusesOversizedOrOverlongInput)
{
    // Ten minutes and a second of 8-bit mono at 8 kHz: small in bytes, too long to speak.
    const int frames = 8000 * 601;
    const QByteArray overlong = wav(1, 1, 8000, 8, frames, QByteArray(frames, '\x90'));
    EXPECT_FALSE(SpeechDecoder::decode(overlong));

    QByteArray oversized = wav(1, 1, 16000, 16, 0, toneData());
    oversized.append(QByteArray(SpeechDecoder::maxInputBytes, '\0'));
    EXPECT_FALSE(SpeechDecoder::decode(oversized));
}

} // namespace
} // namespace velmorix::ui
