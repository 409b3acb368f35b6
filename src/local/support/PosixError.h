#pragma once

#include <exception>

namespace velmorix::local {

// A failed system call: its error number, nothing more. Callers turn it into a text for the agent.
struct PosixError : std::exception
{
    int code = 0;

    explicit PosixError(int number) : code(number) {}
    const char *what() const noexcept override { return "system call failed"; }
    friend bool operator==(const PosixError &a, const PosixError &b) { return a.code == b.code; }
};

} // namespace velmorix::local
