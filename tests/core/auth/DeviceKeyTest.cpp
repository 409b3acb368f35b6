#include "core/auth/DeviceKey.h"

#include "core/crypto/Base64URL.h"
#include "core/crypto/ES256.h"
#include "core/secrets/KeychainVault.h"
#include "core/secrets/KeychainVaultRegistry.h"
#include "tests/core/secrets/MemoryKeychain.h"
#include "tests/support/CoroutineTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

const QString kService = u"velmorix.test.devicekey"_s;
const QString kAccount = DeviceKey::account.toString();

// RFC 6979, A.2.5: P-256 with SHA-256.
const QByteArray kScalar =
    QByteArray::fromHex("C9AFA9D845BA75166B5C215767B1D6934E50C3DB36E89B127B8A622B120F6721");
const QByteArray kPublicKey =
    QByteArray::fromHex("04"
                        "60FED4BA255A9D31C961EB74C6356D68C049B8923B61FA6CE669622E60F29FB6"
                        "7903FE1008B8BC99A41AE9E95628BC64F2F1B20C2D7E9F5177A3C294D4462299");
const QByteArray kSampleSignature =
    QByteArray::fromHex("EFD48B2AACB6A8FD1140DD9CD45E81D69D2C877B56AAF991C34D0EA84EAF3716"
                        "F7CB1C942D657C41D436C7A1B6E29F65F3E900DBB9AFF4064DC4AB2F843ACDA8");
const QByteArray kTestSignature =
    QByteArray::fromHex("F1ABB023518351CD71D881567B1EA663ED3EFCF6C5132B354F28D3B0B7D38367"
                        "019F4113742A2B14BD25926B49C649155F267E60D3814B4C0CC84250E46F0083");

QByteArray storedAs(char kind, QByteArrayView rest)
{
    QByteArray bytes(1, kind);
    bytes.append(rest);
    return bytes;
}

struct Keychain
{
    std::shared_ptr<MemoryKeychain> memory = std::make_shared<MemoryKeychain>();
    KeychainVaultRegistry vaults{[backend = memory](const QString &) { return backend; }};
    KeychainStore store{vaults, kService};

    std::optional<QByteArray> stored() const
    {
        const auto combined = memory->item(kService, KeychainVault::combinedAccount.toString());
        if (!combined)
            return std::nullopt;
        KeychainVaultRegistry fresh([backend = memory](const QString &) { return backend; });
        return runToEnd(KeychainStore(fresh, kService).read(kAccount, {}));
    }
};

TEST(DeviceKeyTest, AThousandKeysRoundTripThroughStorageAndSign)
{
    int shortScalars = 0;
    for (int i = 0; i < 1000; ++i) {
        Keychain keychain;
        const DeviceKey made = runToEnd(DeviceKey::loadOrCreate(keychain.store, kAccount));
        const auto stored = keychain.stored();
        ASSERT_TRUE(stored.has_value());
        ASSERT_EQ(stored->size(), 33);
        ASSERT_EQ(stored->at(0), 'S');
        shortScalars += stored->at(1) == '\0' ? 1 : 0;

        // Read back by a vault that never saw the key being made.
        KeychainVaultRegistry fresh(
            [backend = keychain.memory](const QString &) { return backend; });
        const DeviceKey loaded =
            runToEnd(DeviceKey::loadOrCreate(KeychainStore(fresh, kService), kAccount));
        ASSERT_EQ(loaded.publicKeyBase64URL(), made.publicKeyBase64URL());

        const QByteArray message = "refresh " + QByteArray::number(i);
        const QString signature = loaded.sign(message);
        ASSERT_TRUE(ES256::verify(signature, message, made.publicKeyBase64URL())) << i;
        QByteArray altered = message;
        altered[0] = 'R';
        ASSERT_FALSE(ES256::verify(signature, altered, made.publicKeyBase64URL())) << i;
    }
    // About four in a thousand; what matters is that none of them broke above.
    RecordProperty("shortScalars", shortScalars);
}

TEST(DeviceKeyTest, AKnownScalarGivesTheKnownPublicKeyAndVerifiesKnownSignatures)
{
    const auto key = DeviceKey::fromStoredForm(storedAs('S', kScalar));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->publicKeyBase64URL(), base64URLEncodedString(kPublicKey));
    EXPECT_EQ(key->storedForm(), storedAs('S', kScalar));

    const QString publicKey = base64URLEncodedString(kPublicKey);
    EXPECT_TRUE(ES256::verify(base64URLEncodedString(kSampleSignature), "sample", publicKey));
    EXPECT_TRUE(ES256::verify(base64URLEncodedString(kTestSignature), "test", publicKey));
    EXPECT_FALSE(ES256::verify(base64URLEncodedString(kSampleSignature), "test", publicKey));

    // Our own signatures of the same message verify too (ECDSA signatures are randomised).
    EXPECT_TRUE(ES256::verify(key->sign(u"sample"_s), "sample", publicKey));
}

TEST(DeviceKeyTest, AShortScalarIsStoredLeftPadded)
{
    QByteArray scalar(32, '\0');
    scalar[31] = 1; // the generator itself
    const auto key = DeviceKey::fromStoredForm(storedAs('S', scalar));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->storedForm(), storedAs('S', scalar));
    EXPECT_TRUE(ES256::verify(key->sign(QByteArray("x")), "x", key->publicKeyBase64URL()));
}

