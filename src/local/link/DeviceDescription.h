#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace velmorix {
class JSONValue;
}

namespace velmorix::local {

// This computer as the server knows it. The capabilities change while the program runs (screen
// control offered or withdrawn).
struct DeviceDescription
{
    QString name;
    QString model;
    QString osVersion;
    QString appVersion;
    QStringList capabilities;

    // This computer: the pretty host name of /etc/machine-info, else the host name; the DMI
    // product name, else "Linux"; the OS release's VERSION_ID, else the kernel release; and the
    // capabilities "files" and "commands".
    static DeviceDescription current(const QString &appVersion);
    // The same with the system's files read below `root` in place of "/".
    static DeviceDescription current(const QString &appVersion, const QString &root);

    JSONValue toJSON() const;
    // Every key required.
    static std::optional<DeviceDescription> fromJSON(const JSONValue &value);

    friend bool operator==(const DeviceDescription &, const DeviceDescription &) = default;
};

} // namespace velmorix::local
