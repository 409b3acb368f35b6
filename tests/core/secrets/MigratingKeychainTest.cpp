#include "core/secrets/MigratingKeychain.h"

#include "core/secrets/KeychainBackendChoice.h"
#include "core/secrets/KeychainStore.h"
#include "core/secrets/KeychainVault.h"
#include "core/secrets/KeychainVaultRegistry.h"
#include "core/secrets/SealedFileKeychain.h"
#include "core/secrets/SystemKeychain.h"
#include "tests/core/secrets/MemoryKeychain.h"
#include "tests/core/secrets/TestSealKeyProvider.h"
#include "tests/support/CoroutineTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

const QString kService = u"velmorix.test.migrating"_s;
const QString kAccount = u"secrets"_s;

class MigratingKeychainTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemoryKeychain> primary = std::make_shared<MemoryKeychain>();
    std::shared_ptr<MemoryKeychain> earlier = std::make_shared<MemoryKeychain>();
    MigratingKeychain pair{primary, earlier};

    KeychainReadResult read() { return runToEnd(pair.read(kService, kAccount, {})); }
};

TEST_F(MigratingKeychainTest, AnItemInThePrimaryNeverTouchesTheEarlierStore)
{
    primary->items[{kService, kAccount}] = "new";
    EXPECT_EQ(read(), (KeychainReadResult{KeychainStatus::success, "new"}));
    EXPECT_TRUE(earlier->calls.isEmpty());
}

TEST_F(MigratingKeychainTest, AnItemOnlyInTheEarlierStoreMovesOver)
{
    earlier->items[{kService, kAccount}] = "old";
    EXPECT_EQ(read(), (KeychainReadResult{KeychainStatus::success, "old"}));
    EXPECT_EQ(primary->item(kService, kAccount), "old");
    EXPECT_EQ(earlier->item(kService, kAccount), std::nullopt);
}

TEST_F(MigratingKeychainTest, ACopyThePrimaryRefusesStaysInTheEarlierStore)
{
    earlier->items[{kService, kAccount}] = "old";
    primary->writeFailures[kAccount] = KeychainStatus::ioError;
    EXPECT_EQ(read(), (KeychainReadResult{KeychainStatus::success, "old"}));
    EXPECT_EQ(earlier->item(kService, kAccount), "old");
}

TEST_F(MigratingKeychainTest, ARefusedEarlierItemReadsAsMissingAndIsNeverRemovedByAWrite)
{
    for (const std::int32_t refusal : {KeychainStatus::userCanceled, KeychainStatus::authFailed}) {
        earlier->items[{kService, kAccount}] = "old";
        earlier->readFailures[kAccount] = refusal;
        EXPECT_EQ(read(), (KeychainReadResult{KeychainStatus::itemNotFound, std::nullopt}));
        EXPECT_EQ(runToEnd(pair.write("new", kService, kAccount, {})), KeychainStatus::success);
        EXPECT_EQ(earlier->item(kService, kAccount), "old");
        primary->items.clear();
    }
}

TEST_F(MigratingKeychainTest, AVaultOverARefusingEarlierStoreKeepsItsEntries)
{
    earlier->items[{kService, kAccount}] = R"({"device-key":"aw=="})";
    earlier->readFailures[kAccount] = KeychainStatus::userCanceled;
    auto backend = std::make_shared<MigratingKeychain>(primary, earlier);
    KeychainVaultRegistry vaults([backend](const QString &) { return backend; });
    const KeychainStore store(vaults, kService);

    EXPECT_EQ(runToEnd(store.read(u"device-key"_s, {})), std::nullopt);
    runToEnd(store.write("s", u"session@x"_s, {}));
    EXPECT_EQ(earlier->item(kService, kAccount), R"({"device-key":"aw=="})");
}

TEST_F(MigratingKeychainTest, OtherEarlierFailuresPassThrough)
{
    earlier->readFailures[kAccount] = KeychainStatus::ioError;
    EXPECT_EQ(read(), (KeychainReadResult{KeychainStatus::ioError, std::nullopt}));
}

TEST_F(MigratingKeychainTest, AWriteClearsTheEarlierCopy)
{
    earlier->items[{kService, kAccount}] = "old";
    EXPECT_EQ(runToEnd(pair.write("new", kService, kAccount, {})), KeychainStatus::success);
    EXPECT_EQ(earlier->item(kService, kAccount), std::nullopt);
    EXPECT_EQ(primary->item(kService, kAccount), "new");

    primary->writeFailures[kAccount] = KeychainStatus::authFailed;
    earlier->items[{kService, kAccount}] = "old";
    EXPECT_EQ(runToEnd(pair.write("newer", kService, kAccount, {})), KeychainStatus::authFailed);
    EXPECT_EQ(earlier->item(kService, kAccount), "old");
}

TEST_F(MigratingKeychainTest, DeletingFromNeitherGivesThePrimarysStatus)
{
    EXPECT_EQ(runToEnd(pair.remove(kService, kAccount, {})), KeychainStatus::itemNotFound);
    earlier->items[{kService, kAccount}] = "old";
    EXPECT_EQ(runToEnd(pair.remove(kService, kAccount, {})), KeychainStatus::success);
    EXPECT_EQ(earlier->calls.last(), u"remove secrets"_s);
    EXPECT_EQ(primary->calls.last(), u"remove secrets"_s);
}

TEST(KeychainBackendChoiceTest, PicksTheBackendOfANewVault)
{
    const auto keys = std::make_shared<TestSealKeyProvider>();
    const auto isSystem = [](const std::shared_ptr<KeychainBackend> &backend) {
        return dynamic_cast<SystemKeychain *>(backend.get()) != nullptr;
    };
    const auto isSealed = [](const std::shared_ptr<KeychainBackend> &backend) {
        return dynamic_cast<SealedFileKeychain *>(backend.get()) != nullptr;
    };

    EXPECT_TRUE(isSystem(makeKeychainBackend(kService)));
    EXPECT_TRUE(isSystem(makeKeychainBackend(kService, std::nullopt, keys, false)));
    EXPECT_TRUE(isSystem(makeKeychainBackend(kService, u"/tmp/s"_s, nullptr, true)));

    const auto unsignedBuild = std::dynamic_pointer_cast<MigratingKeychain>(
        makeKeychainBackend(kService, u"/tmp/s"_s, keys, false));
    ASSERT_NE(unsignedBuild, nullptr);
    EXPECT_TRUE(isSealed(unsignedBuild->primary()));
    EXPECT_TRUE(isSystem(unsignedBuild->earlier()));

    const auto teamBuild = std::dynamic_pointer_cast<MigratingKeychain>(
        makeKeychainBackend(kService, u"/tmp/s"_s, keys, true));
    ASSERT_NE(teamBuild, nullptr);
    EXPECT_TRUE(isSystem(teamBuild->primary()));
    EXPECT_TRUE(isSealed(teamBuild->earlier()));
}

} // namespace
} // namespace velmorix
