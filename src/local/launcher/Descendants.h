#pragma once

#include <sys/types.h>

#include <optional>
#include <vector>

namespace velmorix::launcher {

// This process's children that it has not reaped yet; nothing when /proc cannot tell.
std::optional<std::vector<pid_t>> unreapedChildren();

// Kills every remaining descendant and reaps each. The launcher is a child subreaper, so whatever
// a killed process leaves behind (even after setsid) becomes its child and is killed next, until
// none is left.
void sweepDescendants();

} // namespace velmorix::launcher
