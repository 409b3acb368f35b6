#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace velmorix {

// Base64url as signatures, public keys and PKCE texts travel: "-" and "_" in place of "+" and
// "/", no "=" fill.
QString base64URLEncodedString(QByteArrayView bytes);

// Accepts either base64 alphabet, with or without "=" fill. None for any other character, a fill
// in the wrong place, or a length of 1 modulo 4 (no whole byte).
std::optional<QByteArray> base64URLDecoded(QStringView text);

// Standard base64 with its "=" fill, strictly: a length that is a multiple of 4 and nothing
// outside the alphabet.
std::optional<QByteArray> base64Decoded(QByteArrayView text);

} // namespace velmorix
