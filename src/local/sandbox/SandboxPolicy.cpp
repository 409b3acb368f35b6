#include "local/sandbox/SandboxPolicy.h"

#include "local/sandbox/SandboxRefusal.h"
#include "local/support/PathFunctions.h"

#include <QtCore/QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::local::sandboxPolicy {
namespace {

// Folders the bubblewrap tier replaces as a whole; a mask inside one would only add a mount.
const QStringList &replacedFolders()
{
    static const QStringList folders{u"/run"_s, u"/tmp"_s, u"/var/tmp"_s, u"/dev"_s, u"/proc"_s};
    return folders;
}

bool isReplaced(const QString &path)
{
    for (const QString &folder : replacedFolders()) {
        if (isSameOrInside(path, folder))
            return true;
    }
    return false;
}

void refuseWithoutTier(const SandboxSetup &setup)
{
    if (setup.tier == SandboxTier::None)
        throw sandboxRefusal::noTier();
}

class Options
{
public:
    void add(std::initializer_list<QString> words)
    {
        for (const QString &word : words)
            m_words.append(word);
    }

    // Masks go in as writable tmpfs, so that later mounts can be placed inside them, and are made
    // read-only at the end.
    void mask(const MaskedPath &masked)
    {
        if (masked.directory) {
            add({u"--tmpfs"_s, masked.path});
            m_readOnlyLater.append(masked.path);
        } else {
            add({u"--ro-bind"_s, u"/dev/null"_s, masked.path});
        }
    }

    QStringList finish()
    {
        for (const QString &path : std::as_const(m_readOnlyLater))
            add({u"--remount-ro"_s, path});
        return m_words;
    }

private:
    QStringList m_words;
    QStringList m_readOnlyLater;
};

// One mount inside the working folder. The stricter kind wins where two name one path.
struct FolderMount
{
    enum class Kind { Pin, ReadOnly, EmptyFolder, HiddenFile, HiddenFolder };
    QString path;
    Kind kind;
};

// The folder's mounts, shallowest first: a bind takes its source from the host, where nothing is
// mounted, so it must go in before the mounts inside it or it would cover them. Binding a folder
// onto itself makes it a mount point, which cannot be renamed or removed. Nothing inside a
// hidden folder is mounted: that would bring a piece of it back.
std::vector<FolderMount> folderMounts(const FolderScan &folder)
{
    std::vector<FolderMount> mounts;
    const auto add = [&mounts](const QString &path, FolderMount::Kind kind) {
        for (FolderMount &mount : mounts) {
            if (mount.path == path) {
                mount.kind = std::max(mount.kind, kind);
                return;
            }
        }
        mounts.push_back({path, kind});
    };
    if (!folder.gitFolder.isEmpty())
        add(folder.gitFolder, FolderMount::Kind::Pin);
    for (const QString &pin : folder.pins)
        add(pin, FolderMount::Kind::Pin);
    for (const QString &path : folder.readOnly)
        add(path, FolderMount::Kind::ReadOnly);
    for (const QString &path : folder.missingHooks)
        add(path, FolderMount::Kind::EmptyFolder);
    for (const MaskedPath &masked : folder.hidden)
        add(masked.path,
            masked.directory ? FolderMount::Kind::HiddenFolder : FolderMount::Kind::HiddenFile);

    std::erase_if(mounts, [&folder](const FolderMount &mount) {
        for (const MaskedPath &masked : folder.hidden) {
            if (masked.directory && isSameOrInside(mount.path, masked.path) &&
                mount.path != masked.path)
                return true;
        }
        return false;
    });
    std::stable_sort(mounts.begin(), mounts.end(), [](const FolderMount &a, const FolderMount &b) {
        return a.path.count(u'/') < b.path.count(u'/');
    });
    return mounts;
}

} // namespace

const QStringList &devices()
{
    static const QStringList list{u"/dev/null"_s,   u"/dev/zero"_s,    u"/dev/full"_s,
                                  u"/dev/random"_s, u"/dev/urandom"_s, u"/dev/tty"_s,
                                  u"/dev/ptmx"_s,   u"/dev/pts"_s};
    return list;
}

