#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix {
class JSONValue;
}

namespace velmorix::local {

// The server's key for access decisions, as registration gave it: the key identifier a
// decision's header must name and the P-256 public key (X9.63, base64url) that must verify it.
struct ServerKey
{
    QString kid;
    QString publicKey;

    JSONValue toJSON() const;
    // Both keys required as strings.
    static std::optional<ServerKey> fromJSON(const JSONValue &value);

    friend bool operator==(const ServerKey &, const ServerKey &) = default;
};

} // namespace velmorix::local
