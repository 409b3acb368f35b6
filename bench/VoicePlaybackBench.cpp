// Preparing a spoken reply (decoding, mixing and the one pass of the time-stretcher) against the
// length of the reply itself: a 30 s Opus reply should be ready in at most 5 % of 30 s.
#include "ui/voice/SpeechDecoder.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

constexpr double replySeconds = 30;

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120'000) && process.exitCode() == 0;
}

// A voice-like signal (a gliding tone under a slow tremolo) encoded by opusenc as the server's
// speech would be.
QByteArray opusReply()
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(u"reply.wav"_s);
    const QString opus = dir.filePath(u"reply.opus"_s);
    if (!run(u"sox"_s, {u"-n"_s, u"-r"_s, u"24000"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s, wav,
                        u"synth"_s, QString::number(replySeconds), u"sine"_s, u"120-900"_s,
                        u"tremolo"_s, u"4"_s, u"60"_s}) ||
        !run(u"opusenc"_s, {u"--quiet"_s, u"--bitrate"_s, u"32"_s, wav, opus}))
        return {};
    QFile file(opus);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_VoicePrepareOpusReply(benchmark::State &state)
{
    const QByteArray reply = opusReply();
    if (reply.isEmpty()) {
        state.SkipWithError("sox or opusenc could not make the reply");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto speech = velmorix::ui::SpeechDecoder::decode(reply);
        benchmark::DoNotOptimize(speech);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_VoicePrepareOpusReply)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The yardstick: the reply's own length, as if it were played once.
void BM_VoiceReplyLength(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(replySeconds);
}
BENCHMARK(BM_VoiceReplyLength)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
