#pragma once

#include <string_view>

namespace velmorix::sandbox {

// Confines the calling process and everything it starts afterwards by the policy's bytes:
// no_new_privs, then Landlock, then the system call filter (last, so that it need not allow the
// steps before it). Returns 0 when every step held. Otherwise writes the reason to `statusFd`
// (when it is not negative) and returns nonzero; the caller must then exit without running the
// command, since the process may be half confined.
int confine(std::string_view policy, int statusFd) noexcept;

} // namespace velmorix::sandbox
