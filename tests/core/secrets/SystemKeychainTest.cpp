#include "core/secrets/SystemKeychain.h"

#include "core/secrets/KeychainStore.h"
#include "core/secrets/KeychainVaultRegistry.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QRandomGenerator>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

// Only ever against the private Secret Service that with-secret-service.sh starts.
class SystemKeychainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("VELMORIX_PRIVATE_SECRET_SERVICE") != "1"_L1)
            GTEST_SKIP() << "runs only through tests/core/with-secret-service.sh";
    }

    std::shared_ptr<SystemKeychain> keychain = std::make_shared<SystemKeychain>();
    const QString service =
        u"velmorix.test."_s + QString::number(QRandomGenerator::global()->generate64(), 16);

    KeychainReadResult read(const QString &account)
    {
        return runToEnd(keychain->read(service, account, {}));
    }
    std::int32_t write(const QByteArray &bytes, const QString &account)
    {
        return runToEnd(keychain->write(bytes, service, account, {}));
    }
};

TEST_F(SystemKeychainTest, WritesReadsReplacesAndDeletesItems)
{
    const QByteArray binary("\x00\x01\xff{\"a\":1}\n", 11);
    EXPECT_EQ(read(u"secrets"_s).status, KeychainStatus::itemNotFound);
    ASSERT_EQ(write(binary, u"secrets"_s), KeychainStatus::success);
    EXPECT_EQ(read(u"secrets"_s), (KeychainReadResult{KeychainStatus::success, binary}));
    EXPECT_EQ(read(u"other"_s).status, KeychainStatus::itemNotFound);

    ASSERT_EQ(write("second", u"secrets"_s), KeychainStatus::success);
    EXPECT_EQ(read(u"secrets"_s), (KeychainReadResult{KeychainStatus::success, "second"}));

    EXPECT_EQ(runToEnd(keychain->remove(service, u"secrets"_s, {})), KeychainStatus::success);
    EXPECT_EQ(read(u"secrets"_s).status, KeychainStatus::itemNotFound);
}

TEST_F(SystemKeychainTest, ServesTheVaultAcrossProcesses)
{
    {
        KeychainVaultRegistry vaults([this](const QString &) { return keychain; });
        const KeychainStore store(vaults, service);
        runToEnd(store.write("key", u"device-key"_s, {}));
        runToEnd(store.write("session", u"session@https://chat.example.ru"_s, {}));
    }
    KeychainVaultRegistry later([](const QString &) { return std::make_shared<SystemKeychain>(); });
    const KeychainStore store(later, service);
    EXPECT_EQ(runToEnd(store.read(u"device-key"_s, {})), "key");
    EXPECT_EQ(runToEnd(store.read(u"session@https://chat.example.ru"_s, {})), "session");
}

// Run in a session of its own: the login keyring stays locked afterwards.
TEST_F(SystemKeychainTest, LockedItemIsNeverTakenForAbsent)
{
    KeychainVaultRegistry vaults([this](const QString &) { return keychain; });
    runToEnd(KeychainStore(vaults, service).write("key", u"device-key"_s, {}));

    QDBusMessage lock =
        QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_s, u"/org/freedesktop/secrets"_s,
                                       u"org.freedesktop.Secret.Service"_s, u"Lock"_s);
    lock << QVariant::fromValue(
        QList<QDBusObjectPath>{QDBusObjectPath(u"/org/freedesktop/secrets/collection/login"_s)});
    const QDBusMessage locked = QDBusConnection::sessionBus().call(lock);
    ASSERT_EQ(locked.type(), QDBusMessage::ReplyMessage) << locked.errorMessage().toStdString();

    EXPECT_EQ(read(u"secrets"_s).status, KeychainStatus::authFailed);
    KeychainVaultRegistry later([this](const QString &) { return keychain; });
    const KeychainStore store(later, service);
    try {
        runToEnd(store.write("session", u"session@x"_s, {}));
        ADD_FAILURE() << "a write went ahead without the stored entries";
    } catch (const KeychainStore::Failure &failure) {
        EXPECT_EQ(failure.status, KeychainStatus::authFailed);
    }
}

} // namespace
} // namespace velmorix
