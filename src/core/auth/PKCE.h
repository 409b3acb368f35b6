#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace velmorix {

// The proof key of one authorization-code sign-in (RFC 7636, method S256): the verifier stays
// here and goes with the code exchange; only its challenge travels through the browser.
struct PKCE
{
    static constexpr QStringView method = u"S256";

    QString verifier;
    QString challenge;

    PKCE() = default;
    // The verifier with its challenge.
    explicit PKCE(QString verifier);

    // 32 bytes of the system's cryptographic random source in base64url: 43 characters of
    // A-Z, a-z, 0-9, "-" and "_". Throws CryptoError when the source fails, so a weak value is
    // never used. Also the generator of the OAuth state.
    static QString generateVerifier();
    // SHA-256 of the verifier's UTF-8 bytes in base64url without fill.
    static QString makeChallenge(QStringView verifier);

    friend bool operator==(const PKCE &, const PKCE &) = default;
};

} // namespace velmorix
