#include "local/sandbox/confine/Confinement.h"

#include "local/sandbox/confine/ConfineFailure.h"
#include "local/sandbox/confine/Landlock.h"
#include "local/sandbox/confine/OwnedDescriptor.h"
#include "local/sandbox/confine/SeccompFilter.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace velmorix::sandbox {
namespace {

std::string systemFailure(const std::string &step, const std::string &path)
{
    return step + " " + path + ": " + std::strerror(errno);
}

// The path's own entry, never followed when it is a link; nothing when it does not exist.
std::optional<OwnedDescriptor> openEntry(int parent, const std::string &name)
{
    const int raw = ::openat(parent, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (raw < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw ConfineFailure(systemFailure("cannot open", name));
    }
    return OwnedDescriptor(raw);
}

OwnedDescriptor openRequired(const std::string &path)
{
    auto entry = openEntry(AT_FDCWD, path);
    if (!entry) {
        errno = ENOENT;
        throw ConfineFailure(systemFailure("cannot open", path));
    }
    return std::move(*entry);
}

bool isLink(int descriptor)
{
    struct stat status
    {};
    return ::fstat(descriptor, &status) == 0 && S_ISLNK(status.st_mode);
}

bool isInside(const std::string &path, const std::string &folder)
{
    if (folder == "/")
        return path.size() > 1 && path.front() == '/';
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// Read grants that never reach a denied path: a tree holding one is not granted itself, only
// its other entries, down to the denied path's siblings.
class ReadGrants
{
public:
    ReadGrants(LandlockRuleset &ruleset, const std::vector<std::string> &denied)
        : m_ruleset(ruleset), m_denied(denied)
    {}

    // `directory`: the entry's kind when the listing told it, which spares a stat per entry.
    void grant(const std::string &path, int descriptor, std::optional<bool> directory = {})
    {
        bool holdsDenied = false;
        for (const auto &denied : m_denied) {
            if (denied == path)
                return;
            holdsDenied = holdsDenied || isInside(denied, path);
        }
        if (!holdsDenied) {
            if (directory)
                m_ruleset.allow(descriptor, landlock::readRights, *directory);
            else
                m_ruleset.allow(descriptor, landlock::readRights);
            return;
        }
        const int listing = ::openat(descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listing < 0)
            throw ConfineFailure(systemFailure("cannot list", path));
        std::unique_ptr<DIR, int (*)(DIR *)> folder(::fdopendir(listing), ::closedir);
        if (!folder) {
            ::close(listing);
            throw ConfineFailure(systemFailure("cannot list", path));
        }
        while (const dirent *entry = ::readdir(folder.get())) {
            const std::string name = entry->d_name;
            // A link is followed to its target, which its own place decides on.
            if (name == "." || name == ".." || entry->d_type == DT_LNK)
                continue;
            const auto child = openEntry(::dirfd(folder.get()), name);
            if (!child)
                continue;
            const std::string childPath = path == "/" ? "/" + name : path + "/" + name;
            if (entry->d_type == DT_UNKNOWN) {
                if (!isLink(child->raw()))
                    grant(childPath, child->raw());
                continue;
            }
            // Swapped since the listing: the entry is opened without following a link, so a
            // grant reaches at most what this path's grant would; a folder's rights on what is
            // now a file make the kernel refuse the rule, and the launcher with it.
            grant(childPath, child->raw(), entry->d_type == DT_DIR);
        }
    }

private:
    LandlockRuleset &m_ruleset;
    const std::vector<std::string> &m_denied;
};

void applyLandlock(const ConfinePolicy &policy, int abi)
{
    using namespace landlock;
    const std::uint64_t all = filesystemRights(abi);
    const std::uint64_t writable = all & ~(makeChar | makeBlock | makeFifo | makeSock);
    const std::uint64_t temporary = all & ~(makeChar | makeBlock);
    const std::uint64_t device = readFile | writeFile | readDir | truncate | ioctlDev;
    // A network namespace of its own closes TCP for the bubblewrap tier.
    const bool closeTcp = !policy.networkOpen && policy.tier == ConfineTier::Landlock;
    LandlockRuleset ruleset(abi, all, closeTcp ? (netBindTcp | netConnectTcp) : 0,
                            scopeAbstractUnixSocket | scopeSignal);

    ReadGrants reads(ruleset, policy.denied);
    for (const auto &path : policy.readable)
        reads.grant(path, openRequired(path).raw());
    for (const auto &path : policy.devices) {
        const auto entry = openEntry(AT_FDCWD, path);
        if (entry && !isLink(entry->raw()))
            ruleset.allow(entry->raw(), device);
    }
    for (const auto &path : policy.writable)
        ruleset.allow(openRequired(path).raw(), writable);
    for (const int descriptor : policy.writableDescriptors)
        ruleset.allow(descriptor, writable);
    for (const auto &path : policy.temporary)
        ruleset.allow(openRequired(path).raw(), temporary);
    ruleset.restrictSelf();
}

} // namespace

void applyConfinement(const ConfinePolicy &policy)
{
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        throw ConfineFailure(std::string("no_new_privs: ") + std::strerror(errno));

    const int abi = landlock::abiVersion();
    const bool bubblewrap = policy.tier == ConfineTier::Bubblewrap;
    if (!bubblewrap && abi < landlockTierMinimumAbi) {
        throw ConfineFailure("landlock: ABI " + std::to_string(abi) + " is below " +
                             std::to_string(landlockTierMinimumAbi));
    }
    // Inside bubblewrap the mounts already hold the files; Landlock adds the write limits and,
    // from the sixth ABI, the scopes.
    if (abi >= 1)
        applyLandlock(policy, abi);

    if (policy.filter.empty()) {
        installSeccompFilter(seccompOptions(policy, abi));
        return;
    }
    // Built for what Landlock holds; with another ABI it could let through what nothing else
    // stops.
    if (policy.filterAbi != abi) {
        throw ConfineFailure("seccomp: the given filter is for Landlock ABI " +
                             std::to_string(policy.filterAbi) + ", this kernel offers " +
                             std::to_string(abi));
    }
    loadSeccompFilter(policy.filter);
}

SeccompOptions seccompOptions(const ConfinePolicy &policy, int abi)
{
    const bool bubblewrap = policy.tier == ConfineTier::Bubblewrap;
    SeccompOptions options;
    // Abstract sockets follow the network namespace: with the host's network they are the
    // host's, unless Landlock scopes them.
    options.unixSockets = bubblewrap && (!policy.networkOpen || abi >= 6);
    options.internetSockets = bubblewrap || policy.networkOpen;
    options.specialFiles = abi >= 1;
    return options;
}

} // namespace velmorix::sandbox
