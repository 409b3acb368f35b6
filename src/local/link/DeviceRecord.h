#pragma once

#include "local/link/DeviceDescription.h"
#include "local/link/ServerKey.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace velmorix {
class JSONValue;
}

namespace velmorix::local {

// What registration gave this computer, and what it was given for; the content of "device.json".
struct DeviceRecord
{
    // The inputs of one registration: a record is reused only while they still hold.
    struct Registration
    {
        static constexpr int currentProtocolVersion = 1;

        QString serverOrigin;
        QString devicePublicKey;
        DeviceDescription description;
        int protocolVersion = currentProtocolVersion;

        JSONValue toJSON() const;
        static std::optional<Registration> fromJSON(const JSONValue &value);

        friend bool operator==(const Registration &, const Registration &) = default;
    };

    QString id;
    QString name;
    std::optional<QString> runnerID;
    ServerKey serverKey;
    QUrl connectURL;
    Registration registeredFor;

    // A successful registration reply, or none when it makes no usable record: no id, no server
    // key that loads as a P-256 point, or a link address this device would not connect to.
    static std::optional<DeviceRecord> fromReply(const JSONValue &reply,
                                                 const Registration &registration);

    // The link address is refused unless it is on the registration's server host: the link
    // sends the user's bearer token there. Plain "ws" only when that host is the loopback.
    static bool isAcceptableLinkAddress(const QUrl &address, const QString &serverOrigin);

    JSONValue toJSON() const;
    // The stored form; a link address that is no longer acceptable makes no record.
    static std::optional<DeviceRecord> fromJSON(const JSONValue &value);

    friend bool operator==(const DeviceRecord &, const DeviceRecord &) = default;
};

} // namespace velmorix::local
