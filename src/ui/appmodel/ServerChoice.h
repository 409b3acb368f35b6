#pragma once

#include "core/net/ServerAddress.h"
#include "core/net/ServerSettings.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <optional>

namespace velmorix::ui {

// Where the server comes from before anybody types one, most important first: the launch
// argument, the origin the user chose earlier, the administrator's default in a system-wide
// configuration file, and the built-in default. A value that is there but is no acceptable
// origin is skipped with a warning.
class ServerChoice
{
public:
    // The key of the administrator's default, in "Velmorix/Velmorix.conf" under a folder of
    // $XDG_CONFIG_DIRS (/etc/xdg when unset).
    static constexpr QStringView managedDefaultKey = u"VelmorixDefaultServer";
    static constexpr QStringView managedDefaultFile = u"Velmorix/Velmorix.conf";

    // The administrator's default as read, an invalid QVariant when none is set.
    using ManagedDefault = std::function<QVariant()>;

    // arguments: the process's arguments, the program's path first.
    ServerChoice(QString suiteName, QStringList arguments, ManagedDefault managedDefault);
    // The live choice: the user's settings suite and the system's configuration folders.
    static ServerChoice live(QStringList arguments);

    const ServerSettings &settings() const { return m_settings; }
    ServerAddress initial() const;

    // The value under managedDefaultKey in the first of `folders` whose file sets it.
    static QVariant managedDefaultIn(const QStringList &folders);
    // $XDG_CONFIG_DIRS, without the user's own configuration folder.
    static QStringList systemConfigFolders();

private:
    std::optional<ServerAddress> launchOverride() const;
    std::optional<ServerAddress> storedAddress() const;
    std::optional<ServerAddress> managedAddress() const;

    ServerSettings m_settings;
    QStringList m_arguments;
    ManagedDefault m_managedDefault;
};

} // namespace velmorix::ui