QStringList bubblewrapOptions(const SandboxSetup &setup)
{
    refuseWithoutTier(setup);
    Options options;
    options.add({u"--ro-bind"_s, u"/"_s, u"/"_s, u"--dev"_s, u"/dev"_s, u"--proc"_s, u"/proc"_s,
                 u"--tmpfs"_s, u"/run"_s});
    if (setup.networkOpen && !setup.host.resolverFile.isEmpty())
        options.add({u"--ro-bind"_s, setup.host.resolverFile, setup.host.resolverFile});
    options.add({u"--bind"_s, setup.scratch.temporary(), u"/tmp"_s, u"--bind"_s,
                 setup.scratch.varTemporary(), u"/var/tmp"_s});
    for (const MaskedPath &masked : setup.host.existingProtected) {
        if (!isReplaced(masked.path))
            options.mask(masked);
    }

    if (setup.rootDescriptor >= 0)
        options.add({u"--bind-fd"_s, QString::number(setup.rootDescriptor), setup.root});
    else
        options.add({u"--bind"_s, setup.root, setup.root});
    // Inside the program's own (masked) cache folder.
    options.add({u"--bind"_s, setup.scratch.cache(), setup.scratch.cache()});

    for (const FolderMount &mount : folderMounts(setup.folder)) {
        switch (mount.kind) {
        case FolderMount::Kind::Pin:
            options.add({u"--bind"_s, mount.path, mount.path});
            break;
        case FolderMount::Kind::ReadOnly:
            options.add({u"--ro-bind"_s, mount.path, mount.path});
            break;
        case FolderMount::Kind::EmptyFolder:
            options.mask({mount.path, true});
            break;
        case FolderMount::Kind::HiddenFolder:
        case FolderMount::Kind::HiddenFile:
            options.mask({mount.path, mount.kind == FolderMount::Kind::HiddenFolder});
            break;
        }
    }

    QStringList words = options.finish();
    // The launcher is the namespace's first process itself: it already reaps and sweeps what
    // its command leaves, and bubblewrap's own first process would only add a process to each
    // start. Its end ends every process left in the namespace.
    words << u"--unshare-user"_s << u"--unshare-pid"_s << u"--as-pid-1"_s << u"--unshare-ipc"_s
          << u"--unshare-uts"_s << u"--unshare-cgroup-try"_s;
    if (!setup.networkOpen)
        words << u"--unshare-net"_s;
    words << u"--disable-userns"_s << u"--die-with-parent"_s << u"--clearenv"_s;
    for (auto it = setup.environment.cbegin(); it != setup.environment.cend(); ++it)
        words << u"--setenv"_s << it.key() << it.value();
    words << u"--chdir"_s << setup.workingDirectory;
    return words;
}

QByteArray bubblewrapArguments(const SandboxSetup &setup)
{
    QByteArray bytes;
    for (const QString &word : bubblewrapOptions(setup)) {
        bytes += QFile::encodeName(word);
        bytes += '\0';
    }
    return bytes;
}

QStringList wrapperPrefix(SandboxTier tier, int argumentsDescriptor)
{
    if (tier != SandboxTier::Bubblewrap)
        return {};
    return {QString::fromLatin1(bubblewrapPath), u"--args"_s, QString::number(argumentsDescriptor)};
}

sandbox::ConfinePolicy confinePolicy(const SandboxSetup &setup)
{
    refuseWithoutTier(setup);
    const auto encoded = [](const QString &path) { return QFile::encodeName(path).toStdString(); };
    sandbox::ConfinePolicy policy;
    policy.networkOpen = setup.networkOpen;
    policy.readable = {"/"};
    for (const QString &device : devices())
        policy.devices.push_back(encoded(device));

    if (setup.tier == SandboxTier::Bubblewrap) {
        // The mounts take the protected and hidden paths away; Landlock keeps writes in place.
        policy.tier = sandbox::ConfineTier::Bubblewrap;
        policy.writable = {encoded(setup.root), encoded(setup.scratch.cache())};
        policy.temporary = {"/tmp", "/var/tmp"};
        return policy;
    }

    // Landlock grants only; it cannot take a path away inside a tree it lets be written. Outside
    // the writable folder (git's runs read the working folder but write elsewhere) a hidden path
    // is left out of the read grants like a protected one.
    for (const MaskedPath &masked : setup.folder.hidden) {
        if (isSameOrInside(masked.path, setup.root) ||
            isSameOrInside(masked.path, setup.scratch.base))
            throw sandboxRefusal::hiddenEntries();
    }
    policy.tier = sandbox::ConfineTier::Landlock;
    for (const QString &path : setup.host.protectedPaths)
        policy.denied.push_back(encoded(path));
    for (const MaskedPath &masked : setup.folder.hidden)
        policy.denied.push_back(encoded(masked.path));
    // Only the listed devices, not the whole /dev.
    policy.denied.push_back("/dev");
    if (setup.rootDescriptor >= 0)
        policy.writableDescriptors = {setup.rootDescriptor};
    else
        policy.writable = {encoded(setup.root)};
    policy.writable.push_back(encoded(setup.scratch.cache()));
    policy.temporary = {encoded(setup.scratch.temporary())};
    return policy;
}

QByteArray launcherPolicy(const SandboxSetup &setup)
{
    const std::string bytes = confinePolicy(setup).serialize();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace velmorix::local::sandboxPolicy
