#include "tests/ui/voice/PrivateSoundServer.h"
#include "tests/ui/voice/TestClips.h"
#include "ui/voice/PreparedSpeech.h"
#include "ui/voice/SpeechDecoder.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QProcess>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// What one run of the probe program reported, with everything it said for a failure's message.
struct ProbeRun
{
    QHash<QString, QString> reports;
    std::string transcript;
    QString operator[](const QString &key) const { return reports.value(key); }
};

ProbeRun runProbe(const PrivateSoundServer &server, const QStringList &arguments)
{
    QProcess probe;
    probe.setProcessEnvironment(server.clientEnvironment());
    probe.start(QString::fromUtf8(VELMORIX_AUDIO_PROBE), arguments);
    const bool ended = probe.waitForFinished(120'000);
    ProbeRun run;
    const QByteArray out = probe.readAllStandardOutput();
    run.transcript = out.toStdString() + probe.readAllStandardError().toStdString();
    EXPECT_TRUE(ended && probe.exitCode() == 0) << run.transcript;
    for (const QByteArray &line : out.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            run.reports.insert(QString::fromUtf8(line.left(colon)),
                               QString::fromUtf8(line.mid(colon + 1)));
    }
    return run;
}

// Reads a sink's pipe on a thread of its own for as long as the object lives.
class PipeReader
{
public:
    explicit PipeReader(const QString &path)
        : m_thread([this, path = QFile::encodeName(path)] { read(path); })
    {}
    ~PipeReader() { finish(); }

    std::vector<float> finish()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        std::vector<float> samples(m_bytes.size() / sizeof(float));
        std::memcpy(samples.data(), m_bytes.data(), samples.size() * sizeof(float));
        return samples;
    }

private:
    void read(const QByteArray &path)
    {
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return;
        char buffer[65536];
        while (!m_stop) {
            pollfd waiting{fd, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0)
                m_bytes.insert(m_bytes.end(), buffer, buffer + got);
        }
        ::close(fd);
    }

    std::atomic<bool> m_stop{false};
    std::vector<char> m_bytes;
    std::thread m_thread;
};

// The sound between the first and the last sample above a whisper.
std::vector<float> audible(const std::vector<float> &samples)
{
    auto loud = [](float sample) { return std::fabs(sample) > 0.01f; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    return first < last ? std::vector<float>(first, last) : std::vector<float>{};
}

class VoiceAudioEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning()) << server.log();
        ASSERT_TRUE(server.addPipeSource(u"mic"_s, 48000)) << server.log();
        ASSERT_TRUE(server.pactl({u"set-default-source"_s, u"mic"_s}));
    }

    // Russian speech from espeak-ng as raw 48 kHz floats, the way the pipe source reads them.
    QString speech()
    {
        const QString wav = clips.path(u"speech.wav"_s);
        const QString raw = clips.path(u"speech.raw"_s);
        TestClips::run(u"espeak-ng"_s,
                       {u"-v"_s, u"ru"_s, u"-w"_s, wav, u"Привет, это проверка диктовки"_s});
        TestClips::run(u"sox"_s,
                       {wav, u"-t"_s, u"f32"_s, u"-r"_s, u"48000"_s, u"-c"_s, u"1"_s, raw});
        return raw;
    }

    static qint64 wholeChunks(const QString &raw) { return QFile(raw).size() / 4 / 1024 * 1024; }

    PrivateSoundServer server;
    TestClips clips;
};

TEST_F(VoiceAudioEngineTest, SpeechArrivesAsEqualChunksAtTheInputRate)
{
    const QString raw = speech();
    const ProbeRun run = runProbe(server, {u"capture"_s, server.pipe(u"mic"_s), raw});
    EXPECT_EQ(run[u"sizes"_s], u"1024"_s) << run.transcript;
    EXPECT_EQ(run[u"rates"_s], u"48000"_s) << run.transcript;
    EXPECT_EQ(run[u"frames"_s].toLongLong(), wholeChunks(raw)) << run.transcript;
    EXPECT_EQ(run[u"equal"_s], u"yes"_s) << run.transcript;
}

TEST_F(VoiceAudioEngineTest, SecondStartEndsTheFirstStream)
{
    const QString raw = speech();
    const ProbeRun run = runProbe(server, {u"restart"_s, server.pipe(u"mic"_s), raw});
    EXPECT_EQ(run[u"firstEnded"_s], u"yes"_s) << run.transcript;
    EXPECT_EQ(run[u"frames"_s].toLongLong(), wholeChunks(raw)) << run.transcript;
    EXPECT_EQ(run[u"equal"_s], u"yes"_s) << run.transcript;
}

TEST_F(VoiceAudioEngineTest, BlockedMainThreadLosesNothing)
{
    const QString raw = speech();
    const ProbeRun run = runProbe(server, {u"capture"_s, server.pipe(u"mic"_s), raw, u"2000"_s});
    EXPECT_EQ(run[u"frames"_s].toLongLong(), wholeChunks(raw)) << run.transcript;
    EXPECT_EQ(run[u"equal"_s], u"yes"_s) << run.transcript;
}

