#include "core/net/ConnectionFailure.h"

#include "core/net/TransportError.h"

using namespace Qt::StringLiterals;

namespace velmorix {

QString connectionFailureMessage(ConnectionFailure failure)
{
    switch (failure) {
    case ConnectionFailure::Offline:
        return u"Нет подключения к интернету."_s;
    case ConnectionFailure::TimedOut:
        return u"Сервер не ответил вовремя. Повторите попытку."_s;
    case ConnectionFailure::Lost:
        return u"Соединение с сервером прервалось."_s;
    case ConnectionFailure::Unreachable:
        break;
    }
    return u"Не удалось связаться с сервером."_s;
}

ConnectionFailure connectionFailure(const TransportError &error)
{
    switch (error.code) {
    // No network on this computer: Qt's names for a missing network, and the transport's when
    // the system reports itself disconnected.
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return ConnectionFailure::Offline;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return ConnectionFailure::TimedOut;
    // The connection broke during the exchange, the body cut short included.
    case QNetworkReply::RemoteHostClosedError:
        return ConnectionFailure::Lost;
    // Refused, no such host, TLS failures, proxy failures, no HTTP reply, anything else.
    default:
        return ConnectionFailure::Unreachable;
    }
}

bool isCancelledTransfer(const TransportError &error)
{
    return error.code == QNetworkReply::OperationCanceledError;
}

} // namespace velmorix
