#include "local/exec/CommandWorker.h"

#include "local/exec/PipeReader.h"
#include "local/support/PosixError.h"

#include <QtCore/QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

namespace velmorix::local {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int statusTarget = launcherStatusDescriptor;
constexpr int policyTarget = launcherPolicyDescriptor;
constexpr qsizetype statusLimit = 4096;

Descriptor checked(int raw)
{
    if (raw < 0)
        throw PosixError(errno);
    return Descriptor(raw);
}

// Above every number the child's file actions write to (`highest`), so that no duplication
// overwrites a descriptor another one still has to be copied from, and none is duplicated onto
// its own number, which would leave it close-on-exec.
Descriptor highNumbered(Descriptor descriptor, int highest)
{
    if (descriptor.raw() > highest)
        return descriptor;
    return checked(::fcntl(descriptor.raw(), F_DUPFD_CLOEXEC, highest + 1));
}

Descriptor memoryFile(const char *name, const QByteArray &bytes)
{
    Descriptor memory = checked(::memfd_create(name, MFD_CLOEXEC));
    memory.writeAll(bytes);
    if (::lseek(memory.raw(), 0, SEEK_SET) != 0)
        throw PosixError(errno);
    return memory;
}

// The highest number the child is given; a target below the free numbers or given twice is a
// start that cannot be made.
int highestTarget(const std::vector<InheritedDescriptor> &inherited)
{
    int highest = policyTarget;
    std::vector<int> seen;
    for (const InheritedDescriptor &descriptor : inherited) {
        if (descriptor.target < firstInheritedDescriptor ||
            std::find(seen.begin(), seen.end(), descriptor.target) != seen.end())
            throw PosixError(EBADF);
        seen.push_back(descriptor.target);
        highest = std::max(highest, descriptor.target);
    }
    return highest;
}

struct Pipe
{
    Descriptor read;
    Descriptor write;
};

Pipe makePipe(int highest)
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw PosixError(errno);
    Pipe pipe{Descriptor(ends[0]), Descriptor(ends[1])};
    pipe.write = highNumbered(std::move(pipe.write), highest);
    return pipe;
}

