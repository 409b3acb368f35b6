#pragma once

#include "local/sandbox/SandboxSetup.h"
#include "local/sandbox/confine/ConfinePolicy.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

namespace velmorix::local {

// The pure translation of one run's setup into what starts it: bubblewrap's arguments (tier A)
// and the launcher's policy (both tiers). A setup no tier can hold throws the refusal
// (ActionError, unsupported); nothing here ever yields an unconfined run.
namespace sandboxPolicy {

inline constexpr auto bubblewrapPath = "/usr/bin/bwrap";

// The bubblewrap options, one per word, as they are written to the descriptor named by --args:
// kept out of the command line, which every process of the computer can read.
QStringList bubblewrapOptions(const SandboxSetup &setup);
// The same words NUL-terminated, the form --args reads.
QByteArray bubblewrapArguments(const SandboxSetup &setup);
// The program and arguments that come before the launcher: bubblewrap reading its options from
// `argumentsDescriptor` in tier A, nothing in tier B.
QStringList wrapperPrefix(SandboxTier tier, int argumentsDescriptor);

sandbox::ConfinePolicy confinePolicy(const SandboxSetup &setup);
// confinePolicy() in the launcher's wire form.
QByteArray launcherPolicy(const SandboxSetup &setup);

// The device files a confined command may use.
const QStringList &devices();

} // namespace sandboxPolicy
} // namespace velmorix::local
