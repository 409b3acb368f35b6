#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

struct Ended
{
    int code;
    QByteArray output;
};

Ended launch(const QStringList &arguments)
{
    QProcess process;
    process.start(QString::fromUtf8(VELMORIX_SANDBOX_LAUNCHER), arguments);
    if (!process.waitForFinished(20000))
        return {-1, {}};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput()};
}

TEST(LauncherTest, ExitsWithTheCommandsStatusOr125WhenItCannotRunIt)
{
    struct Case
    {
        QStringList arguments;
        int code;
        QByteArray output;
    };
    const Case cases[] = {
        {{u"--"_s, u"/bin/sh"_s, u"-c"_s, u"echo ran; exit 7"_s}, 7, "ran\n"},
        {{u"--"_s, u"/bin/sh"_s, u"-c"_s, u"kill -TERM $$"_s}, 143, {}},
        // The reason goes to the status descriptor, here the standard output.
        {{u"--status-fd"_s, u"1"_s, u"--"_s, u"/nonexistent"_s}, 125, "No such file or directory"},
        {{u"--"_s, u"sh"_s, u"-c"_s, u"true"_s}, 125, {}},
        {{u"/bin/true"_s}, 125, {}},
        {{u"--status-fd"_s, u"x"_s, u"--"_s, u"/bin/true"_s}, 125, {}},
        {{u"--status-fd"_s, u"1"_s, u"--status-fd"_s, u"1"_s, u"--"_s, u"/bin/true"_s}, 125, {}},
        {{u"--verbose"_s, u"--"_s, u"/bin/true"_s}, 125, {}},
        {{u"--"_s}, 125, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Ended ended = launch(c.arguments);
        EXPECT_EQ(ended.code, c.code);
        EXPECT_EQ(ended.output, c.output);
    }
}

TEST(LauncherTest, ForwardsAStopToTheCommandAndKillsItTwoSecondsLaterIfIgnored)
{
    QProcess process;
    process.start(QString::fromUtf8(VELMORIX_SANDBOX_LAUNCHER),
                  {u"--"_s, u"/bin/sh"_s, u"-c"_s, u"trap '' TERM; echo ready; sleep 30"_s});
    ASSERT_TRUE(process.waitForReadyRead(10000));
    QElapsedTimer timer;
    timer.start();
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(15000));
    EXPECT_EQ(process.exitCode(), 137);
    EXPECT_GE(timer.elapsed(), 1900);
}

} // namespace
} // namespace velmorix::local
