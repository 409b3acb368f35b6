#pragma once

#include "core/net/ServerAddress.h"
#include "local/link/DeviceDescription.h"
#include "local/link/DeviceLink.h"
#include "local/rules/OrganizationPolicy.h"
#include "local/support/ProtectedPaths.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimeZone>

#include <memory>
#include <optional>

namespace velmorix::local {

class SandboxLaunch;

// How the local environment is set up. `standard` gives the values of a signed-in session; a
// caller may replace any field afterwards.
struct LocalEnvironmentConfiguration
{
    ServerAddress server = ServerAddress::builtInDefault();
    // The signed-in user: the outbox and the remembered calls are kept per server and user.
    QString userID;
    // The private folder of the stores ("device.json", "outbox", "folders.json",
    // "default-folder.json", "rules.json", "checkpoints", "journal", "seen-calls").
    QString storageDirectory;
    QString homeDirectory;
    DeviceDescription device;
    // The program's environment; the runner cleans it for confined runs.
    QMap<QString, QString> commandEnvironment;
    // Where the protected paths lie; the storage folder's real path is added to them.
    ProtectedPathPlaces protectedPlaces;
    // The private temporary folders of git runs (the first is used); created 0700.
    QStringList temporaryDirectories;
    // velmorix-sandbox.
    QString launcherPath;
    // Confines commands; its tier is what "capacity" reports.
    std::shared_ptr<SandboxLaunch> sandbox;
    std::optional<QString> gitPath;
    // Seconds an approval request waits for the person.
    double approvalLifetime = 600;
    DeviceLink::ReconnectPolicy reconnect{1.0, 60.0, 0.2};
    OrganizationPolicy policy = OrganizationPolicy::unrestricted();
    // How many of the newest journal entries the state holds.
    int journalPreview = 50;
    // The zone whose days name the journal's files.
    QTimeZone timeZone = QTimeZone::systemTimeZone();

    // This computer and session: the XDG data folder's "Velmorix", the home folder, the process
    // environment, the launcher beside the program, git from its system paths and the host's
    // sandbox (probed at its first use, off the GUI thread).
    static LocalEnvironmentConfiguration standard(ServerAddress server, const QString &appVersion,
                                                  QString userID);
};

} // namespace velmorix::local
