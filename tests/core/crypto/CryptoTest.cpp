#include "core/crypto/Crypto.h"

#include <gtest/gtest.h>

namespace velmorix {
namespace {

TEST(CryptoTest, HKDFWithAnEmptySaltMatchesRFC5869)
{
    // RFC 5869, test case 3.
    EXPECT_EQ(crypto::hkdfSHA256(QByteArray(22, '\x0b'), QByteArray(), 42).toHex(),
              "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d"
              "9d201395faa4b61a96c8");
}

TEST(CryptoTest, ChaChaPolyMatchesRFC8439AndRefusesAlteredBoxes)
{
    // RFC 8439, section 2.8.2.
    const QByteArray key =
        QByteArray::fromHex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
    const QByteArray nonce = QByteArray::fromHex("070000004041424344454647");
    const QByteArray additional = QByteArray::fromHex("50515253c0c1c2c3c4c5c6c7");
    const QByteArray plaintext = "Ladies and Gentlemen of the class of '99: If I could offer you "
                                 "only one tip for the future, sunscreen would be it.";

    const QByteArray box = crypto::chaChaPolySeal(key, nonce, plaintext, additional);
    ASSERT_EQ(box.size(), 12 + plaintext.size() + 16);
    EXPECT_EQ(box.first(12), nonce);
    EXPECT_EQ(box.sliced(12, 16).toHex(), "d31a8d34648e60db7b86afbc53ef7ec2");
    EXPECT_EQ(box.last(16).toHex(), "1ae10b594f09e26a7e902ecbd0600691");
    EXPECT_EQ(crypto::chaChaPolyOpen(key, box, additional), plaintext);

    QByteArray altered = box;
    altered[20] = static_cast<char>(altered[20] ^ 0x80);
    EXPECT_EQ(crypto::chaChaPolyOpen(key, altered, additional), std::nullopt);
    EXPECT_EQ(crypto::chaChaPolyOpen(key, box, "other"), std::nullopt);
    EXPECT_EQ(crypto::chaChaPolyOpen(key, box.first(27), additional), std::nullopt);
}

} // namespace
} // namespace velmorix
