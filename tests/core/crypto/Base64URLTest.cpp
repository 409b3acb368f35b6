#include "core/crypto/Base64URL.h"

#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

TEST(Base64URLTest, RoundTripsEveryLengthWithoutFillOrStandardCharacters)
{
    QRandomGenerator random(20240917);
    for (int length = 0; length <= 70; ++length) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (char &byte : bytes)
            byte = static_cast<char>(random.bounded(256));
        const QString text = base64URLEncodedString(bytes);
        EXPECT_FALSE(text.contains(u'=') || text.contains(u'+') || text.contains(u'/')) << length;
        EXPECT_EQ(text.size(), (length * 4 + 2) / 3) << length;
        EXPECT_EQ(base64URLDecoded(text), bytes) << length;
    }
}

TEST(Base64URLTest, DecodesEitherAlphabetWithOrWithoutFill)
{
    struct Case
    {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {u""_s, QByteArray()},  {u"QUI"_s, "AB"},        {u"QUI="_s, "AB"},
        {u"QQ"_s, "A"},         {u"QQ=="_s, "A"},        {u"-_8"_s, "\xfb\xff"},
        {u"+/8"_s, "\xfb\xff"}, {u"-_8="_s, "\xfb\xff"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(base64URLDecoded(c.text), c.bytes) << c.text.toStdString();
    }
}

TEST(Base64URLTest, RefusesTextsThatAreNoBase64)
{
    const QString refused[] = {
        u"A"_s,     // 1 modulo 4: no whole byte
        u"QUJDR"_s, // 1 modulo 4 after whole groups
        u"QU$I"_s,  // outside both alphabets
        u"QU I"_s,  // whitespace
        u"QUI\n"_s, // line break
        u"Q=UI"_s,  // fill before the end
        u"Q==="_s,  // three fill characters
        u"QUI=="_s, // fill beyond the group
        u"QUЖI"_s,  // not ASCII
    };
    for (const QString &text : refused) {
        EXPECT_EQ(base64URLDecoded(text), std::nullopt) << text.toStdString();
    }
}

TEST(Base64URLTest, StandardDecodingIsStrict)
{
    EXPECT_EQ(base64Decoded("QUJD"), "ABC");
    EXPECT_EQ(base64Decoded("+/8="), "\xfb\xff");
    EXPECT_EQ(base64Decoded("-_8="), std::nullopt);
    EXPECT_EQ(base64Decoded("QUI"), std::nullopt);
    EXPECT_EQ(base64Decoded("QU=I"), std::nullopt);
}

} // namespace
} // namespace velmorix
