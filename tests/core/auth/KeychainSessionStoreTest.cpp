#include "core/auth/KeychainSessionStore.h"

#include "core/net/ServerAddress.h"
#include "core/secrets/KeychainVault.h"
#include "core/secrets/KeychainVaultRegistry.h"
#include "tests/core/secrets/MemoryKeychain.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

const QString kService = u"velmorix.test.sessions"_s;

QDateTime sinceReferenceDate(qint64 milliseconds)
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).addMSecs(milliseconds);
}

AuthSession sampleSession(std::optional<QString> deviceID)
{
    return AuthSession{u"eyJ.a/b"_s,
                       sinceReferenceDate(1'000'500),
                       sinceReferenceDate(-3'600'000),
                       u"refresh-токен"_s,
                       u"sid-1"_s,
                       std::move(deviceID)};
}

class KeychainSessionStoreTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemoryKeychain> memory = std::make_shared<MemoryKeychain>();
    KeychainVaultRegistry vaults{[backend = memory](const QString &) { return backend; }};
    KeychainStore keychain{vaults, kService};
    KeychainSessionStore sessions{keychain, *ServerAddress::parse(u"chat.example.ru")};

    std::optional<QByteArray> storedEntry()
    {
        return runToEnd(keychain.read(sessions.account(), {}));
    }
};

TEST_F(KeychainSessionStoreTest, WritesTheGoldenForm)
{
    EXPECT_EQ(sessions.account(), u"session@https://chat.example.ru"_s);
    runToEnd(sessions.save(sampleSession(u"dev-7"_s)));
    EXPECT_EQ(storedEntry(), QByteArray(R"({"accessToken":"eyJ.a/b","accessTokenExpiresAt":1000.5,)"
                                        R"("accessTokenIssuedAt":-3600,"deviceID":"dev-7",)"
                                        R"("refreshToken":"refresh-токен","sessionID":"sid-1"})"));

    runToEnd(sessions.save(sampleSession(std::nullopt)));
    EXPECT_FALSE(storedEntry()->contains("deviceID"));
}

TEST_F(KeychainSessionStoreTest, SavedSessionsLoadBackEqual)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'757'000'123'457, QTimeZone::utc());
    const AuthSession sessionsToSave[] = {
        sampleSession(std::nullopt),
        sampleSession(u"dev-7"_s),
        AuthSession{u"a"_s, now.addSecs(3600), now, u"r"_s, u"s"_s, std::nullopt},
    };
    for (const AuthSession &session : sessionsToSave) {
        runToEnd(sessions.save(session));
        EXPECT_EQ(runToEnd(sessions.load()), session);
    }
}

TEST_F(KeychainSessionStoreTest, StoredBytesThatDoNotDecodeLoadAsNothingAndStay)
{
    const QByteArray undecodable[] = {
        R"({"accessToken":"a","accessTokenExpiresAt":"2025-01-01T00:00:00Z",)"
        R"("accessTokenIssuedAt":0,"refreshToken":"r","sessionID":"s"})",
        R"({"accessToken":"a","accessTokenExpiresAt":1,"refreshToken":"r","sessionID":"s"})",
        R"({"accessToken":7,"accessTokenExpiresAt":1,"accessTokenIssuedAt":0,)"
        R"("refreshToken":"r","sessionID":"s"})",
        R"({"accessToken":"a","accessTokenExpiresAt":1,"accessTokenIssuedAt":0,)"
        R"("refreshToken":"r","sessionID":"s","deviceID":5})",
        R"(["a"])",
        "not json",
    };
    for (const QByteArray &bytes : undecodable) {
        runToEnd(keychain.write(bytes, sessions.account(), {}));
        EXPECT_EQ(runToEnd(sessions.load()), std::nullopt) << bytes.constData();
        EXPECT_EQ(storedEntry(), bytes);
    }
}

TEST_F(KeychainSessionStoreTest, ANullDeviceIdentifierReadsAsAbsent)
{
    runToEnd(keychain.write(R"({"accessToken":"a","accessTokenExpiresAt":1,)"
                            R"("accessTokenIssuedAt":0,"refreshToken":"r","sessionID":"s",)"
                            R"("deviceID":null})",
                            sessions.account(), {}));
    const auto loaded = runToEnd(sessions.load());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->deviceID, std::nullopt);
    EXPECT_EQ(loaded->accessTokenExpiresAt, sinceReferenceDate(1000));
}

TEST_F(KeychainSessionStoreTest, ServersKeepSeparateSessions)
{
    KeychainSessionStore other(keychain, *ServerAddress::parse(u"https://chat.example.ru:8443"));
    runToEnd(sessions.save(sampleSession(u"one"_s)));
    runToEnd(other.save(sampleSession(u"two"_s)));
    runToEnd(sessions.clear());

    EXPECT_EQ(runToEnd(sessions.load()), std::nullopt);
    EXPECT_EQ(runToEnd(other.load()), sampleSession(u"two"_s));
}

TEST_F(KeychainSessionStoreTest, AnEmptyStoreLoadsNothingAndClearsWithoutFailing)
{
    EXPECT_EQ(runToEnd(sessions.load()), std::nullopt);
    EXPECT_NO_THROW(runToEnd(sessions.clear()));
}

TEST_F(KeychainSessionStoreTest, StoreFailuresPassThroughAndKeepThePreviousSession)
{
    runToEnd(sessions.save(sampleSession(u"one"_s)));
    memory->writeFailures[KeychainVault::combinedAccount.toString()] = KeychainStatus::authFailed;
    try {
        runToEnd(sessions.save(sampleSession(u"two"_s)));
        ADD_FAILURE() << "the save did not fail";
    } catch (const KeychainStore::Failure &failure) {
        EXPECT_EQ(failure.status, KeychainStatus::authFailed);
    }
    EXPECT_EQ(runToEnd(sessions.load()), sampleSession(u"one"_s));
}

} // namespace
} // namespace velmorix
