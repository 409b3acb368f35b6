#include "local/sandbox/SandboxPolicy.h"

#include "local/sandbox/SandboxRefusal.h"
#include "local/sandbox/confine/ConfineFailure.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

SandboxSetup goldenSetup(SandboxTier tier)
{
    SandboxSetup setup;
    setup.tier = tier;
    setup.root = u"/home/u/proj"_s;
    setup.rootDescriptor = 7;
    setup.workingDirectory = u"/home/u/proj/src"_s;
    setup.environment = {{u"PATH"_s, u"/usr/bin"_s}, {u"TMPDIR"_s, u"/tmp"_s}};
    setup.host.protectedPaths = {u"/home/u/.ssh"_s, u"/home/u/.netrc"_s, u"/run/user/1000"_s,
                                 u"/home/u/.cache/Velmorix"_s};
    setup.host.existingProtected = {{u"/home/u/.ssh"_s, true},
                                    {u"/home/u/.netrc"_s, false},
                                    {u"/run/user/1000"_s, true},
                                    {u"/home/u/.cache/Velmorix"_s, true}};
    setup.host.resolverFile = u"/run/systemd/resolve/stub-resolv.conf"_s;
    setup.scratch.base = u"/home/u/.cache/Velmorix/sandbox/ab12"_s;
    return setup;
}

SandboxSetup withRepository(SandboxSetup setup)
{
    setup.folder.gitFolder = u"/home/u/proj/.git"_s;
    setup.folder.readOnly = {u"/home/u/proj/.git/config"_s, u"/home/u/proj/.git/hooks"_s,
                             u"/home/u/proj/.velmorixignore"_s};
    setup.folder.pins = {u"/home/u/proj/config"_s};
    setup.folder.hidden = {{u"/home/u/proj/config/private"_s, true},
                           {u"/home/u/proj/server.pem"_s, false}};
    return setup;
}

TEST(SandboxPolicyTest, BubblewrapOptionsOfAClosedFolderWithARepositoryAndHiddenPaths)
{
    const QStringList expected{
        u"--ro-bind"_s, u"/"_s, u"/"_s, u"--dev"_s, u"/dev"_s, u"--proc"_s, u"/proc"_s,
        u"--tmpfs"_s, u"/run"_s, u"--bind"_s, u"/home/u/.cache/Velmorix/sandbox/ab12/tmp"_s,
        u"/tmp"_s, u"--bind"_s, u"/home/u/.cache/Velmorix/sandbox/ab12/var-tmp"_s, u"/var/tmp"_s,
        u"--tmpfs"_s, u"/home/u/.ssh"_s, u"--ro-bind"_s, u"/dev/null"_s, u"/home/u/.netrc"_s,
        u"--tmpfs"_s, u"/home/u/.cache/Velmorix"_s, u"--bind-fd"_s, u"7"_s, u"/home/u/proj"_s,
        u"--bind"_s, u"/home/u/.cache/Velmorix/sandbox/ab12/cache"_s,
        u"/home/u/.cache/Velmorix/sandbox/ab12/cache"_s,
        // Inside the folder, shallowest first: a later bind of a parent would cover its children.
        u"--bind"_s, u"/home/u/proj/.git"_s, u"/home/u/proj/.git"_s, u"--bind"_s,
        u"/home/u/proj/config"_s, u"/home/u/proj/config"_s, u"--ro-bind"_s,
        u"/home/u/proj/.velmorixignore"_s, u"/home/u/proj/.velmorixignore"_s, u"--ro-bind"_s,
        u"/dev/null"_s, u"/home/u/proj/server.pem"_s, u"--ro-bind"_s, u"/home/u/proj/.git/config"_s,
        u"/home/u/proj/.git/config"_s, u"--ro-bind"_s, u"/home/u/proj/.git/hooks"_s,
        u"/home/u/proj/.git/hooks"_s, u"--tmpfs"_s, u"/home/u/proj/config/private"_s,
        u"--remount-ro"_s, u"/home/u/.ssh"_s, u"--remount-ro"_s, u"/home/u/.cache/Velmorix"_s,
        u"--remount-ro"_s, u"/home/u/proj/config/private"_s, u"--unshare-user"_s,
        u"--unshare-pid"_s, u"--as-pid-1"_s, u"--unshare-ipc"_s, u"--unshare-uts"_s,
        u"--unshare-cgroup-try"_s, u"--unshare-net"_s, u"--disable-userns"_s,
        u"--die-with-parent"_s, u"--clearenv"_s, u"--setenv"_s, u"PATH"_s, u"/usr/bin"_s,
        u"--setenv"_s, u"TMPDIR"_s, u"/tmp"_s, u"--chdir"_s, u"/home/u/proj/src"_s};
    EXPECT_EQ(
        sandboxPolicy::bubblewrapOptions(withRepository(goldenSetup(SandboxTier::Bubblewrap))),
        expected);
}

TEST(SandboxPolicyTest, AnOpenNetworkKeepsTheHostsNetworkAndBindsTheResolverBack)
{
    SandboxSetup setup = goldenSetup(SandboxTier::Bubblewrap);
    setup.rootDescriptor = -1;
    const QStringList closed = sandboxPolicy::bubblewrapOptions(setup);
    setup.networkOpen = true;
    const QStringList open = sandboxPolicy::bubblewrapOptions(setup);

    QStringList expected = closed;
    expected.removeOne(u"--unshare-net"_s);
    const QString resolver = u"/run/systemd/resolve/stub-resolv.conf"_s;
    expected.insert(9, resolver);
    expected.insert(9, resolver);
    expected.insert(9, u"--ro-bind"_s);
    EXPECT_EQ(open, expected);
    // Without a held descriptor the folder is bound by its path.
    EXPECT_TRUE(closed.join(u' ').contains(u"--bind /home/u/proj /home/u/proj"_s));
}

