#pragma once

#include <string>
#include <string_view>

namespace velmorix::sandbox {

// What the system call filter lets through besides the plain calls every program needs.
struct SeccompOptions
{
    // socket(AF_UNIX): only where no Unix socket of the host can be reached from the sandbox.
    bool unixSockets = false;
    // socket(AF_INET, AF_INET6, AF_NETLINK).
    bool internetSockets = false;
    // Named pipes and socket files made with mknod. Off when nothing else keeps them out of the
    // working folder.
    bool specialFiles = false;

    friend bool operator==(const SeccompOptions &, const SeccompOptions &) = default;
};

// Loads the filter into this thread and its future children; needs no_new_privs first. Calls
// that reach kernel surfaces, other namespaces or the terminal's input fail with EPERM; clone3
// fails with ENOSYS so that the C library falls back to clone, whose flags can be checked.
// Throws ConfineFailure when the filter cannot be built or loaded.
void installSeccompFilter(const SeccompOptions &options);

// The same filter as the kernel's BPF program (struct sock_filter, host byte order). Building it
// takes libseccomp several milliseconds, more than the rest of a confined start, so the program
// builds it once per set of options and hands it to each launcher in the policy.
std::string compileSeccompFilter(const SeccompOptions &options);
// Loads a program compileSeccompFilter() gave; needs no_new_privs first. Throws ConfineFailure
// when it is not a whole, non-empty program or the kernel refuses it.
void loadSeccompFilter(std::string_view program);

} // namespace velmorix::sandbox
