#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmorix::sandbox {

// Which wrapper the launcher runs in: inside bubblewrap's namespaces and mounts, or on the host
// with Landlock alone.
enum class ConfineTier { Bubblewrap, Landlock };

// What the launcher must enforce on itself before it starts a command. Built by the program for
// one run and handed over a descriptor, never on the command line.
struct ConfinePolicy
{
    ConfineTier tier = ConfineTier::Landlock;
    bool networkOpen = false;
    // Trees that may be read and executed, minus the denied paths: a denied path is never reached
    // by any grant, so an ancestor of one is granted through its other entries.
    std::vector<std::string> readable;
    std::vector<std::string> denied;
    // Device files (or folders of them, /dev/pts) that may be read, written and controlled.
    std::vector<std::string> devices;
    // Trees that may be written: the working folder and the private cache folder.
    std::vector<std::string> writable;
    // Writable trees given by an inherited descriptor, so a folder swapped for a link after the
    // program opened it cannot redirect the grant.
    std::vector<int> writableDescriptors;
    // Private temporary trees: writable, and named pipes and sockets may be made there.
    std::vector<std::string> temporary;
    // The system call filter built beforehand (compileSeccompFilter) for the Landlock ABI
    // `filterAbi`; empty: the launcher builds it itself.
    std::string filter;
    int filterAbi = -1;

    // NUL-separated words: a header, then key and value pairs.
    std::string serialize() const;
    // Throws ConfineFailure for anything it does not fully understand.
    static ConfinePolicy parse(std::string_view bytes);

    friend bool operator==(const ConfinePolicy &, const ConfinePolicy &) = default;
};

} // namespace velmorix::sandbox
