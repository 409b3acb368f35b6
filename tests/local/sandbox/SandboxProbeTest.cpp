#include "local/sandbox/SandboxProbe.h"

#include "tests/local/sandbox/SandboxRig.h"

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

} // namespace
} // namespace velmorix::local
