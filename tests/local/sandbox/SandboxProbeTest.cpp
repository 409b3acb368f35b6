#include "local/sandbox/SandboxProbe.h"

#include "local/support/ActionError.h"
#include "tests/local/sandbox/SandboxRig.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

TEST(SandboxProbeTest, GivesTheTierTheWrapperLeavesThisMachine)
{
    const QString mode = SandboxRig::forcedMode();
    const SandboxTier tier = SandboxRig::machineTier();
    if (mode == u"userns,landlock"_s) {
        EXPECT_EQ(tier, SandboxTier::None);
        return;
    }
    // Without user namespaces bubblewrap can never work, whatever else this machine has.
    if (mode == u"userns"_s) {
        EXPECT_NE(tier, SandboxTier::Bubblewrap);
        return;
    }
    if (tier != SandboxTier::Bubblewrap)
        GTEST_SKIP() << "bubblewrap does not work here (got " << sandboxTierName(tier).toStdString()
                     << "): no user namespaces or no trusted /usr/bin/bwrap";
    EXPECT_EQ(tier, SandboxTier::Bubblewrap);
}

TEST(SandboxProbeTest, ALauncherThatCannotConfineGivesNoTier)
{
    // /bin/false stands for a launcher whose every confinement step fails.
    EXPECT_EQ(SandboxProbe(u"/bin/false"_s).probe(), SandboxTier::None);
}

TEST(SandboxProbeTest, TrustsOnlyRootOwnedProgramsNobodyElseCanWrite)
{
    EXPECT_TRUE(SandboxProbe::isTrustedProgram(u"/bin/sh"_s));
    EXPECT_FALSE(SandboxProbe::isTrustedProgram(u"/nonexistent/bwrap"_s));
    // A folder is no program.
    EXPECT_FALSE(SandboxProbe::isTrustedProgram(u"/usr/bin"_s));
    SandboxRig rig;
    ASSERT_TRUE(rig.isValid());
    const QString own = rig.path(u"bwrap"_s);
    SandboxRig::writeFile(own, "#!/bin/sh\n");
    // Owned by whoever runs the tests: root only in a run without the wrapper.
    if (::geteuid() != 0) {
        EXPECT_FALSE(SandboxProbe::isTrustedProgram(own));
    }
}

TEST(HostSandboxTest, ALauncherThatFailsARunMakesTheNextCallProbeAgain)
{
    SandboxRig rig;
    ASSERT_TRUE(rig.isValid());
    // The built launcher while the flag file exists; afterwards one that fails every start with
    // its reason on the runner's status descriptor.
    const QString flag = rig.path(u"launcher-works"_s);
    const QString launcher = rig.path(u"launcher.sh"_s);
    SandboxRig::writeFile(flag, "");
    SandboxRig::writeFile(launcher, "#!/bin/sh\n[ -e '" + QFile::encodeName(flag) +
                                        "' ] && exec '" VELMORIX_SANDBOX_LAUNCHER "' \"$@\"\n"
                                        "echo 'launcher gone' >&3 2>/dev/null\nexit 125\n");
    ASSERT_TRUE(QFile::setPermissions(launcher, QFile::ReadOwner | QFile::ExeOwner));
    rig.setLauncher(launcher);
    const SandboxTier tier = rig.runnerTier();
    if (tier == SandboxTier::None)
        GTEST_SKIP() << "no confined tier in this run";

    ASSERT_TRUE(QFile::remove(flag));
    // Kept until a run fails in it.
    EXPECT_EQ(rig.runnerTier(), tier);
    try {
        rig.runThroughRunner(u"echo ran"_s);
        ADD_FAILURE() << "the run did not fail";
    } catch (const ActionError &error) {
        EXPECT_EQ(error.message, u"Не удалось запустить команду: launcher gone."_s);
    }
    EXPECT_EQ(rig.runnerTier(), SandboxTier::None);
}

} // namespace
} // namespace velmorix::local
