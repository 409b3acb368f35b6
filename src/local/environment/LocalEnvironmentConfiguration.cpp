#include "local/environment/LocalEnvironmentConfiguration.h"

#include "local/exec/GitLocator.h"
#include "local/sandbox/HostSandbox.h"
#include "local/support/LocalStorage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QStandardPaths>

using namespace Qt::StringLiterals;

namespace velmorix::local {

LocalEnvironmentConfiguration LocalEnvironmentConfiguration::standard(ServerAddress server,
                                                                      const QString &appVersion,
                                                                      QString userID)
{
    LocalEnvironmentConfiguration configuration;
    configuration.server = std::move(server);
    configuration.userID = std::move(userID);
    configuration.storageDirectory = localStorage::storageDirectory();
    configuration.homeDirectory = QDir::homePath();
    configuration.device = DeviceDescription::current(appVersion);
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList names = environment.keys();
    for (const QString &name : names)
        configuration.commandEnvironment.insert(name, environment.value(name));
    configuration.protectedPlaces = ProtectedPathPlaces::current();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString ownCache = cache.isEmpty() ? QString() : QDir(cache).filePath(u"Velmorix"_s);
    if (!ownCache.isEmpty())
        configuration.temporaryDirectories = {QDir(ownCache).filePath(u"git-tmp"_s)};
    configuration.launcherPath =
        QDir(QCoreApplication::applicationDirPath()).filePath(u"velmorix-sandbox"_s);
    // The storage folder is the program's own data folder, which the table already holds.
    configuration.sandbox = std::make_shared<HostSandbox>(
        configuration.launcherPath, ownCache, protectedPaths(configuration.protectedPlaces));
    configuration.gitPath = GitLocator::locate();
    return configuration;
}

} // namespace velmorix::local
