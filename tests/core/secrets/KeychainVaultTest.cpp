#include "core/secrets/KeychainVault.h"

#include "core/async/CancellationError.h"
#include "core/auth/DeviceKey.h"
#include "core/auth/KeychainSessionStore.h"
#include "core/net/ServerAddress.h"
#include "core/secrets/KeychainStore.h"
#include "core/secrets/KeychainVaultRegistry.h"
#include "tests/core/secrets/MemoryKeychain.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

const QString kService = u"velmorix.test.vault"_s;
const QString kCombined = KeychainVault::combinedAccount.toString();

class KeychainVaultTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemoryKeychain> memory = std::make_shared<MemoryKeychain>();
    KeychainVaultRegistry vaults{[backend = memory](const QString &) { return backend; }};
    KeychainStore store{vaults, kService};

    std::optional<QByteArray> combined() const { return memory->item(kService, kCombined); }
    void putCombined(QByteArray bytes) { memory->items[{kService, kCombined}] = std::move(bytes); }

    // A store of a new process over the same keychain.
    KeychainStore reopened()
    {
        m_later.push_back(std::make_unique<KeychainVaultRegistry>(
            [backend = memory](const QString &) { return backend; }));
        return KeychainStore(*m_later.back(), kService);
    }

    static std::int32_t statusOf(const std::function<void()> &operation)
    {
        try {
            operation();
        } catch (const KeychainStore::Failure &failure) {
            return failure.status;
        }
        return KeychainStatus::success;
    }

private:
    std::vector<std::unique_ptr<KeychainVaultRegistry>> m_later;
};

TEST_F(KeychainVaultTest, StoresOfOneServiceShareOneVault)
{
    const KeychainStore other(vaults, kService);
    runToEnd(store.write("secret", u"a"_s, {}));
    memory->calls.clear();

    EXPECT_EQ(runToEnd(other.read(u"a"_s, {})), "secret");
    EXPECT_TRUE(memory->calls.isEmpty());
}

TEST_F(KeychainVaultTest, AFreshStoreReadsNothingAndTheFirstWriteMakesTheCombinedItem)
{
    EXPECT_EQ(runToEnd(store.read(u"device-key"_s, {})), std::nullopt);
    runToEnd(store.write("\x01\x02\xff", u"device-key"_s, {}));
    EXPECT_EQ(combined(), R"({"device-key":"AQL\/"})");
    EXPECT_EQ(runToEnd(reopened().read(u"device-key"_s, {})), "\x01\x02\xff");
}

TEST_F(KeychainVaultTest, WritesMembersSortedWithSlashesEscaped)
{
    runToEnd(store.write("3", u"session@https://b.example"_s, {}));
    runToEnd(store.write("1", u"device-key"_s, {}));
    runToEnd(store.write("2", u"session@https://a.example"_s, {}));
    EXPECT_EQ(combined(), R"({"device-key":"MQ==","session@https:\/\/a.example":"Mg==",)"
                          R"("session@https:\/\/b.example":"Mw=="})");
    EXPECT_EQ(runToEnd(reopened().read(u"session@https://a.example"_s, {})), "2");
}

TEST_F(KeychainVaultTest, AnEntryInAnItemOfItsOwnMovesIntoTheCombinedItem)
{
    memory->items[{kService, u"device-key"_s}] = "old";
    EXPECT_EQ(runToEnd(store.read(u"device-key"_s, {})), "old");
    EXPECT_EQ(combined(), R"({"device-key":"b2xk"})");
    EXPECT_EQ(memory->item(kService, u"device-key"_s), std::nullopt);

    memory->calls.clear();
    EXPECT_EQ(runToEnd(store.read(u"device-key"_s, {})), "old");
    EXPECT_TRUE(memory->calls.isEmpty());
}

TEST_F(KeychainVaultTest, ContentThatIsNoObjectIsSetAsideBeforeItIsReplaced)
{
    const QByteArray unreadable[] = {"[1,2]", "not json", "\"text\""};
    for (const QByteArray &content : unreadable) {
        memory->items.clear();
        putCombined(content);
        const KeychainStore fresh = reopened();
        EXPECT_EQ(runToEnd(fresh.read(u"device-key"_s, {})), std::nullopt);
        runToEnd(fresh.write("k", u"device-key"_s, {}));

        EXPECT_EQ(combined(), R"({"device-key":"aw=="})");
        EXPECT_EQ(memory->item(kService, KeychainVault::setAsideAccount.toString()), content);
    }
}

TEST_F(KeychainVaultTest, MembersThatAreNoEntrySurviveWrites)
{
    putCombined(R"({"device-key":"aw==","future":{"v":2},"number":5,"odd":"not base64!"})");
    const KeychainStore fresh = reopened();
    EXPECT_EQ(runToEnd(fresh.read(u"device-key"_s, {})), "k");
    EXPECT_EQ(runToEnd(fresh.read(u"number"_s, {})), std::nullopt);

    runToEnd(fresh.write("s", u"session@x"_s, {}));
    EXPECT_EQ(combined(), R"({"device-key":"aw==","future":{"v":2},"number":5,)"
                          R"("odd":"not base64!","session@x":"cw=="})");

    runToEnd(fresh.write("n", u"number"_s, {}));
    runToEnd(fresh.remove(u"odd"_s, {}));
    EXPECT_EQ(combined(), R"({"device-key":"aw==","future":{"v":2},"number":"bg==",)"
                          R"("session@x":"cw=="})");
}

