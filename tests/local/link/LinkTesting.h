#pragma once

#include "core/auth/DeviceKey.h"
#include "core/crypto/Base64URL.h"
#include "core/json/JSONValue.h"
#include "local/link/ServerKey.h"

#include <QtCore/QString>

namespace velmorix::local::testing {

// The server's side of an access decision: a signing key and the compact ES256 token it issues.
struct DecisionSigner
{
    DeviceKey key = DeviceKey::makeSoftware();
    QString kid = QStringLiteral("kid-1");

    ServerKey serverKey() const { return {kid, key.publicKeyBase64URL()}; }

    QString token(const JSONValue &header, const JSONValue &payload) const
    {
        const QString signedPart = base64URLEncodedString(header.encode()) + u'.' +
                                   base64URLEncodedString(payload.encode());
        return signedPart + u'.' + key.sign(signedPart);
    }
};

} // namespace velmorix::local::testing
