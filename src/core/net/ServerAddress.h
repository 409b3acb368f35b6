#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>
#include <vector>

namespace velmorix {

class JSONValue;

struct QueryItem
{
    QString name;
    std::optional<QString> value;

    friend bool operator==(const QueryItem &, const QueryItem &) = default;
};

// The organisation's server as one normalised origin (scheme, host, optional port), and every
// URL the program builds on it. https is the rule; plain http only for the local machine.
class ServerAddress
{
public:
    // What a person typed or passed on the command line; none when it is no acceptable origin.
    static std::optional<ServerAddress> parse(QStringView text);
    static const ServerAddress &builtInDefault();

    const QUrl &origin() const { return m_origin; }
    // The origin's text without a trailing "/": "https://host:8443".
    QString originText() const;

    // Path and query are percent-encoded, so nothing inside them can change which path or
    // which parameters are requested.
    QUrl url(QStringView path, const std::vector<QueryItem> &query = {}) const;
    QUrl webSocketURL(QStringView path) const;

    JSONValue toJSON() const;
    static std::optional<ServerAddress> fromJSON(const JSONValue &value);

    friend bool operator==(const ServerAddress &, const ServerAddress &) = default;

private:
    explicit ServerAddress(QUrl origin) : m_origin(std::move(origin)) {}

    QUrl m_origin;
};

std::size_t qHash(const ServerAddress &address, std::size_t seed = 0) noexcept;

} // namespace velmorix