TEST_F(VoiceAudioEngineTest, NewDefaultSourceReinstallsTheTaps)
{
    const QString raw = clips.path(u"tone.raw"_s);
    TestClips::run(u"sox"_s, {u"-n"_s, u"-t"_s, u"f32"_s, u"-r"_s, u"16000"_s, u"-c"_s, u"1"_s, raw,
                              u"synth"_s, u"1"_s, u"sine"_s, u"300"_s});
    const ProbeRun run =
        runProbe(server, {u"device"_s, server.pipe(u"headset"_s), u"headset"_s, raw});
    EXPECT_EQ(run[u"reinstalled"_s], u"yes"_s) << run.transcript;
    EXPECT_EQ(run[u"capturing"_s], u"yes"_s) << run.transcript;
    EXPECT_EQ(run[u"rates"_s], u"16000"_s) << run.transcript;
    EXPECT_EQ(run[u"equal"_s], u"yes"_s) << run.transcript;
}

class VoicePlaybackTest : public VoiceAudioEngineTest
{
protected:
    void SetUp() override
    {
        VoiceAudioEngineTest::SetUp();
        ASSERT_TRUE(server.addPipeSink(u"speaker"_s, PreparedSpeech::sampleRate)) << server.log();
        ASSERT_TRUE(server.pactl({u"set-default-sink"_s, u"speaker"_s}));
    }

    QString clip(double hertz, double seconds)
    {
        const QString path = clips.path(u"sine%1-%2.wav"_s.arg(hertz).arg(seconds));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(clips.sine(u"wav"_s, hertz, seconds, 48000, 1));
        return path;
    }
};

TEST_F(VoicePlaybackTest, ToneIsPlayedSlowerAndLower)
{
    PipeReader speaker(server.pipe(u"speaker"_s));
    const ProbeRun run = runProbe(server, {u"play"_s, u"end"_s, clip(1000, 2)});
    const std::vector<float> heard = audible(speaker.finish());
    EXPECT_EQ(run[u"drained"_s], u"1"_s) << run.transcript;
    const double seconds = static_cast<double>(heard.size()) / PreparedSpeech::sampleRate;
    EXPECT_NEAR(seconds, 2 / SpeechDecoder::speed, 2 / SpeechDecoder::speed * 0.02);
    EXPECT_NEAR(toneFrequency(heard, PreparedSpeech::sampleRate), 860, 860 * 0.02);
}

TEST_F(VoicePlaybackTest, TwoClipsPlayUntilBothEnd)
{
    PipeReader speaker(server.pipe(u"speaker"_s));
    const ProbeRun run = runProbe(server, {u"play"_s, u"end"_s, clip(600, 1), clip(900, 1)});
    const std::vector<float> heard = audible(speaker.finish());
    EXPECT_EQ(run[u"playing"_s], u"yes"_s) << run.transcript;
    EXPECT_EQ(run[u"quietBeforeDrain"_s], u"no"_s) << run.transcript;
    EXPECT_EQ(run[u"drained"_s], u"1"_s) << run.transcript;
    EXPECT_EQ(run[u"zeroLevels"_s], u"1"_s) << run.transcript;
    EXPECT_EQ(run[u"playingAtDrain"_s], u"no"_s) << run.transcript;
    EXPECT_GT(run[u"loudest"_s].toDouble(), 0.5) << run.transcript;
    const double seconds = static_cast<double>(heard.size()) / PreparedSpeech::sampleRate;
    EXPECT_NEAR(seconds, 2 / SpeechDecoder::speed, 2 / SpeechDecoder::speed * 0.03);
}

TEST_F(VoicePlaybackTest, StopCallsNothing)
{
    PipeReader speaker(server.pipe(u"speaker"_s));
    const ProbeRun run = runProbe(server, {u"play"_s, u"stop"_s, clip(700, 4)});
    EXPECT_EQ(run[u"playingAfterStop"_s], u"no"_s) << run.transcript;
    EXPECT_EQ(run[u"levels"_s], u"0"_s) << run.transcript;
    EXPECT_EQ(run[u"drained"_s], u"0"_s) << run.transcript;
    // Cut well before the end of the clip, which lasts 4 / 0.946 s.
    const std::vector<float> heard = audible(speaker.finish());
    EXPECT_LT(static_cast<double>(heard.size()) / PreparedSpeech::sampleRate, 3.7);
}

TEST_F(VoicePlaybackTest, DictationEngineOnlyReportsTheDrain)
{
    const ProbeRun run = runProbe(server, {u"dictation-play"_s, clip(700, 1)});
    EXPECT_EQ(run[u"drained"_s], u"1"_s) << run.transcript;
    EXPECT_EQ(run[u"levels"_s], u"0"_s) << run.transcript;
}

} // namespace
} // namespace velmorix::ui
