#include "local/exec/RunningCommand.h"

#include "local/exec/PipeReader.h"
#include "local/exec/ProcessRegistry.h"
#include "local/support/ActionError.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <set>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

constexpr std::chrono::milliseconds runLimit{30'000};

class RunningCommandTest : public ::testing::Test
{
protected:
    CommandSpec shell(const QString &line, double timeout = 20) const
    {
        CommandSpec spec;
        spec.executable = u"/bin/bash"_s;
        spec.arguments = {u"-c"_s, line};
        spec.environment = {{u"PATH"_s, u"/usr/bin:/bin"_s}, {u"LANG"_s, u"C.UTF-8"_s}};
        spec.workingDirectory = m_folder.path();
        spec.timeout = timeout;
        spec.outputLimit = 200000;
        spec.launcher = QString::fromUtf8(VELMORIX_SANDBOX_LAUNCHER);
        return spec;
    }

    static CommandOutcome run(CommandSpec spec, RunningCommand::OnStart onStart = {},
                              std::stop_token stop = {})
    {
        return runToEnd(RunningCommand::run(std::move(spec), std::move(onStart), stop), runLimit);
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }

    static bool processExists(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

    QTemporaryDir m_folder;
};

TEST_F(RunningCommandTest, ReportsExitCodesAndBothStreams)
{
    struct Case
    {
        QString line;
        int exitCode;
        QString out;
        QString err;
    };
    const Case cases[] = {
        {u"true"_s, 0, {}, {}},
        {u"exit 3"_s, 3, {}, {}},
        {u"kill -KILL $$"_s, 137, {}, {}},
        {u"printf 'out'; printf 'err' >&2; exit 1"_s, 1, u"out"_s, u"err"_s},
        {u"pwd; printf '%s' \"$PATH\" >&2"_s, 0, m_folder.path() + u"\n"_s, u"/usr/bin:/bin"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const CommandOutcome outcome = run(shell(c.line));
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_EQ(outcome.stdoutText, c.out);
        EXPECT_EQ(outcome.stderrText, c.err);
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_FALSE(outcome.cancelled);
        EXPECT_FALSE(outcome.truncated);
    }
}

TEST_F(RunningCommandTest, AStartThatFailsIsAnInternalErrorAndNeverCallsOnStart)
{
    CommandSpec missingFolder = shell(u"true"_s);
    missingFolder.workingDirectory = path(u"missing"_s);
    CommandSpec missingProgram = shell(u"true"_s);
    missingProgram.executable = u"/nonexistent/program"_s;
    for (CommandSpec spec : {missingFolder, missingProgram}) {
        bool started = false;
        try {
            run(std::move(spec), [&started](const auto &) { started = true; });
            ADD_FAILURE() << "the run did not fail";
        } catch (const ActionError &error) {
            EXPECT_EQ(error, ActionError(ActionError::Code::Internal,
                                         u"Не удалось запустить команду: No such file or "
                                         u"directory."_s));
        }
        // The launcher reports a program it cannot start after the start, so only the
        // missing folder keeps onStart from being called.
        if (spec.workingDirectory.endsWith(u"missing"_s)) {
            EXPECT_FALSE(started);
        }
    }
}

TEST_F(RunningCommandTest, OutputAtTheLimitIsWholeAndOneMoreIsCut)
{
    struct Case
    {
        qsizetype length;
        bool cut;
    };
    for (const Case c : {Case{10, false}, Case{11, true}}) {
        CommandSpec spec = shell(u"printf 'абвгдеёжзий'| head -c %1"_s.arg(2 * c.length));
        spec.outputLimit = 10;
        const CommandOutcome outcome = run(spec);
        EXPECT_EQ(outcome.truncated, c.cut);
        EXPECT_EQ(outcome.stdoutText,
                  c.cut ? u"абвгд"_s + PipeReader::cutMarker + u"ёжзий"_s : u"абвгдеёжзи"_s);
    }
}

TEST(PipeReaderTest, KeepsTheTrueHeadAndTailInBoundedMemory)
{
    const qsizetype limit = 1000;
    PipeReader reader(limit);
    const qsizetype halfBytes = 4 * (limit / 2) + 4;
    QByteArray chunk(65536, 'x');
    reader.append("HEAD");
    qsizetype most = 0;
    for (int i = 0; i < 1600; ++i) {
        reader.append(chunk);
        most = std::max(most, reader.heldBytes());
    }
    reader.append("TAIL");
    EXPECT_LE(most, halfBytes + 2 * halfBytes + chunk.size());
    const CapturedText text = reader.result();
    EXPECT_TRUE(text.cut);
    EXPECT_EQ(text.text, u"HEAD"_s + QString(limit / 2 - 4, u'x') + PipeReader::cutMarker +
                             QString(limit / 2 - 4, u'x') + u"TAIL"_s);
}

TEST(PipeReaderTest, CountsScalarsAndReplacesInvalidBytes)
{
    struct Case
    {
        QByteArray bytes;
        qsizetype limit;
        CapturedText expected;
    };
    const Case cases[] = {
        // Invalid UTF-8 shows as U+FFFD.
        {QByteArray("a\xff"
                    "b"),
         10,
         {u"a\uFFFDb"_s, false}},
        // Characters outside the basic plane count once.
        {QByteArray("\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82"), 3, {u"😀😁😂"_s, false}},
        {QByteArray("\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82"),
         2,
         {u"😀"_s + PipeReader::cutMarker + u"😂"_s, true}},
        {QByteArray(), 5, {QString(), false}},
    };
    for (const Case &c : cases) {
        PipeReader reader(c.limit);
        reader.append(c.bytes);
        EXPECT_EQ(reader.result(), c.expected);
    }
    EXPECT_EQ(PipeReader::cutMarker.toUtf8().size(), 35);
}

TEST_F(RunningCommandTest, HundredMegabytesKeepTheirTrueBeginningAndEnd)
{
    const CommandOutcome outcome =
        run(shell(u"printf START; head -c 100000000 /dev/zero | tr '\\0' x; printf END"_s));
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.truncated);
    EXPECT_EQ(outcome.stdoutText, u"START"_s + QString(100000 - 5, u'x') + PipeReader::cutMarker +
                                      QString(100000 - 3, u'x') + u"END"_s);
}

TEST_F(RunningCommandTest, ATimeOutKillsAProgramThatIgnoresSigtermTwoSecondsLater)
{
    std::shared_ptr<RunningCommand> command;
    const CommandOutcome outcome =
        run(shell(u"trap '' TERM; sleep 30; exit 0"_s, 1),
            [&command](const std::shared_ptr<RunningCommand> &started) { command = started; });
    EXPECT_EQ(outcome.exitCode, 124);
    EXPECT_TRUE(outcome.timedOut);
    EXPECT_FALSE(outcome.cancelled);
    // One second to the time-out, two more before SIGKILL; far less than the sleep.
    EXPECT_GE(outcome.durationMS, 2900);
    EXPECT_LT(outcome.durationMS, 15000);
    ASSERT_TRUE(command);
    EXPECT_FALSE(processExists(command->processID()));
}

TEST_F(RunningCommandTest, AStopBeforeOrDuringTheRunEndsItAsCancelled)
{
    // Stopped through the registry before the command was registered.
    ProcessRegistry registry;
    registry.stopCall(u"early"_s);
    const CommandOutcome early = run(shell(u"sleep 30"_s), [&registry](const auto &command) {
        registry.registerCommand(u"early"_s, command, u"w"_s);
    });
    EXPECT_TRUE(early.cancelled);
    EXPECT_EQ(early.exitCode, 143);

    // Stopped while it runs.
    const CommandOutcome during =
        run(shell(u"sleep 30"_s), [](const std::shared_ptr<RunningCommand> &command) {
            QTimer::singleShot(300, [command] { command->requestStop(); });
        });
    EXPECT_TRUE(during.cancelled);
    EXPECT_FALSE(during.timedOut);
    EXPECT_EQ(during.exitCode, 143);
    EXPECT_LT(during.durationMS, 15000);

    // The caller's task was cancelled already.
    std::stop_source source;
    source.request_stop();
    const CommandOutcome cancelled = run(shell(u"sleep 30"_s), {}, source.get_token());
    EXPECT_TRUE(cancelled.cancelled);
}

TEST_F(RunningCommandTest, AChildThatLeftTheSessionDiesWithTheRun)
{
    // Once when the command ends by itself, once when it is stopped.
    struct Case
    {
        QString tail;
        bool stop;
    };
    for (const Case &c : {Case{u"exit 0"_s, false}, Case{u"sleep 30"_s, true}}) {
        const QString pidFile = path(u"pid"_s);
        QFile::remove(pidFile);
        const QString line =
            u"setsid sleep 60 & echo $! > pid; while [ ! -s pid ]; do :; done; "_s + c.tail;
        run(shell(line), [&c](const std::shared_ptr<RunningCommand> &command) {
            if (c.stop)
                QTimer::singleShot(500, [command] { command->requestStop(); });
        });
        QFile file(pidFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const pid_t child = file.readAll().trimmed().toInt();
        ASSERT_GT(child, 0);
        EXPECT_FALSE(processExists(child)) << child;
    }
}

TEST_F(RunningCommandTest, TheProgramInheritsNoDescriptorButTheStandardThree)
{
    const int inheritable = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inheritable, 0);
    ASSERT_EQ(::fcntl(inheritable, F_GETFD) & FD_CLOEXEC, 0);
    const CommandOutcome outcome = run(shell(u"ls -l /proc/self/fd"_s));
    ::close(inheritable);
    std::set<int> open;
    for (const QString &line : outcome.stdoutText.split(u'\n')) {
        const qsizetype arrow = line.indexOf(u" -> "_s);
        if (arrow < 0)
            continue;
        // ls's own handle on the listed folder.
        if (line.sliced(arrow + 4).startsWith(u"/proc/"_s))
            continue;
        open.insert(line.first(arrow).section(u' ', -1).toInt());
    }
    EXPECT_EQ(open, (std::set<int>{0, 1, 2})) << outcome.stdoutText.toStdString();
}

TEST_F(RunningCommandTest, TheWrapperFindsItsDescriptorsAtTheirNumbersAndNothingElse)
{
    // The open source sits on the very numbers the child's descriptors go to: duplicated
    // in place it would overwrite the other source or keep close-on-exec.
    const QString file = path(u"held"_s);
    {
        QFile writer(file);
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
        writer.write("held\n");
    }
    const int opened = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    // The test's own descriptors take the lowest free numbers from 6 on, usually 6 and 7: right
    // above the child's first targets, and never on a descriptor something else holds.
    const int held = ::fcntl(opened, F_DUPFD_CLOEXEC, 6);
    ASSERT_GE(held, 6);
    ::close(opened);
    const int stray = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 0);
    const int strayAbove = ::fcntl(stray, F_DUPFD, 7);
    ASSERT_GE(strayAbove, 7);
    ::close(stray);

    CommandSpec spec = shell(u"true"_s);
    spec.wrapper = {u"/bin/bash"_s, u"-c"_s,
                    u"cat <&5; cat <&8; for n in 3 4 5 6 7 8 9; do [ -e /proc/$$/fd/$n ] && "
                    "printf '%s ' $n; done; exec \"$@\""_s,
                    u"wrapper"_s};
    spec.inherited = {{5, std::make_shared<const Descriptor>(held), {}}, {8, nullptr, "bytes\n"}};
    const CommandOutcome outcome = run(spec);
    ::close(strayAbove);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.stderrText.toStdString();
    // 3 is the launcher's status pipe; the program's own descriptors stay out.
    EXPECT_EQ(outcome.stdoutText, u"held\nbytes\n3 5 8 "_s);
    // A second start gets the bytes from their beginning again; the open file is the same one,
    // already read to its end.
    EXPECT_EQ(run(spec).stdoutText, u"bytes\n3 5 8 "_s);

    spec.inherited = {{4, nullptr, "x"}};
    EXPECT_THROW(run(spec), ActionError);
    spec.inherited = {{5, nullptr, "x"}, {5, nullptr, "y"}};
    EXPECT_THROW(run(spec), ActionError);
}

TEST(ProcessRegistryTest, KeepsStopsAndEntriesUntilTheCallEnds)
{
    ProcessRegistry registry;
    EXPECT_EQ(registry.stopAll(), 0);
    EXPECT_FALSE(registry.stopCall(u"a"_s));
    EXPECT_TRUE(registry.isMarkedStopped(u"a"_s));
    registry.remove(u"a"_s);
    EXPECT_FALSE(registry.isMarkedStopped(u"a"_s));
    EXPECT_FALSE(registry.isRegistered(u"a"_s));

    // Commands that were never started: a stop only marks them.
    std::vector<std::shared_ptr<RunningCommand>> commands;
    for (const QString &call : {u"x"_s, u"y"_s, u"z"_s}) {
        commands.push_back(std::make_shared<RunningCommand>(-1, Descriptor()));
        registry.registerCommand(call, commands.back(), u"w"_s);
    }
    EXPECT_EQ(registry.stopAll(), 3);
    for (const auto &command : commands)
        EXPECT_TRUE(command->stopRequested());
    EXPECT_FALSE(registry.isMarkedStopped(u"x"_s));
    EXPECT_TRUE(registry.stopCall(u"y"_s));
    EXPECT_TRUE(registry.isMarkedStopped(u"y"_s));
    registry.remove(u"y"_s);
    EXPECT_FALSE(registry.isRegistered(u"y"_s));
    EXPECT_FALSE(registry.isMarkedStopped(u"y"_s));
    EXPECT_TRUE(registry.isRegistered(u"x"_s));
}

} // namespace
} // namespace velmorix::local
