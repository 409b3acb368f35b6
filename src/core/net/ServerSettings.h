#pragma once

#include "core/net/ServerAddress.h"

#include <QtCore/QStringList>

#include <optional>

namespace velmorix {

// Where the server's origin comes from before anybody types one: a launch argument that
// overrides everything, and the origin the user saved earlier.
class ServerSettings
{
public:
    static constexpr QStringView launchArgument = u"-VelmorixServerURL";
    static constexpr QStringView defaultSuiteName = u"ru.velmorix.mac.server";
    static constexpr QStringView storedOriginKey = u"serverOrigin";

    // arguments: the process's arguments, the program's path first.
    ServerSettings(QString suiteName, const QStringList &arguments);

    const QString &suiteName() const { return m_suiteName; }
    const std::optional<ServerAddress> &launchOverride() const { return m_launchOverride; }

    // Parsed again on every read, so a hand-edited value is normalised or refused like a typed one.
    std::optional<ServerAddress> storedAddress() const;
    void save(const std::optional<ServerAddress> &address) const;

private:
    QString m_suiteName;
    std::optional<ServerAddress> m_launchOverride;
};

} // namespace velmorix
