#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <utility>

namespace velmorix {

// One request as the server double received it, kept whole for assertions after the exchange.
struct RecordedRequest
{
    QByteArray method;
    // As on the request line: the path and query exactly as the client encoded them.
    QByteArray target;
    // The target's path, still percent-encoded, so a test sees what went on the wire.
    QString path;
    QByteArray rawQuery;
    // Percent-decoded, in the client's order, repeated names kept; "flag" alone gives an empty
    // value.
    QList<std::pair<QString, QString>> queryItems;
    // In the client's order, names as sent, repeated names kept.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Chunked request bodies are already joined.
    QByteArray body;

    QString decodedPath() const;
    // Header names compare case-insensitively. header() gives the first value, null when absent.
    QByteArray header(QByteArrayView name) const;
    QList<QByteArray> headerValues(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    // The first value of a query parameter, none when absent.
    std::optional<QString> queryValue(QStringView name) const;
    bool isWebSocketUpgrade() const;
};

} // namespace velmorix
