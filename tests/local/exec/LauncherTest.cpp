#include "local/sandbox/confine/ConfinePolicy.h"
#include "local/sandbox/confine/Confinement.h"
#include "local/sandbox/confine/Landlock.h"
#include "local/sandbox/confine/SeccompFilter.h"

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

// The launcher with `policy` on its standard input (read to the end as the policy descriptor);
// the command's output and the launcher's reason (on the standard error, which the command then
// lacks) come back together.
Ended launchConfined(const std::string &policy, const QString &command)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QString::fromUtf8(VELMORIX_SANDBOX_LAUNCHER),
                  {u"--policy-fd"_s, u"0"_s, u"--status-fd"_s, u"2"_s, u"--"_s, u"/bin/sh"_s,
                   u"-c"_s, command});
    process.write(policy.data(), static_cast<qint64>(policy.size()));
    process.closeWriteChannel();
    if (!process.waitForFinished(20000))
        return {-1, {}};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput()};
}

TEST(LauncherTest, AFilterBuiltBeforehandConfinesLikeTheOneItBuildsAndAWrongOneIsRefused)
{
    sandbox::ConfinePolicy policy;
    policy.tier = sandbox::ConfineTier::Bubblewrap;
    policy.readable = {"/"};
    policy.temporary = {"/tmp", "/dev"};
    const int abi = sandbox::landlock::abiVersion();
    const std::string program = sandbox::compileSeccompFilter(sandbox::seccompOptions(policy, abi));
    // A namespace of its own is one of the calls the filter refuses.
    const QString command =
        u"echo ran; /usr/bin/unshare --user /bin/true 2>/dev/null || echo refused"_s;

    struct Case
    {
        const char *what;
        std::string filter;
        int filterAbi;
        int code;
        QByteArray output;
    };
    const Case cases[] = {
        {"built by the launcher", {}, -1, 0, "ran\nrefused\n"},
        {"built beforehand", program, abi, 0, "ran\nrefused\n"},
        {"for another Landlock ABI", program, abi + 1, 125,
         "velmorix-sandbox: seccomp: the given filter is for Landlock ABI " +
             QByteArray::number(abi + 1) + ", this kernel offers " + QByteArray::number(abi) +
             "\n"},
        {"not a whole program", program.substr(0, 12), abi, 125,
         "velmorix-sandbox: seccomp: the given filter is not a whole program\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sandbox::ConfinePolicy given = policy;
        given.filter = c.filter;
        given.filterAbi = c.filterAbi;
        const Ended ended = launchConfined(given.serialize(), command);
        EXPECT_EQ(ended.code, c.code);
        EXPECT_EQ(ended.output, c.output);
    }
}

} // namespace
} // namespace velmorix::local