TEST(DeviceKeyTest, TheFirstLoadStoresASoftwareKeyInItsTravellingForms)
{
    Keychain keychain;
    const DeviceKey key = runToEnd(DeviceKey::loadOrCreate(keychain.store, kAccount));
    EXPECT_FALSE(key.isHardwareBacked());

    const QString publicKey = key.publicKeyBase64URL();
    EXPECT_EQ(publicKey.size(), 87);
    EXPECT_TRUE(publicKey.startsWith(u'B'));
    const QString signature = key.sign(u"привет"_s);
    EXPECT_EQ(signature.size(), 86);
    for (const QString &text : {publicKey, signature}) {
        EXPECT_FALSE(text.contains(u'+') || text.contains(u'/') || text.contains(u'='));
    }
    EXPECT_TRUE(ES256::verify(signature, u"привет"_s.toUtf8(), publicKey));

    const DeviceKey again = runToEnd(DeviceKey::loadOrCreate(keychain.store, kAccount));
    EXPECT_EQ(again.publicKeyBase64URL(), publicKey);
}

TEST(DeviceKeyTest, StoredBytesThatAreNoKeyFailAndStayStored)
{
    const QByteArray order =
        QByteArray::fromHex("FFFFFFFF00000000FFFFFFFFFFFFFFFFBCE6FAADA7179E84F3B9CAC2FC632551");
    const QByteArray cases[] = {
        QByteArray(),
        storedAs('X', kScalar),
        storedAs('E', kScalar),
        storedAs('S', kScalar.first(31)),
        storedAs('S', QByteArray(kScalar).append('\x01')),
        storedAs('S', QByteArray(32, '\0')),
        storedAs('S', order),
    };
    for (const QByteArray &bytes : cases) {
        Keychain keychain;
        runToEnd(keychain.store.write(bytes, kAccount, {}));
        try {
            runToEnd(DeviceKey::loadOrCreate(keychain.store, kAccount));
            ADD_FAILURE() << "loaded " << bytes.toHex().constData();
        } catch (const DeviceKey::Failure &failure) {
            EXPECT_EQ(failure.kind, DeviceKey::Failure::Case::CorruptedKey);
        }
        EXPECT_EQ(keychain.stored(), bytes) << bytes.toHex().constData();
    }
}

TEST(DeviceKeyTest, TwoFirstLoadsAtOnceGiveOneKey)
{
    Keychain keychain;
    keychain.memory->yields = true;
    auto first = DeviceKey::loadOrCreate(keychain.store, kAccount);
    auto second = DeviceKey::loadOrCreate(keychain.store, kAccount);
    const DeviceKey a = runToEnd(std::move(first));
    const DeviceKey b = runToEnd(std::move(second));

    EXPECT_EQ(a.publicKeyBase64URL(), b.publicKeyBase64URL());
    EXPECT_EQ(keychain.memory->calls.count(u"write secrets"_s), 1);
}

TEST(DeviceKeyTest, AFailedStoreDropsTheNewKey)
{
    Keychain keychain;
    keychain.memory->writeFailures[u"secrets"_s] = KeychainStatus::authFailed;
    try {
        runToEnd(DeviceKey::loadOrCreate(keychain.store, kAccount));
        ADD_FAILURE() << "a key was returned without being stored";
    } catch (const KeychainStore::Failure &failure) {
        EXPECT_EQ(failure.status, KeychainStatus::authFailed);
    }
    keychain.memory->writeFailures.clear();
    EXPECT_EQ(keychain.stored(), std::nullopt);
}

TEST(ES256Test, AcceptsFillAndRefusesMalformedInput)
{
    const auto key = DeviceKey::fromStoredForm(storedAs('S', kScalar));
    ASSERT_TRUE(key.has_value());
    const QString publicKey = key->publicKeyBase64URL();
    const QString signature = key->sign(QByteArray("m"));
    QByteArray offCurve = kPublicKey;
    offCurve[64] = static_cast<char>(offCurve[64] ^ 1);
    QByteArray compressed = kPublicKey.first(33);
    compressed[0] = static_cast<char>(0x02 + (kPublicKey[64] & 1));
    const QByteArray rawSignature = *base64URLDecoded(signature);

    EXPECT_TRUE(ES256::verify(QString(signature + u"=="_s), "m", QString(publicKey + u"="_s)));
    EXPECT_TRUE(ES256::verify(QString(signature).replace(u'-', u'+').replace(u'_', u'/'), "m",
                              QString(publicKey).replace(u'-', u'+').replace(u'_', u'/')));

    struct Case
    {
        const char *what;
        QString signature;
        QString publicKey;
    };
    const Case refused[] = {
        {"character outside both alphabets", u"$"_s + signature.mid(1), publicKey},
        {"key with a foreign character", signature, publicKey.left(86) + u"$"_s},
        {"key of 64 bytes", signature, base64URLEncodedString(kPublicKey.first(64))},
        {"key off the curve", signature, base64URLEncodedString(offCurve)},
        {"compressed key", signature, base64URLEncodedString(compressed)},
        {"signature of 63 bytes", base64URLEncodedString(rawSignature.first(63)), publicKey},
        {"signature of 65 bytes", base64URLEncodedString(QByteArray(rawSignature).append('\0')),
         publicKey},
        {"signature of zeros", base64URLEncodedString(QByteArray(64, '\0')), publicKey},
        {"empty texts", QString(), QString()},
    };
    for (const Case &c : refused) {
        EXPECT_FALSE(ES256::verify(c.signature, "m", c.publicKey)) << c.what;
    }
}

} // namespace
} // namespace velmorix
