#pragma once

#include "local/sandbox/confine/ConfinePolicy.h"
#include "local/sandbox/confine/SeccompFilter.h"

namespace velmorix::sandbox {

// The steps of confine() over a parsed policy. Throws ConfineFailure at the first step that fails.
void applyConfinement(const ConfinePolicy &policy);

// What the system call filter must let through for the policy under the given Landlock ABI: the
// options the launcher builds the filter from, and the program when it builds it beforehand.
SeccompOptions seccompOptions(const ConfinePolicy &policy, int abi);

// The lowest Landlock ABI the Landlock tier accepts: the sixth is the first that keeps signals
// and abstract Unix sockets inside the sandbox, which nothing else does without namespaces.
inline constexpr int landlockTierMinimumAbi = 6;

} // namespace velmorix::sandbox
