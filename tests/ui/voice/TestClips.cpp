#include "tests/ui/voice/TestClips.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

TestClips::TestClips() = default;

void TestClips::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    const bool ended = process.waitForFinished(60'000);
    EXPECT_TRUE(ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
}

QByteArray TestClips::sine(const QString &extension, double hertz, double seconds, int rate,
                           int channels)
{
    const QString base = path(u"clip%1"_s.arg(++m_counter));
    const QString wav = base + u".wav"_s;
    const QStringList synth{u"-n"_s,
                            u"-r"_s,
                            QString::number(rate),
                            u"-c"_s,
                            QString::number(channels),
                            u"-b"_s,
                            u"16"_s,
                            wav,
                            u"synth"_s,
                            QString::number(seconds),
                            u"sine"_s,
                            QString::number(hertz),
                            u"vol"_s,
                            u"0.5"_s};
    run(u"sox"_s, synth);
    QString out = wav;
    if (extension == "flac"_L1 || extension == "ogg"_L1) {
        out = base + u"."_s + extension;
        run(u"sox"_s, {wav, out});
    } else if (extension == "opus"_L1) {
        out = base + u".opus"_s;
        run(u"opusenc"_s, {u"--quiet"_s, wav, out});
    } else if (extension == "mp3"_L1) {
        out = base + u".mp3"_s;
        run(u"lame"_s, {u"--silent"_s, u"-t"_s, wav, out});
    } else if (extension == "id3.mp3"_L1) {
        out = base + u".id3.mp3"_s;
        run(u"lame"_s, {u"--silent"_s, u"--add-id3v2"_s, u"--tt"_s, u"Ответ"_s, u"--ta"_s,
                        u"Velmorix"_s, wav, out});
    }
    QFile file(out);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << out.toStdString();
    return file.readAll();
}

double toneFrequency(const std::vector<float> &samples, double sampleRate)
{
    const size_t from = samples.size() / 4;
    const size_t to = samples.size() * 3 / 4;
    size_t first = 0;
    size_t last = 0;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0;
    return (crossings - 1) * sampleRate / static_cast<double>(last - first);
}

} // namespace velmorix::ui
