#include "core/secrets/SealedFileKeychain.h"

#include "core/crypto/Crypto.h"
#include "core/crypto/P256PublicKey.h"
#include "core/secrets/KeychainStore.h"
#include "core/secrets/KeychainVaultRegistry.h"
#include "tests/core/secrets/TestSealKeyProvider.h"
#include "tests/support/CoroutineTesting.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

const QString kService = u"velmorix.test.sealed"_s;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void putFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

mode_t modeOf(const QString &path)
{
    struct stat status
    {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

class SealedFileKeychainTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QString directory = root.filePath(u"Secrets/"_s + kService);
    std::shared_ptr<TestSealKeyProvider> keys = std::make_shared<TestSealKeyProvider>();
    std::shared_ptr<SealedFileKeychain> sealed = SealedFileKeychain::create(directory, keys);

    KeychainReadResult read(const QString &account)
    {
        return runToEnd(sealed->read(kService, account, {}));
    }
    std::int32_t write(const QByteArray &bytes, const QString &account)
    {
        return runToEnd(sealed->write(bytes, kService, account, {}));
    }
    QString itemPath(const QString &account) const
    {
        return QDir(directory).filePath(SealedFileKeychain::fileName(account));
    }
    QString keyPath() const
    {
        return QDir(directory).filePath(SealedFileKeychain::keyFileName.toString());
    }
    std::unique_ptr<SealKey> storeKey() const { return keys->restore(fileBytes(keyPath())); }
};

TEST_F(SealedFileKeychainTest, NamesFilesAfterTheAccountsDigest)
{
    EXPECT_EQ(SealedFileKeychain::fileName(u"secrets"),
              u"20e8cdb5b4093e18eb565f0a0c148e44.sealed"_s);
    const auto folder = SealedFileKeychain::defaultDirectory(u"ru.velmorix.mac"_s);
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           u"/Velmorix/Secrets/ru.velmorix.mac"_s);
    for (const QString &service : {QString(), u".."_s, u"a/b"_s}) {
        EXPECT_EQ(SealedFileKeychain::defaultDirectory(service), std::nullopt);
    }
}

TEST_F(SealedFileKeychainTest, WritesTheFileFormatAndReadsItBack)
{
    ASSERT_EQ(write(QByteArray(), u"empty"_s), KeychainStatus::success);
    EXPECT_EQ(fileBytes(itemPath(u"empty"_s)).size(), SealedFileKeychain::overhead);
    EXPECT_EQ(read(u"empty"_s), (KeychainReadResult{KeychainStatus::success, QByteArray()}));

    const QByteArray secret = "{\"device-key\":\"aw==\"}";
    ASSERT_EQ(write(secret, u"secrets"_s), KeychainStatus::success);
    const QByteArray file = fileBytes(itemPath(u"secrets"_s));
    ASSERT_EQ(file.size(), SealedFileKeychain::overhead + secret.size());
    EXPECT_TRUE(file.startsWith("VMS1"));

    // Opened by hand: ECDH with the store's key, HKDF-SHA256 with the fixed label, then the
    // ChaCha20-Poly1305 box with the account as additional data.
    const auto oneTime = P256PublicKey::fromX963(file.sliced(4, 65));
    ASSERT_TRUE(oneTime.has_value());
    const auto key = storeKey();
    ASSERT_NE(key, nullptr);
    const QByteArray contentKey =
        crypto::hkdfSHA256(*key->sharedSecret(*oneTime), "velmorix-sealed-v01", 32);
    EXPECT_EQ(crypto::chaChaPolyOpen(contentKey, file.sliced(69), "secrets"), secret);
    EXPECT_EQ(read(u"secrets"_s), (KeychainReadResult{KeychainStatus::success, secret}));
}

TEST_F(SealedFileKeychainTest, SealingTwiceGivesTwoDifferentFilesThatBothOpen)
{
    ASSERT_EQ(write("same", u"a"_s), KeychainStatus::success);
    const auto key = storeKey();
    ASSERT_NE(key, nullptr);
    const QByteArray again = SealedFileKeychain::seal("same", u"a", key->publicKey());
    const QByteArray first = fileBytes(itemPath(u"a"_s));
    EXPECT_NE(first, again);
    EXPECT_EQ(SealedFileKeychain::open(first, u"a", *key), "same");
    EXPECT_EQ(SealedFileKeychain::open(again, u"a", *key), "same");
}

TEST_F(SealedFileKeychainTest, FilesThatDoNotOpenReadAsMissingAndAreRemoved)
{
    ASSERT_EQ(write("secret value", u"a"_s), KeychainStatus::success);
    const QByteArray good = fileBytes(itemPath(u"a"_s));
    const auto flipped = [&good](qsizetype at) {
        QByteArray bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
        return bytes;
    };
    struct Case
    {
        const char *what;
        QByteArray file;
    };
    const Case cases[] = {
        {"69 bytes", good.first(69)},        {"70 bytes", good.first(70)},
        {"96 bytes", good.first(96)},        {"wrong magic", QByteArray("VMS2") + good.sliced(4)},
        {"public key changed", flipped(40)}, {"nonce changed", flipped(70)},
        {"ciphertext changed", flipped(85)}, {"tag changed", flipped(good.size() - 1)},
    };
    for (const Case &c : cases) {
        putFile(itemPath(u"a"_s), c.file);
        EXPECT_EQ(read(u"a"_s).status, KeychainStatus::itemNotFound) << c.what;
        EXPECT_FALSE(QFile::exists(itemPath(u"a"_s))) << c.what;
    }
}

