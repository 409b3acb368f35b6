#pragma once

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
};

// Loads the filter into this thread and its future children; needs no_new_privs first. Calls
// that reach kernel surfaces, other namespaces or the terminal's input fail with EPERM; clone3
// fails with ENOSYS so that the C library falls back to clone, whose flags can be checked.
// Throws ConfineFailure when the filter cannot be built or loaded.
void installSeccompFilter(const SeccompOptions &options);

} // namespace velmorix::sandbox
