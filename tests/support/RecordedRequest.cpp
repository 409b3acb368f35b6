#include "tests/support/RecordedRequest.h"

#include <QtCore/QUrl>

namespace velmorix {

namespace {

bool hasToken(const QByteArray &list, QByteArrayView token)
{
    for (const QByteArray &item : list.split(',')) {
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QString RecordedRequest::decodedPath() const
{
    return QUrl::fromPercentEncoding(path.toLatin1());
}

QByteArray RecordedRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QList<QByteArray> RecordedRequest::headerValues(QByteArrayView name) const
{
    QList<QByteArray> values;
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            values.append(value);
    }
    return values;
}

bool RecordedRequest::hasHeader(QByteArrayView name) const
{
    return !headerValues(name).isEmpty();
}

std::optional<QString> RecordedRequest::queryValue(QStringView name) const
{
    for (const auto &[key, value] : queryItems) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

bool RecordedRequest::isWebSocketUpgrade() const
{
    return method == "GET" && hasToken(header("Upgrade"), "websocket") &&
           hasToken(header("Connection"), "upgrade");
}

} // namespace velmorix
