#include "local/sandbox/confine/Landlock.h"

#include "local/sandbox/confine/ConfineFailure.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace velmorix::sandbox {
namespace {

// The ruleset attributes up to ABI 6. Older kernels accept the longer structure as long as the
// fields they do not know are zero.
struct RulesetAttributes
{
    std::uint64_t handledAccessFilesystem = 0;
    std::uint64_t handledAccessNetwork = 0;
    std::uint64_t scoped = 0;
};

struct PathBeneathAttributes
{
    std::uint64_t allowedAccess;
    std::int32_t parentDescriptor;
} __attribute__((packed));

constexpr unsigned createRulesetVersion = 1U << 0;
constexpr int rulePathBeneath = 1;

std::string failure(const char *step)
{
    return std::string("landlock: ") + step + ": " + std::strerror(errno);
}

} // namespace

namespace landlock {

std::uint64_t filesystemRights(int abi)
{
    if (abi < 1)
        return 0;
    std::uint64_t rights = (makeSym << 1) - 1;
    if (abi >= 2)
        rights |= refer;
    if (abi >= 3)
        rights |= truncate;
    if (abi >= 5)
        rights |= ioctlDev;
    return rights;
}

int abiVersion()
{
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, createRulesetVersion);
    return abi < 0 ? 0 : static_cast<int>(abi);
}

} // namespace landlock

LandlockRuleset::LandlockRuleset(int abi, std::uint64_t handledFilesystem,
                                 std::uint64_t handledNetwork, std::uint64_t scoped)
    : m_handledFilesystem(handledFilesystem & landlock::filesystemRights(abi))
{
    RulesetAttributes attributes;
    attributes.handledAccessFilesystem = m_handledFilesystem;
    attributes.handledAccessNetwork = abi >= 4 ? handledNetwork : 0;
    attributes.scoped = abi >= 6 ? scoped : 0;
    // The smallest size that carries the fields this ABI knows.
    const std::size_t size = abi >= 6   ? sizeof attributes
                             : abi >= 4 ? 2 * sizeof(std::uint64_t)
                                        : sizeof(std::uint64_t);
    const long descriptor = ::syscall(SYS_landlock_create_ruleset, &attributes, size, 0U);
    if (descriptor < 0)
        throw ConfineFailure(failure("create ruleset"));
    m_descriptor = static_cast<int>(descriptor);
}

LandlockRuleset::~LandlockRuleset()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void LandlockRuleset::allow(int descriptor, std::uint64_t access)
{
    struct stat status
    {};
    if (::fstat(descriptor, &status) != 0)
        throw ConfineFailure(failure("stat of a granted path"));
    allow(descriptor, access, S_ISDIR(status.st_mode));
}

void LandlockRuleset::allow(int descriptor, std::uint64_t access, bool directory)
{
    access &= m_handledFilesystem;
    if (!directory)
        access &= landlock::fileRights;
    if (access == 0)
        return;
    PathBeneathAttributes rule{access, descriptor};
    if (::syscall(SYS_landlock_add_rule, m_descriptor, rulePathBeneath, &rule, 0U) != 0)
        throw ConfineFailure(failure("add rule"));
}

void LandlockRuleset::restrictSelf()
{
    if (::syscall(SYS_landlock_restrict_self, m_descriptor, 0U) != 0)
        throw ConfineFailure(failure("restrict self"));
}

} // namespace velmorix::sandbox
