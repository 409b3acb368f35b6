#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <vector>

namespace velmorix::ui {

// Audio made at test time with the command-line encoders (sox, opusenc, lame), so every format
// the server may send is checked against the real encoders' output.
class TestClips
{
public:
    TestClips();

    // A sine of `hertz` lasting `seconds`, at `rate` with `channels`, in the format of the
    // file extension: wav, flac, ogg, opus, mp3 (plain) or id3.mp3 (with an ID3 tag).
    QByteArray sine(const QString &extension, double hertz = 1000, double seconds = 2,
                    int rate = 48000, int channels = 2);
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Runs a tool and fails the test when it does not end well.
    static void run(const QString &program, const QStringList &arguments);

private:
    QTemporaryDir m_dir;
    int m_counter = 0;
};

// The frequency of a steady tone, from its rising zero crossings over the middle half.
double toneFrequency(const std::vector<float> &samples, double sampleRate);

} // namespace velmorix::ui