TEST_F(SealedFileKeychainTest, AFileMovedToAnotherAccountDoesNotOpen)
{
    ASSERT_EQ(write("session", u"session@a"_s), KeychainStatus::success);
    ASSERT_TRUE(QFile::rename(itemPath(u"session@a"_s), itemPath(u"session@b"_s)));
    EXPECT_EQ(read(u"session@b"_s).status, KeychainStatus::itemNotFound);
    EXPECT_FALSE(QFile::exists(itemPath(u"session@b"_s)));
}

TEST_F(SealedFileKeychainTest, WithoutItsKeyAFileIsRemovedAndTheNextWriteMakesANewKey)
{
    ASSERT_EQ(write("one", u"a"_s), KeychainStatus::success);
    const QByteArray oldKey = fileBytes(keyPath());
    ASSERT_TRUE(QFile::remove(keyPath()));
    sealed = SealedFileKeychain::create(directory, keys); // a new process, nothing cached

    EXPECT_EQ(read(u"a"_s).status, KeychainStatus::itemNotFound);
    EXPECT_FALSE(QFile::exists(itemPath(u"a"_s)));
    ASSERT_EQ(write("two", u"a"_s), KeychainStatus::success);
    EXPECT_NE(fileBytes(keyPath()), oldKey);
    EXPECT_EQ(read(u"a"_s), (KeychainReadResult{KeychainStatus::success, "two"}));
}

TEST_F(SealedFileKeychainTest, AFaultThatMayPassIsReportedAndDestroysNothing)
{
    ASSERT_EQ(write("keep", u"a"_s), KeychainStatus::success);
    const QByteArray key = fileBytes(keyPath());

    // An item that cannot be read as a file.
    ASSERT_EQ(write("other", u"b"_s), KeychainStatus::success);
    ASSERT_TRUE(QFile::remove(itemPath(u"b"_s)));
    ASSERT_TRUE(QDir().mkdir(itemPath(u"b"_s)));
    EXPECT_EQ(read(u"b"_s).status, KeychainStatus::ioError);
    EXPECT_TRUE(QFileInfo(itemPath(u"b"_s)).isDir());

    // A key file that cannot be read: the item stays, and no new key replaces the old one.
    sealed = SealedFileKeychain::create(directory, keys);
    ASSERT_TRUE(QFile::rename(keyPath(), keyPath() + u".away"_s));
    ASSERT_TRUE(QDir().mkdir(keyPath()));
    EXPECT_EQ(read(u"a"_s).status, KeychainStatus::ioError);
    EXPECT_EQ(write("new", u"c"_s), KeychainStatus::ioError);
    EXPECT_TRUE(QFile::exists(itemPath(u"a"_s)));

    ASSERT_TRUE(QDir().rmdir(keyPath()));
    ASSERT_TRUE(QFile::rename(keyPath() + u".away"_s, keyPath()));
    EXPECT_EQ(fileBytes(keyPath()), key);
    EXPECT_EQ(read(u"a"_s), (KeychainReadResult{KeychainStatus::success, "keep"}));
}

TEST_F(SealedFileKeychainTest, DeletesReportMissingItems)
{
    EXPECT_EQ(runToEnd(sealed->remove(kService, u"a"_s, {})), KeychainStatus::itemNotFound);
    ASSERT_EQ(write("x", u"a"_s), KeychainStatus::success);
    EXPECT_EQ(runToEnd(sealed->remove(kService, u"a"_s, {})), KeychainStatus::success);
    EXPECT_EQ(read(u"a"_s).status, KeychainStatus::itemNotFound);
}

TEST_F(SealedFileKeychainTest, FoldersAndFilesAreTheOwnersOnlyFromCreation)
{
    // Even with nothing masked, nothing is ever created wider than the owner's.
    const mode_t previous = ::umask(0);
    const auto status = write("x", u"a"_s);
    ::umask(previous);
    ASSERT_EQ(status, KeychainStatus::success);

    for (const QString &folder : {root.filePath(u"Secrets"_s), directory}) {
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
    }
    for (const QString &file : {keyPath(), itemPath(u"a"_s)}) {
        EXPECT_EQ(modeOf(file), 0600u) << file.toStdString();
    }
    EXPECT_EQ(QDir(directory).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(SealedFileKeychainTest, AKeyStoreThatCannotMakeAKeyFailsTheWrite)
{
    keys->refusesToCreate = true;
    EXPECT_EQ(write("x", u"a"_s), KeychainStatus::ioError);
    EXPECT_FALSE(QFile::exists(keyPath()));
}

TEST_F(SealedFileKeychainTest, ServesAVault)
{
    KeychainVaultRegistry vaults([this](const QString &) { return sealed; });
    const KeychainStore store(vaults, kService);
    runToEnd(store.write("k", u"device-key"_s, {}));
    EXPECT_TRUE(QFile::exists(itemPath(u"secrets"_s)));

    KeychainVaultRegistry later(
        [this](const QString &) { return SealedFileKeychain::create(directory, keys); });
    EXPECT_EQ(runToEnd(KeychainStore(later, kService).read(u"device-key"_s, {})), "k");
}

TEST(SealedFileKeychainChoiceTest, NoKeyStoreMeansNoSealedFiles)
{
    EXPECT_EQ(SealedFileKeychain::create(u"/tmp/x"_s, nullptr), nullptr);
}

} // namespace
} // namespace velmorix