Descriptor workingFolderOf(const CommandSpec &spec, int highest)
{
    if (spec.workingFolder)
        return highNumbered(spec.workingFolder->duplicate(), highest);
    return highNumbered(checked(::open(QFile::encodeName(spec.workingDirectory).constData(),
                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
                        highest);
}

// NUL-terminated copies and the pointer vector posix_spawn wants.
class CStrings
{
public:
    void add(const QByteArray &text) { m_texts.push_back(text); }
    char **pointers()
    {
        m_pointers.clear();
        for (QByteArray &text : m_texts)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
        return m_pointers.data();
    }

private:
    std::vector<QByteArray> m_texts;
    std::vector<char *> m_pointers;
};

struct SpawnAttributes
{
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    SpawnAttributes()
    {
        ::posix_spawnattr_init(&attributes);
        ::posix_spawn_file_actions_init(&actions);
    }
    ~SpawnAttributes()
    {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;
};

void check(int result)
{
    if (result != 0)
        throw PosixError(result);
}

struct Spawned
{
    pid_t processID = -1;
    Descriptor output;
    Descriptor error;
    Descriptor status;
};

// The launcher in a session of its own, an empty signal mask and default dispositions; /dev/null
// on 0, the pipes on 1 and 2, the status pipe on 3, the policy on 4 and the wrapper's descriptors
// at their numbers; the working folder entered through its descriptor; every other descriptor
// closed.
Spawned spawn(const CommandSpec &spec)
{
    const int highest = highestTarget(spec.inherited);
    Pipe output = makePipe(highest);
    Pipe error = makePipe(highest);
    Pipe status = makePipe(highest);
    std::optional<Descriptor> policy;
    if (spec.policy)
        policy = highNumbered(memoryFile("velmorix-policy", *spec.policy), highest);
    std::vector<Descriptor> inherited;
    for (const InheritedDescriptor &descriptor : spec.inherited) {
        inherited.push_back(highNumbered(descriptor.open
                                             ? descriptor.open->duplicate()
                                             : memoryFile("velmorix-wrapper", descriptor.bytes),
                                         highest));
    }
    const Descriptor folder = workingFolderOf(spec, highest);

    SpawnAttributes spawn;
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    check(::posix_spawnattr_setflags(
        &spawn.attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    check(::posix_spawnattr_setsigmask(&spawn.attributes, &none));
    check(::posix_spawnattr_setsigdefault(&spawn.attributes, &all));
    check(::posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0));
    check(::posix_spawn_file_actions_adddup2(&spawn.actions, output.write.raw(), 1));
    check(::posix_spawn_file_actions_adddup2(&spawn.actions, error.write.raw(), 2));
    check(::posix_spawn_file_actions_adddup2(&spawn.actions, status.write.raw(), statusTarget));
    if (policy)
        check(::posix_spawn_file_actions_adddup2(&spawn.actions, policy->raw(), policyTarget));
    for (std::size_t i = 0; i < inherited.size(); ++i) {
        check(::posix_spawn_file_actions_adddup2(&spawn.actions, inherited[i].raw(),
                                                 spec.inherited[i].target));
    }
    check(::posix_spawn_file_actions_addfchdir_np(&spawn.actions, folder.raw()));
    if (!policy && spec.inherited.empty()) {
        check(::posix_spawn_file_actions_addclosefrom_np(&spawn.actions, statusTarget + 1));
    } else {
        // Numbers left free below the highest target are closed one by one.
        for (int number = statusTarget + 1; number < highest; ++number) {
            const bool given = (number == policyTarget && policy) ||
                               std::any_of(spec.inherited.cbegin(), spec.inherited.cend(),
                                           [number](const InheritedDescriptor &descriptor) {
                                               return descriptor.target == number;
                                           });
            if (!given)
                check(::posix_spawn_file_actions_addclose(&spawn.actions, number));
        }
        check(::posix_spawn_file_actions_addclosefrom_np(&spawn.actions, highest + 1));
    }

    CStrings arguments;
    for (const QString &word : spec.wrapper)
        arguments.add(QFile::encodeName(word));
    arguments.add(QFile::encodeName(spec.launcher));
    arguments.add("--status-fd");
    arguments.add(QByteArray::number(statusTarget));
    if (policy) {
        arguments.add("--policy-fd");
        arguments.add(QByteArray::number(policyTarget));
    }
    arguments.add("--");
    arguments.add(QFile::encodeName(spec.executable));
    for (const QString &word : spec.arguments)
        arguments.add(word.toUtf8());
    CStrings environment;
    for (auto it = spec.environment.cbegin(); it != spec.environment.cend(); ++it)
        environment.add(it.key().toUtf8() + '=' + it.value().toUtf8());

    const QByteArray program =
        QFile::encodeName(spec.wrapper.isEmpty() ? spec.launcher : spec.wrapper.first());
    pid_t processID = -1;
    check(::posix_spawn(&processID, program.constData(), &spawn.actions, &spawn.attributes,
                        arguments.pointers(), environment.pointers()));
    return {processID, std::move(output.read), std::move(error.read), std::move(status.read)};
}

int toMilliseconds(Clock::duration duration)
{
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    return static_cast<int>(std::clamp<std::int64_t>(milliseconds, 0, 60'000));
}

// Reads what is there; false at the end of the stream or on an error.
bool readInto(int descriptor, std::array<char, 65536> &buffer, PipeReader *reader,
              QByteArray *status)
{
    const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
    if (count < 0)
        return errno == EINTR || errno == EAGAIN;
    if (count == 0)
        return false;
    const QByteArrayView bytes(buffer.data(), count);
    if (reader != nullptr)
        reader->append(bytes);
    else if (status->size() < statusLimit)
        status->append(bytes.first(std::min<qsizetype>(count, statusLimit - status->size())));
    return true;
}

class Run
{
public:
    Run(const CommandSpec &spec, Spawned spawned, std::shared_ptr<RunningCommand> command,
        Clock::time_point started)
        : m_spawned(std::move(spawned)), m_command(std::move(command)), m_output(spec.outputLimit),
          m_error(spec.outputLimit), m_started(started),
          m_deadline(started + std::chrono::duration_cast<Clock::duration>(
                                   std::chrono::duration<double>(spec.timeout)))
    {
        // Through the system call: Debian 12's header declares the wrapper without C linkage.
        m_processFD =
            Descriptor(static_cast<int>(::syscall(SYS_pidfd_open, m_spawned.processID, 0)));
    }

    RunReport collect()
    {
        waitForExit();
        // Still unreaped, so the group's number cannot belong to anyone else yet: whatever the
        // wrapper left in its group goes too.
        ::killpg(m_spawned.processID, SIGKILL);
        drain();
        const int status = reap();

        RunReport report;
        const CapturedText output = m_output.result();
        const CapturedText error = m_error.result();
        CommandOutcome &outcome = report.outcome;
        outcome.timedOut = m_timedOut;
        outcome.cancelled = m_command->stopRequested() && !m_timedOut;
        outcome.exitCode = m_timedOut            ? 124
                           : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                                 : WEXITSTATUS(status);
        outcome.stdoutText = output.text;
        outcome.stderrText = error.text;
        outcome.truncated = output.cut || error.cut;
        outcome.durationMS =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_started).count();
        if (WIFEXITED(status) && WEXITSTATUS(status) == 125 && !m_status.isEmpty())
            report.launchFailure = QString::fromUtf8(m_status).trimmed();
        return report;
    }

private:
    void terminate(Clock::time_point now)
    {
        if (m_terminatedAt)
            return;
        ::killpg(m_spawned.processID, SIGTERM);
        m_terminatedAt = now;
    }

    bool exited()
    {
        siginfo_t info{};
        const int result =
            m_processFD.isOpen()
                ? ::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(m_processFD.raw()),
                           &info, WEXITED | WNOHANG | WNOWAIT)
                : ::waitid(P_PID, static_cast<id_t>(m_spawned.processID), &info,
                           WEXITED | WNOHANG | WNOWAIT);
        return result == 0 && info.si_pid != 0;
    }

    void waitForExit()
    {
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (!m_timedOut && now >= m_deadline) {
                m_timedOut = true;
                terminate(now);
            }
            if (m_command->stopRequested())
                terminate(now);
            if (m_terminatedAt && !m_killed && now >= *m_terminatedAt + CommandWorker::lastResort) {
                ::killpg(m_spawned.processID, SIGKILL);
                m_killed = true;
            }
            int wait = -1;
            if (!m_timedOut)
                wait = toMilliseconds(m_deadline - now);
            if (m_terminatedAt && !m_killed) {
                const int kill = toMilliseconds(*m_terminatedAt + CommandWorker::lastResort - now);
                wait = wait < 0 ? kill : std::min(wait, kill);
            }
            // Without a pidfd the exit is looked for every 50 ms.
            if (!m_processFD.isOpen())
                wait = wait < 0 ? 50 : std::min(wait, 50);
            if (pollOnce(wait))
                return;
        }
    }

    // One poll of every descriptor; true once the process has exited.
    bool pollOnce(int wait)
    {
        std::array<pollfd, 5> watched{};
        std::size_t count = 0;
        const auto watch = [&](int raw) { watched[count++] = pollfd{raw, POLLIN, 0}; };
        watch(m_spawned.output.raw());
        watch(m_spawned.error.raw());
        watch(m_spawned.status.raw());
        watch(m_command->wakeDescriptor());
        watch(m_processFD.raw());
        const int ready = ::poll(watched.data(), count, wait);
        if (ready < 0)
            return errno != EINTR && exited();
        readReady(watched[0], m_spawned.output, &m_output, nullptr);
        readReady(watched[1], m_spawned.error, &m_error, nullptr);
        readReady(watched[2], m_spawned.status, nullptr, &m_status);
        if ((watched[3].revents & POLLIN) != 0) {
            eventfd_t value = 0;
            ::eventfd_read(m_command->wakeDescriptor(), &value);
        }
        if (m_processFD.isOpen())
            return (watched[4].revents & POLLIN) != 0;
        return exited();
    }

    void readReady(const pollfd &watched, Descriptor &descriptor, PipeReader *reader,
                   QByteArray *status)
    {
        if (watched.fd < 0 || (watched.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            return;
        if (!readInto(descriptor.raw(), m_buffer, reader, status))
            descriptor = Descriptor();
    }

    // Whatever is still in the pipes. Normally every writer is gone by now (the launcher killed
    // all that was left); something that escaped and holds a pipe open cannot keep the run.
    void drain()
    {
        const Clock::time_point limit = Clock::now() + CommandWorker::drainLimit;
        while (m_spawned.output.isOpen() || m_spawned.error.isOpen() || m_spawned.status.isOpen()) {
            const Clock::time_point now = Clock::now();
            if (now >= limit)
                break;
            std::array<pollfd, 3> watched{pollfd{m_spawned.output.raw(), POLLIN, 0},
                                          pollfd{m_spawned.error.raw(), POLLIN, 0},
                                          pollfd{m_spawned.status.raw(), POLLIN, 0}};
            const int ready = ::poll(watched.data(), watched.size(), toMilliseconds(limit - now));
            if (ready < 0 && errno != EINTR)
                break;
            if (ready <= 0)
                continue;
            readReady(watched[0], m_spawned.output, &m_output, nullptr);
            readReady(watched[1], m_spawned.error, &m_error, nullptr);
            readReady(watched[2], m_spawned.status, nullptr, &m_status);
        }
    }

    int reap()
    {
        int status = 0;
        while (::waitpid(m_spawned.processID, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }

    Spawned m_spawned;
    std::shared_ptr<RunningCommand> m_command;
    Descriptor m_processFD;
    PipeReader m_output;
    PipeReader m_error;
    QByteArray m_status;
    std::array<char, 65536> m_buffer{};
    Clock::time_point m_started;
    Clock::time_point m_deadline;
    std::optional<Clock::time_point> m_terminatedAt;
    bool m_timedOut = false;
    bool m_killed = false;
};

void nameThread(pid_t processID)
{
    // Thread names hold 15 bytes.
    const std::string name = "vmx-cmd-" + std::to_string(processID);
    ::prctl(PR_SET_NAME, name.substr(0, 15).c_str());
}

} // namespace

void CommandWorker::start(CommandSpec spec, Clock::time_point started,
                          QPromise<StartReport> startPromise, QPromise<RunReport> runPromise)
{
    std::thread([spec = std::move(spec), started, startPromise = std::move(startPromise),
                 runPromise = std::move(runPromise)]() mutable {
        startPromise.start();
        runPromise.start();
        std::optional<Spawned> spawned;
        std::shared_ptr<RunningCommand> command;
        try {
            Descriptor wake = checked(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
            spawned = spawn(spec);
            command = std::make_shared<RunningCommand>(spawned->processID, std::move(wake));
        } catch (const PosixError &error) {
            startPromise.addResult(StartReport{nullptr, error.code});
            startPromise.finish();
            runPromise.finish();
            return;
        }
        nameThread(spawned->processID);
        startPromise.addResult(StartReport{command, 0});
        startPromise.finish();
        Run run(spec, std::move(*spawned), command, started);
        runPromise.addResult(run.collect());
        runPromise.finish();
    }).detach();
}

} // namespace velmorix::local
