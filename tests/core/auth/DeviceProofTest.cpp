#include "core/auth/DeviceProof.h"

#include "core/auth/DeviceKey.h"
#include "core/crypto/ES256.h"

#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

TEST(DeviceProofTest, SignsFourLinesWithoutAFinalLineFeed)
{
    // SHA-256 of "abc".
    EXPECT_EQ(DeviceProof::signingText(u"dev-1"_s, 1'700'000'000, u"abc"_s),
              u"velmorix-refresh/v1\ndev-1\n1700000000\n"
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s);
    EXPECT_EQ(DeviceProof::signingText(u"d"_s, -5, u"abc"_s).split(u'\n').at(2), u"-5"_s);
}

TEST(DeviceProofTest, SignsTheTruncatedTimestampItSends)
{
    const DeviceKey key = DeviceKey::makeSoftware();
    const struct
    {
        qint64 milliseconds;
        std::int64_t timestamp;
    } cases[] = {{1'700'000'000'900, 1'700'000'000}, {-1'500, -1}, {-999, 0}};
    for (const auto &c : cases) {
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(c.milliseconds, QTimeZone::utc());
        const DeviceProof proof = DeviceProof::make(u"dev-1"_s, u"refresh-1"_s, key, date);
        EXPECT_EQ(proof.deviceID, u"dev-1"_s);
        EXPECT_EQ(proof.timestamp, c.timestamp) << c.milliseconds;
        EXPECT_EQ(proof.signature.size(), 86);
        const QByteArray text =
            DeviceProof::signingText(u"dev-1"_s, c.timestamp, u"refresh-1"_s).toUtf8();
        EXPECT_TRUE(ES256::verify(proof.signature, text, key.publicKeyBase64URL()));
    }
}

} // namespace
} // namespace velmorix
