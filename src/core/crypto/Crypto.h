#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <optional>

namespace velmorix::crypto {

// Bytes from the system's cryptographic random source; throws CryptoError when it fails, so a
// weak value is never used.
QByteArray randomBytes(qsizetype count);

// The SHA-256 digest (FIPS 180-4) of the bytes: 32 bytes.
QByteArray sha256(QByteArrayView bytes);

// HKDF with SHA-256 (RFC 5869) with an empty salt.
QByteArray hkdfSHA256(QByteArrayView keyMaterial, QByteArrayView info, qsizetype outputSize);

inline constexpr qsizetype chaChaKeySize = 32;
inline constexpr qsizetype chaChaNonceSize = 12;
inline constexpr qsizetype chaChaTagSize = 16;

// ChaCha20-Poly1305 (RFC 8439) in the combined form: nonce, ciphertext, tag. Throws CryptoError.
QByteArray chaChaPolySeal(QByteArrayView key, QByteArrayView nonce, QByteArrayView plaintext,
                          QByteArrayView additionalData);
// None when the box is too short, was altered, or belongs to another key or additional data.
std::optional<QByteArray> chaChaPolyOpen(QByteArrayView key, QByteArrayView combined,
                                         QByteArrayView additionalData);

} // namespace velmorix::crypto
