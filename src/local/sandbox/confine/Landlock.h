#pragma once

#include <cstdint>

namespace velmorix::sandbox {

// Landlock as the kernel speaks it. Debian 12's headers stop at the second ABI, so the rights,
// scopes and the longer ruleset structure of the later ones are declared here.
namespace landlock {

inline constexpr std::uint64_t execute = 1ULL << 0;
inline constexpr std::uint64_t writeFile = 1ULL << 1;
inline constexpr std::uint64_t readFile = 1ULL << 2;
inline constexpr std::uint64_t readDir = 1ULL << 3;
inline constexpr std::uint64_t removeDir = 1ULL << 4;
inline constexpr std::uint64_t removeFile = 1ULL << 5;
inline constexpr std::uint64_t makeChar = 1ULL << 6;
inline constexpr std::uint64_t makeDir = 1ULL << 7;
inline constexpr std::uint64_t makeReg = 1ULL << 8;
inline constexpr std::uint64_t makeSock = 1ULL << 9;
inline constexpr std::uint64_t makeFifo = 1ULL << 10;
inline constexpr std::uint64_t makeBlock = 1ULL << 11;
inline constexpr std::uint64_t makeSym = 1ULL << 12;
// ABI 2.
inline constexpr std::uint64_t refer = 1ULL << 13;
// ABI 3.
inline constexpr std::uint64_t truncate = 1ULL << 14;
// ABI 5.
inline constexpr std::uint64_t ioctlDev = 1ULL << 15;

// ABI 4.
inline constexpr std::uint64_t netBindTcp = 1ULL << 0;
inline constexpr std::uint64_t netConnectTcp = 1ULL << 1;

// ABI 6.
inline constexpr std::uint64_t scopeAbstractUnixSocket = 1ULL << 0;
inline constexpr std::uint64_t scopeSignal = 1ULL << 1;

// The rights a file (not a folder) can carry.
inline constexpr std::uint64_t fileRights = execute | writeFile | readFile | truncate | ioctlDev;
inline constexpr std::uint64_t readRights = execute | readFile | readDir;

// Every filesystem right the given ABI knows.
std::uint64_t filesystemRights(int abi);

// The highest ABI this kernel offers; 0 when Landlock is missing or switched off.
int abiVersion();

} // namespace landlock

// One ruleset being filled, then applied to this thread and its future children. Throws
// ConfineFailure when a step fails.
class LandlockRuleset
{
public:
    LandlockRuleset(int abi, std::uint64_t handledFilesystem, std::uint64_t handledNetwork,
                    std::uint64_t scoped);
    LandlockRuleset(const LandlockRuleset &) = delete;
    LandlockRuleset &operator=(const LandlockRuleset &) = delete;
    ~LandlockRuleset();

    // Grants `access` on the file or tree open as `descriptor` (O_PATH is enough). Rights a file
    // cannot carry are dropped when it is not a folder.
    void allow(int descriptor, std::uint64_t access);
    // The same for an entry whose kind is already known.
    void allow(int descriptor, std::uint64_t access, bool directory);
    std::uint64_t handledFilesystem() const { return m_handledFilesystem; }
    // Needs no_new_privs first.
    void restrictSelf();

private:
    int m_descriptor = -1;
    std::uint64_t m_handledFilesystem = 0;
};

} // namespace velmorix::sandbox
