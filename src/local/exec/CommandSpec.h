#pragma once

#include "local/support/Descriptor.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velmorix::local {

// The numbers the runner gives the launcher beside 0, 1 and 2; the wrapper's own descriptors take
// the numbers from `firstInheritedDescriptor` on.
inline constexpr int launcherStatusDescriptor = 3;
inline constexpr int launcherPolicyDescriptor = 4;
inline constexpr int firstInheritedDescriptor = 5;

// A descriptor the wrapper finds at a fixed number: an open one (a duplicate for each start) or
// bytes (a fresh memory file for each start, so a second run of the same command reads them from
// the beginning again).
struct InheritedDescriptor
{
    int target = -1;
    std::shared_ptr<const Descriptor> open;
    QByteArray bytes;
};

// One program to run to its end. It always runs under the launcher (velmorix-sandbox), which the
// runner starts directly, or behind the sandbox's wrapper with the sandbox's policy.
struct CommandSpec
{
    // The absolute path of the program, started at exactly that path (never searched for).
    QString executable;
    QStringList arguments;
    // The program's whole environment; nothing of the application's own is added.
    QMap<QString, QString> environment;
    // Where the program starts: the open folder when one is held (entered through its descriptor,
    // so nothing can swap the path meanwhile), otherwise this path, opened at the start.
    QString workingDirectory;
    std::shared_ptr<const Descriptor> workingFolder;
    // Seconds until the runner ends the program.
    double timeout = 120;
    // How many Unicode scalars of each stream the outcome may hold.
    qsizetype outputLimit = 200000;

    // The launcher's path.
    QString launcher;
    // The sandbox's arguments before the launcher (its program first); empty for full access.
    QStringList wrapper;
    // The confinement policy the launcher applies before the program starts; none for full
    // access.
    std::optional<QByteArray> policy;
    // What the wrapper reads besides: its arguments, the held working folder. Each target is at
    // least `firstInheritedDescriptor` and appears once, or the start fails.
    std::vector<InheritedDescriptor> inherited;
};

// How a run ended.
struct CommandOutcome
{
    // 124 after the time-out; 128 plus the signal for a program killed by one; else its status.
    std::int32_t exitCode = 0;
    QString stdoutText;
    QString stderrText;
    bool timedOut = false;
    // A stop was requested and the time-out did not fire.
    bool cancelled = false;
    std::int64_t durationMS = 0;
    bool truncated = false;

    friend bool operator==(const CommandOutcome &, const CommandOutcome &) = default;
};

} // namespace velmorix::local
