#pragma once

#include <QtCore/QByteArray>

#include <exception>

namespace velmorix {

// A failed cryptographic operation: a key that cannot be used, a signature that cannot be made,
// a random source that gives nothing. `detail` is OpenSSL's own text, for developers only.
struct CryptoError : std::exception
{
    QByteArray detail;

    explicit CryptoError(QByteArray text) : detail(std::move(text)) {}
    const char *what() const noexcept override { return detail.constData(); }
};

} // namespace velmorix
