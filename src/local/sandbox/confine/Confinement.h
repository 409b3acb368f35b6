#pragma once

#include "local/sandbox/confine/ConfinePolicy.h"

namespace velmorix::sandbox {

// The steps of confine() over a parsed policy. Throws ConfineFailure at the first step that fails.
void applyConfinement(const ConfinePolicy &policy);

// The lowest Landlock ABI the Landlock tier accepts: the sixth is the first that keeps signals
// and abstract Unix sockets inside the sandbox, which nothing else does without namespaces.
inline constexpr int landlockTierMinimumAbi = 6;

} // namespace velmorix::sandbox
