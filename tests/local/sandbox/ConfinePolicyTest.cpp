#include "local/sandbox/confine/ConfinePolicy.h"

#include "local/sandbox/confine/ConfineFailure.h"
#include "local/sandbox/confine/Landlock.h"

#include <gtest/gtest.h>

#include <string>

namespace velmorix::sandbox {
namespace {

std::string words(std::initializer_list<std::string_view> list)
{
    std::string bytes;
    for (const std::string_view word : list) {
        bytes.append(word);
        bytes.push_back('\0');
    }
    return bytes;
}

TEST(ConfinePolicyTest, TheWireFormIsHeaderThenKeyValuePairs)
{
    ConfinePolicy policy;
    policy.tier = ConfineTier::Landlock;
    policy.readable = {"/"};
    policy.denied = {"/home/u/.ssh", "/dev"};
    policy.devices = {"/dev/null"};
    policy.writable = {"/cache dir"};
    policy.writableDescriptors = {6};
    policy.temporary = {"/t"};
    const std::string expected =
        words({"velmorix-confine 1", "tier", "landlock", "network", "closed", "read", "/", "deny",
               "/home/u/.ssh", "deny", "/dev", "device", "/dev/null", "write", "/cache dir",
               "write-fd", "6", "temp", "/t"});
    EXPECT_EQ(policy.serialize(), expected);
    EXPECT_EQ(ConfinePolicy::parse(expected), policy);
}

TEST(ConfinePolicyTest, AnythingNotFullyUnderstoodIsRefused)
{
    const struct
    {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another header", words({"velmorix-confine 2", "tier", "landlock", "network", "open"})},
        {"no tier", words({"velmorix-confine 1", "network", "open"})},
        {"no network", words({"velmorix-confine 1", "tier", "landlock"})},
        {"two tiers", words({"velmorix-confine 1", "tier", "landlock", "tier", "bubblewrap",
                             "network", "open"})},
        {"unknown tier", words({"velmorix-confine 1", "tier", "none", "network", "open"})},
        {"unknown key",
         words({"velmorix-confine 1", "tier", "landlock", "network", "open", "allow-all", "yes"})},
        {"relative path",
         words({"velmorix-confine 1", "tier", "landlock", "network", "open", "write", "proj"})},
        {"descriptor not a number",
         words({"velmorix-confine 1", "tier", "landlock", "network", "open", "write-fd", "6x"})},
        {"key without value", words({"velmorix-confine 1", "tier", "landlock", "network"})},
        {"unterminated", words({"velmorix-confine 1", "tier", "landlock", "network"}) + "open"},
    };
    for (const auto &[what, bytes] : cases)
        EXPECT_THROW(ConfinePolicy::parse(bytes), ConfineFailure) << what;
}

TEST(ConfinePolicyTest, EachLandlockAbiHandlesTheRightsItKnows)
{
    EXPECT_EQ(landlock::filesystemRights(0), 0U);
    EXPECT_EQ(landlock::filesystemRights(1), (1ULL << 13) - 1);
    EXPECT_EQ(landlock::filesystemRights(2), (1ULL << 14) - 1);
    EXPECT_EQ(landlock::filesystemRights(4), (1ULL << 15) - 1);
    EXPECT_EQ(landlock::filesystemRights(6), (1ULL << 16) - 1);
}

} // namespace
} // namespace velmorix::sandbox
