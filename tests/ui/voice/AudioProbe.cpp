// The audio engine against the sound server named by PULSE_SERVER, one scenario per run, in a
// process of its own: the sound system's client library connects once per process, and each
// test has a server of its own. Reports "key:value" lines on standard output.
//
//   capture <pipe> <raw> [block-ms]  capture while the raw floats are written into the source's
//                                    pipe, with the main thread blocked for block-ms after start
//   restart <pipe> <raw>             start twice; only the second stream hears the raw floats
//   device <pipe> <name> <raw>       load a new pipe source <name>, make it the default, and
//                                    write the raw floats into its pipe <pipe>
//   play <stop|end> <clip>...        prepare and queue every clip in a conversation; with
//                                    "stop", stop playback once the first level arrives
//   dictation-play <clip>            queue a clip on an engine in dictation mode
#include "chat/voice/AudioChunk.h"
#include "ui/voice/VoiceAudioEngine.h"

#include <QCoro/QCoroTask>
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace Qt::StringLiterals;
using velmorix::AsyncStream;
using velmorix::chat::AudioChunk;
using velmorix::ui::VoiceAudioEngine;

namespace {

void report(const char *key, const QString &value)
{
    std::printf("%s:%s\n", key, qPrintable(value));
    std::fflush(stdout);
}

void report(const char *key, double value)
{
    report(key, QString::number(value, 'g', 10));
}

std::vector<float> readFloats(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

// Writes the samples into a pipe from a thread of its own, so a blocked main thread does not
// hold the sound back.
std::thread writeInto(const QString &pipe, std::vector<float> samples)
{
    return std::thread([path = QFile::encodeName(pipe), samples = std::move(samples)] {
        if (FILE *file = std::fopen(path.constData(), "wb")) {
            std::fwrite(samples.data(), sizeof(float), samples.size(), file);
            std::fclose(file);
        }
    });
}

struct Heard
{
    std::vector<float> samples;
    std::vector<std::size_t> sizes;
    std::vector<double> rates;
    bool ended = false;
};

// Reads chunks until `frames` samples came, the stream ended or the time is up.
QCoro::Task<Heard> listen(AsyncStream<AudioChunk> &stream, std::size_t frames,
                          std::chrono::milliseconds limit)
{
    Heard heard;
    QTimer timeout;
    std::stop_source stop;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [&stop] { stop.request_stop(); });
    timeout.start(limit);
    try {
        while (heard.samples.size() < frames) {
            auto chunk = co_await stream.next(stop.get_token());
            if (!chunk) {
                heard.ended = true;
                break;
            }
            heard.sizes.push_back(chunk->samples.size());
            heard.rates.push_back(chunk->sampleRate);
            heard.samples.insert(heard.samples.end(), chunk->samples.begin(), chunk->samples.end());
        }
    } catch (const velmorix::CancellationError &) {
    }
    co_return heard;
}

void reportHeard(const Heard &heard, const std::vector<float> &fed)
{
    report("frames", static_cast<double>(heard.samples.size()));
    QStringList sizes;
    for (std::size_t size : heard.sizes) {
        if (!sizes.contains(QString::number(size)))
            sizes.append(QString::number(size));
    }
    report("sizes", sizes.join(u','));
    QStringList rates;
    for (double rate : heard.rates) {
        if (!rates.contains(QString::number(rate)))
            rates.append(QString::number(rate));
    }
    report("rates", rates.join(u','));
    const std::size_t compared = std::min(heard.samples.size(), fed.size());
    const bool equal =
        compared > 0 &&
        std::equal(heard.samples.begin(),
                   heard.samples.begin() + static_cast<std::ptrdiff_t>(compared), fed.begin());
    report("equal", equal ? u"yes"_s : u"no"_s);
}

std::size_t whole(std::size_t frames)
{
    return frames / 1024 * 1024;
}

QCoro::Task<int> capture(QStringList arguments)
{
    VoiceAudioEngine engine(VoiceAudioEngine::Mode::Dictation);
    auto stream = co_await engine.startCapture({});
    report("started", u"yes"_s);
    const std::vector<float> fed = readFloats(arguments.value(1));
    std::thread writer = writeInto(arguments.value(0), fed);
    if (const int block = arguments.value(2).toInt(); block > 0)
        QThread::msleep(static_cast<unsigned long>(block));
    const Heard heard = co_await listen(stream, whole(fed.size()), std::chrono::seconds(20));
    writer.join();
    reportHeard(heard, fed);
    co_await engine.stopCapture();
    co_return 0;
}

QCoro::Task<int> restart(QStringList arguments)
{
    VoiceAudioEngine engine(VoiceAudioEngine::Mode::Dictation);
    auto first = co_await engine.startCapture({});
    auto second = co_await engine.startCapture({});
    const Heard before = co_await listen(first, 1, std::chrono::seconds(5));
    report("firstEnded", before.ended && before.samples.empty() ? u"yes"_s : u"no"_s);
    const std::vector<float> fed = readFloats(arguments.value(1));
    std::thread writer = writeInto(arguments.value(0), fed);
    const Heard heard = co_await listen(second, whole(fed.size()), std::chrono::seconds(20));
    writer.join();
    reportHeard(heard, fed);
    co_return 0;
}

QCoro::Task<int> device(QStringList arguments)
{
    VoiceAudioEngine engine(VoiceAudioEngine::Mode::Dictation);
    int reinstalls = 0;
    QObject::connect(&engine, &VoiceAudioEngine::tapsReinstalled, [&reinstalls] { ++reinstalls; });
    auto stream = co_await engine.startCapture({});
    const QString name = arguments.value(1);
    QProcess::execute(u"pactl"_s, {u"load-module"_s, u"module-pipe-source"_s,
                                   u"source_name="_s + name, u"file="_s + arguments.value(0),
                                   u"format=float32le"_s, u"rate=16000"_s, u"channels=1"_s});
    QProcess::execute(u"pactl"_s, {u"set-default-source"_s, name});
    const QDeadlineTimer deadline(20'000);
    while (reinstalls == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    report("reinstalled", reinstalls > 0 ? u"yes"_s : u"no"_s);
    report("capturing", engine.isCapturing() ? u"yes"_s : u"no"_s);
    const std::vector<float> fed = readFloats(arguments.value(2));
    std::thread writer = writeInto(arguments.value(0), fed);
    const Heard heard = co_await listen(stream, whole(fed.size()), std::chrono::seconds(20));
    writer.join();
    reportHeard(heard, fed);
    co_return 0;
}

QCoro::Task<int> play(QStringList arguments, VoiceAudioEngine::Mode mode)
{
    VoiceAudioEngine engine(mode);
    const bool stopEarly = arguments.value(0) == "stop"_L1;
    int levels = 0;
    int zeroLevels = 0;
    int drained = 0;
    double loudest = 0;
    bool quietBeforeDrain = false;
    bool playingAtDrain = false;
    bool stopped = false;
    engine.setCallbacks(
        [&](double level) {
            ++levels;
            zeroLevels += level == 0 ? 1 : 0;
            loudest = std::max(loudest, level);
            if (stopEarly && !stopped) {
                stopped = true;
                engine.stopPlayback();
                report("playingAfterStop", engine.isPlaying() ? u"yes"_s : u"no"_s);
                levels = 0;
                zeroLevels = 0;
            }
        },
        [&] {
            ++drained;
            playingAtDrain = playingAtDrain || engine.isPlaying();
        });
    if (mode == VoiceAudioEngine::Mode::Conversation)
        co_await engine.startCapture({});
    for (const QString &path : arguments.sliced(1)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            co_return 2;
        auto clip = co_await engine.prepare(file.readAll());
        report("prepared", clip ? u"yes"_s : u"no"_s);
        if (clip)
            engine.enqueue(*clip);
        if (!clip && mode == VoiceAudioEngine::Mode::Dictation)
            co_return 2;
    }
    report("playing", engine.isPlaying() ? u"yes"_s : u"no"_s);
    const QDeadlineTimer deadline(stopEarly ? 3'000 : 30'000);
    while (!deadline.hasExpired() && (stopEarly || drained == 0)) {
        if (drained == 0 && !engine.isPlaying() && !stopEarly)
            quietBeforeDrain = true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Anything late would come now.
    const QDeadlineTimer settle(1'000);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    report("levels", levels);
    report("zeroLevels", zeroLevels);
    report("loudest", loudest);
    report("drained", drained);
    report("playingAtDrain", playingAtDrain ? u"yes"_s : u"no"_s);
    report("quietBeforeDrain", quietBeforeDrain ? u"yes"_s : u"no"_s);
    engine.shutdown();
    co_return 0;
}

QCoro::Task<int> run(QStringList arguments)
{
    const QString scenario = arguments.takeFirst();
    try {
        if (scenario == "capture"_L1)
            co_return co_await capture(arguments);
        if (scenario == "restart"_L1)
            co_return co_await restart(arguments);
        if (scenario == "device"_L1)
            co_return co_await device(arguments);
        if (scenario == "play"_L1)
            co_return co_await play(arguments, VoiceAudioEngine::Mode::Conversation);
        if (scenario == "dictation-play"_L1) {
            QStringList played(u"end"_s);
            played += arguments;
            co_return co_await play(played, VoiceAudioEngine::Mode::Dictation);
        }
    } catch (const std::exception &error) {
        report("failed", QString::fromUtf8(error.what()));
        co_return 1;
    }
    co_return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.isEmpty())
        return 2;
    const int code = QCoro::waitFor(run(arguments));
    // Every engine is gone by now. Qt 6.4's PulseAudio client at times trips an assertion of
    // libpulse while its global state is torn down at exit; the probe has said all it has to.
    std::fflush(stdout);
    std::_Exit(code);
}