TEST(SandboxPolicyTest, NothingInsideAHiddenFolderIsMountedBack)
{
    SandboxSetup setup = goldenSetup(SandboxTier::Bubblewrap);
    setup.folder.gitFolder = u"/home/u/proj/.git"_s;
    setup.folder.readOnly = {u"/home/u/proj/.git/config"_s};
    setup.folder.missingHooks = {u"/home/u/proj/.git/hooks"_s};
    setup.folder.hidden = {{u"/home/u/proj/.git"_s, true}};
    const QString options = sandboxPolicy::bubblewrapOptions(setup).join(u' ');
    EXPECT_TRUE(options.contains(u"--tmpfs /home/u/proj/.git "_s));
    EXPECT_TRUE(options.contains(u"--remount-ro /home/u/proj/.git "_s));
    EXPECT_FALSE(options.contains(u".git/config"_s));
    EXPECT_FALSE(options.contains(u".git/hooks"_s));
    EXPECT_FALSE(options.contains(u"--bind /home/u/proj/.git"_s));
}

TEST(SandboxPolicyTest, TheArgumentsDescriptorCarriesTheOptionsNulTerminated)
{
    const SandboxSetup setup = goldenSetup(SandboxTier::Bubblewrap);
    const QByteArray bytes = sandboxPolicy::bubblewrapArguments(setup);
    EXPECT_TRUE(bytes.endsWith(QByteArray("--chdir\0/home/u/proj/src\0", 25)));
    EXPECT_EQ(bytes.count('\0'), sandboxPolicy::bubblewrapOptions(setup).size());
    EXPECT_EQ(sandboxPolicy::wrapperPrefix(SandboxTier::Bubblewrap, 9),
              (QStringList{u"/usr/bin/bwrap"_s, u"--args"_s, u"9"_s}));
    EXPECT_TRUE(sandboxPolicy::wrapperPrefix(SandboxTier::Landlock, 9).isEmpty());
}

TEST(SandboxPolicyTest, LauncherPolicyPerTier)
{
    const std::vector<std::string> devices{"/dev/null",    "/dev/zero", "/dev/full", "/dev/random",
                                           "/dev/urandom", "/dev/tty",  "/dev/ptmx", "/dev/pts"};
    sandbox::ConfinePolicy bubblewrap;
    bubblewrap.tier = sandbox::ConfineTier::Bubblewrap;
    bubblewrap.readable = {"/"};
    bubblewrap.devices = devices;
    bubblewrap.writable = {"/home/u/proj", "/home/u/.cache/Velmorix/sandbox/ab12/cache"};
    bubblewrap.temporary = {"/tmp", "/var/tmp"};
    EXPECT_EQ(sandboxPolicy::confinePolicy(goldenSetup(SandboxTier::Bubblewrap)), bubblewrap);

    SandboxSetup landlockSetup = goldenSetup(SandboxTier::Landlock);
    landlockSetup.networkOpen = true;
    sandbox::ConfinePolicy landlock;
    landlock.tier = sandbox::ConfineTier::Landlock;
    landlock.networkOpen = true;
    landlock.readable = {"/"};
    // Every protected path, whether it exists now or not, and /dev but for the listed devices.
    landlock.denied = {"/home/u/.ssh", "/home/u/.netrc", "/run/user/1000",
                       "/home/u/.cache/Velmorix", "/dev"};
    landlock.devices = devices;
    landlock.writableDescriptors = {7};
    landlock.writable = {"/home/u/.cache/Velmorix/sandbox/ab12/cache"};
    landlock.temporary = {"/home/u/.cache/Velmorix/sandbox/ab12/tmp"};
    EXPECT_EQ(sandboxPolicy::confinePolicy(landlockSetup), landlock);

    const QByteArray wire = sandboxPolicy::launcherPolicy(landlockSetup);
    EXPECT_EQ(sandbox::ConfinePolicy::parse(
                  std::string_view(wire.constData(), static_cast<size_t>(wire.size()))),
              landlock);
}

TEST(SandboxPolicyTest, RefusesWhatNoTierCanHold)
{
    const SandboxSetup none = goldenSetup(SandboxTier::None);
    EXPECT_THROW(sandboxPolicy::bubblewrapOptions(none), ActionError);
    try {
        sandboxPolicy::launcherPolicy(none);
        ADD_FAILURE() << "a policy without a tier";
    } catch (const ActionError &error) {
        EXPECT_EQ(error, sandboxRefusal::noTier());
        EXPECT_EQ(error.code, ActionError::Code::Unsupported);
    }
    // Landlock can only grant, so a folder with hidden entries has no Landlock policy.
    try {
        sandboxPolicy::launcherPolicy(withRepository(goldenSetup(SandboxTier::Landlock)));
        ADD_FAILURE() << "a Landlock policy over hidden entries";
    } catch (const ActionError &error) {
        EXPECT_EQ(error, sandboxRefusal::hiddenEntries());
    }
}

} // namespace
} // namespace velmorix::local