TEST_F(KeychainVaultTest, DeletingAnAbsentEntrySucceedsAndWritesNothing)
{
    runToEnd(store.write("k", u"device-key"_s, {}));
    memory->calls.clear();
    runToEnd(store.remove(u"session@x"_s, {}));
    EXPECT_EQ(memory->calls, QStringList{u"remove session@x"_s});

    runToEnd(store.remove(u"device-key"_s, {}));
    EXPECT_EQ(combined(), "{}");
}

TEST_F(KeychainVaultTest, AFailedWriteKeepsThePreviousValue)
{
    runToEnd(store.write("first", u"a"_s, {}));
    memory->writeFailures[kCombined] = KeychainStatus::ioError;
    EXPECT_EQ(statusOf([&] { runToEnd(store.write("second", u"a"_s, {})); }),
              KeychainStatus::ioError);
    EXPECT_EQ(runToEnd(store.read(u"a"_s, {})), "first");
    EXPECT_EQ(runToEnd(reopened().read(u"a"_s, {})), "first");
}

TEST_F(KeychainVaultTest, ARefusedOrFailedLoadFailsAndLeavesTheItemAlone)
{
    for (const std::int32_t status : {KeychainStatus::authFailed, KeychainStatus::userCanceled,
                                      KeychainStatus::ioError, KeychainStatus::notAvailable}) {
        putCombined(R"({"device-key":"aw=="})");
        memory->readFailures[kCombined] = status;
        const KeychainStore fresh = reopened();
        EXPECT_EQ(statusOf([&] { runToEnd(fresh.read(u"device-key"_s, {})); }), status);
        EXPECT_EQ(statusOf([&] { runToEnd(fresh.write("s", u"session@x"_s, {})); }), status);
        EXPECT_EQ(statusOf([&] { runToEnd(fresh.remove(u"device-key"_s, {})); }), status);
        EXPECT_EQ(combined(), R"({"device-key":"aw=="})");

        // Nothing was remembered: once access is given, the entries are all there.
        memory->readFailures.clear();
        EXPECT_EQ(runToEnd(fresh.read(u"device-key"_s, {})), "k");
    }
}

TEST_F(KeychainVaultTest, TheVaultNeverTakesItsOwnItemsForEntries)
{
    runToEnd(store.write("k", u"device-key"_s, {}));
    EXPECT_EQ(runToEnd(store.read(kCombined, {})), std::nullopt);
    runToEnd(store.write("x", kCombined, {}));
    runToEnd(store.remove(kCombined, {}));
    EXPECT_EQ(runToEnd(reopened().read(u"device-key"_s, {})), "k");
}

TEST_F(KeychainVaultTest, AnOperationGivesUpWhileTheKeychainWaitsOnTheUser)
{
    runToEnd(store.write("k", u"device-key"_s, {}));
    // The keychain holds every call, as it does while an unlock prompt is open.
    memory->holds = true;
    std::stop_source stop;
    auto waiting = store.write("new", u"device-key"_s, stop.get_token());
    ASSERT_TRUE(runEventsUntil([this] { return memory->calls.last() == u"write secrets"; }));
    stop.request_stop();
    EXPECT_THROW(runToEnd(std::move(waiting)), CancellationError);

    // The lock is free again and the copy in memory unchanged.
    memory->release();
    EXPECT_EQ(runToEnd(store.read(u"device-key"_s, {})), "k");
}

TEST_F(KeychainVaultTest, AnOperationQueuedBehindAnotherGivesUpWithoutDisturbingIt)
{
    memory->holds = true;
    auto first = store.write("1", u"a"_s, {});
    std::stop_source stop;
    auto second = store.write("2", u"b"_s, stop.get_token());
    auto third = store.write("3", u"c"_s, {});
    stop.request_stop();
    EXPECT_THROW(runToEnd(std::move(second)), CancellationError);

    memory->release();
    runToEnd(std::move(first));
    runToEnd(std::move(third));
    EXPECT_EQ(runToEnd(reopened().read(u"a"_s, {})), "1");
    EXPECT_EQ(runToEnd(reopened().read(u"b"_s, {})), std::nullopt);
    EXPECT_EQ(runToEnd(reopened().read(u"c"_s, {})), "3");
}

TEST_F(KeychainVaultTest, ASessionSaveAndAKeyCreationThatInterleaveBothSurvive)
{
    memory->yields = true;
    const AuthSession session{u"access"_s,
                              QDateTime::fromSecsSinceEpoch(1'800'000'000, QTimeZone::utc()),
                              QDateTime::fromSecsSinceEpoch(1'799'990'000, QTimeZone::utc()),
                              u"refresh"_s,
                              u"sid"_s,
                              std::nullopt};
    KeychainSessionStore sessions(store, *ServerAddress::parse(u"chat.example.ru"));

    auto save = sessions.save(session);
    auto create = DeviceKey::loadOrCreate(store, DeviceKey::account.toString());
    auto save2 =
        KeychainSessionStore(store, *ServerAddress::parse(u"other.example.ru")).save(session);
    runToEnd(std::move(save2));
    const DeviceKey key = runToEnd(std::move(create));
    runToEnd(std::move(save));

    const KeychainStore later = reopened();
    EXPECT_EQ(
        runToEnd(KeychainSessionStore(later, *ServerAddress::parse(u"chat.example.ru")).load()),
        session);
    EXPECT_EQ(
        runToEnd(KeychainSessionStore(later, *ServerAddress::parse(u"other.example.ru")).load()),
        session);
    EXPECT_EQ(runToEnd(DeviceKey::loadOrCreate(later, DeviceKey::account.toString()))
                  .publicKeyBase64URL(),
              key.publicKeyBase64URL());
}

} // namespace
} // namespace velmorix
