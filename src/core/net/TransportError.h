#pragma once

#include <QtCore/QString>
#include <QtNetwork/QNetworkReply>

#include <exception>

namespace velmorix {

// A failure of the HTTP transport: the exchange did not yield a whole HTTP reply. The code is
// Qt's; the transport also uses TimeoutError for its own inactivity time-out,
// RemoteHostClosedError for a body that ended short of its announced length and ProtocolFailure
// for an answer that is no HTTP reply. Our own abort never shows up as one: the transport throws
// CancellationError for it.
struct TransportError : std::exception
{
    QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError;
    // Qt's description, for developers only.
    QString detail;

    TransportError() = default;
    TransportError(QNetworkReply::NetworkError code, QString detail)
        : code(code), detail(std::move(detail))
    {}

    const char *what() const noexcept override { return "HTTP transport failure"; }
};

} // namespace velmorix
