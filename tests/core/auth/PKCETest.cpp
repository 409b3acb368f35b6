#include "core/auth/PKCE.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

TEST(PKCETest, ReproducesTheWorkedExampleOfRFC7636)
{
    // RFC 7636, appendix B.
    const PKCE pkce(u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s);
    EXPECT_EQ(pkce.challenge, u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s);
    EXPECT_EQ(PKCE::method, u"S256");
}

TEST(PKCETest, VerifiersAreFreshBase64URLOf32Bytes)
{
    const QRegularExpression form(u"^[A-Za-z0-9_-]{43}$"_s);
    const QString first = PKCE::generateVerifier();
    const QString second = PKCE::generateVerifier();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_TRUE(form.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
    EXPECT_EQ(PKCE::makeChallenge(first).size(), 43);
}

} // namespace
} // namespace velmorix
