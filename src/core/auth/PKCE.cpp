#include "core/auth/PKCE.h"

#include "core/crypto/Base64URL.h"
#include "core/crypto/Crypto.h"

#include <QtCore/QCryptographicHash>

namespace velmorix {

namespace {

constexpr qsizetype randomSize = 32;

} // namespace

PKCE::PKCE(QString verifier)
    : verifier(std::move(verifier)), challenge(makeChallenge(this->verifier))
{}

QString PKCE::generateVerifier()
{
    return base64URLEncodedString(crypto::randomBytes(randomSize));
}

QString PKCE::makeChallenge(QStringView verifier)
{
    return base64URLEncodedString(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

} // namespace velmorix
