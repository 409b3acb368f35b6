#include "core/net/ServerAddress.h"

#include "core/json/JSONValue.h"

#include <QtCore/QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

bool isLocalHost(const QString &host)
{
    const QString lower = host.toLower();
    return lower == "localhost"_L1 || lower == "127.0.0.1"_L1 || lower == "::1"_L1;
}

QStringView trimmedWhitespace(QStringView text)
{
    while (!text.isEmpty() && text.front().isSpace())
        text = text.mid(1);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// Everything but the unreserved characters is escaped, "+" and "&" included, so a value can
// never split into two parameters or turn into a space on the server.
QByteArray encodeQueryPart(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

} // namespace

std::optional<ServerAddress> ServerAddress::parse(QStringView typed)
{
    const QStringView trimmed = trimmedWhitespace(typed);
    if (trimmed.isEmpty())
        return std::nullopt;
    QString text = trimmed.toString();
    if (!text.contains("://"_L1))
        text.prepend("https://"_L1);

    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    const QString scheme = parsed.scheme().toLower();
    if (scheme != "https"_L1 && scheme != "http"_L1)
        return std::nullopt;
    const QString host = parsed.host();
    if (host.isEmpty())
        return std::nullopt;
    if (scheme == "http"_L1 && !isLocalHost(host))
        return std::nullopt;

    QUrl origin;
    origin.setScheme(scheme);
    origin.setHost(host);
    origin.setPort(parsed.port());
    if (!origin.isValid())
        return std::nullopt;
    return ServerAddress(origin);
}

const ServerAddress &ServerAddress::builtInDefault()
{
    static const ServerAddress address(
        QUrl(u"https://"_s + QStringLiteral(VELMORIX_DEFAULT_SERVER_HOST), QUrl::StrictMode));
    return address;
}

QString ServerAddress::originText() const
{
    return m_origin.toString(QUrl::FullyEncoded | QUrl::StripTrailingSlash);
}

QUrl ServerAddress::url(QStringView path, const std::vector<QueryItem> &query) const
{
    QUrl result = m_origin;
    QString fullPath = path.toString();
    if (!fullPath.startsWith(u'/'))
        fullPath.prepend(u'/');
    result.setPath(fullPath, QUrl::DecodedMode);
    if (query.empty())
        return result;

    QByteArray encoded;
    for (const QueryItem &item : query) {
        if (!encoded.isEmpty())
            encoded.append('&');
        encoded.append(encodeQueryPart(item.name));
        if (item.value) {
            encoded.append('=');
            encoded.append(encodeQueryPart(*item.value));
        }
    }
    result.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return result;
}

QUrl ServerAddress::webSocketURL(QStringView path) const
{
    QUrl result = url(path);
    result.setScheme(result.scheme() == "http"_L1 ? u"ws"_s : u"wss"_s);
    return result;
}

JSONValue ServerAddress::toJSON() const
{
    return JSONValue::object({{u"origin", originText()}});
}

std::optional<ServerAddress> ServerAddress::fromJSON(const JSONValue &value)
{
    const auto text = value[u"origin"].stringValue();
    if (!text)
        return std::nullopt;
    return parse(*text);
}

std::size_t qHash(const ServerAddress &address, std::size_t seed) noexcept
{
    return qHash(address.origin(), seed);
}

} // namespace velmorix
