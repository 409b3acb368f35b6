#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace velmorix::bench {

// A child whose stderr (or another descriptor) is read through a pipe; ended with the object.
class ChildProcess
{
public:
    // outputFd: the child's descriptor that goes into the pipe (2 for stderr).
    ChildProcess(const std::vector<std::string> &arguments,
                 const std::vector<std::string> &environment, int outputFd)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], outputFd);
        // Only what the run reads: the display server's chatter goes nowhere.
        if (outputFd != 2)
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char *> envp;
        for (const std::string &variable : environment)
            envp.push_back(const_cast<char *>(variable.c_str()));
        envp.push_back(nullptr);
        if (posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_output = fds[0];
    }

    ~ChildProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (m_output >= 0)
            ::close(m_output);
    }

    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // Reads until `marker` has come, the pipe closes or the limit passes.
    bool waitFor(const std::string &marker, std::chrono::seconds limit = std::chrono::seconds(30))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (m_read.find(marker) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{m_output, POLLIN, 0};
            if (::poll(&fd, 1, int(left.count())) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(m_output, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_read.append(buffer, size_t(n));
        }
        return true;
    }

    const std::string &read() const { return m_read; }

    // The child's resident memory in kB, from /proc; 0 when it cannot be read.
    long residentKilobytes() const
    {
        FILE *status = std::fopen(("/proc/" + std::to_string(m_pid) + "/status").c_str(), "r");
        if (!status)
            return 0;
        char line[256];
        long kilobytes = 0;
        while (std::fgets(line, sizeof line, status)) {
            if (std::strncmp(line, "VmRSS:", 6) == 0) {
                kilobytes = std::strtol(line + 6, nullptr, 10);
                break;
            }
        }
        std::fclose(status);
        return kilobytes;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_read;
};

} // namespace velmorix::bench
