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

    // A filter built beforehand travels as hexadecimal with the Landlock ABI it was built for.
    policy.filter = std::string("\x00\x01\xfe\xff", 4);
    policy.filterAbi = 6;
    EXPECT_EQ(policy.serialize(), expected + words({"filter", "0001feff", "filter-abi", "6"}));
    EXPECT_EQ(ConfinePolicy::parse(policy.serialize()), policy);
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
        {"filter without its ABI",
         words({"velmorix-confine 1", "tier", "landlock", "network", "open", "filter", "00"})},
        {"ABI without a filter",
         words({"velmorix-confine 1", "tier", "landlock", "network", "open", "filter-abi", "6"})},
        {"filter not hexadecimal", words({"velmorix-confine 1", "tier", "landlock", "network",
                                          "open", "filter", "0g", "filter-abi", "6"})},
        {"filter of half a byte", words({"velmorix-confine 1", "tier", "landlock", "network",
                                         "open", "filter", "001", "filter-abi", "6"})},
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
