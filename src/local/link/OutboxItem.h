#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace velmorix {
class JSONValue;
}

namespace velmorix::local {

// One queued message: its identifier (the stem of its file name), the text exactly as it will be
// sent, and the time after which it is no longer worth sending.
struct OutboxItem
{
    QString id;
    QString text;
    QDateTime expiresAt;

    // {"expires_at": seconds since 1970, "id", "text"}.
    JSONValue toJSON() const;
    // All three keys required.
    static std::optional<OutboxItem> fromJSON(const JSONValue &value);

    friend bool operator==(const OutboxItem &, const OutboxItem &) = default;
};

} // namespace velmorix::local
