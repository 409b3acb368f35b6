#include "local/support/ProtectedPaths.h"

#include "local/support/PathFunctions.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

using namespace Qt::StringLiterals;

namespace velmorix::local {

const QStringList &protectedHomeEntries()
{
    static const QStringList entries{
        // Keys and cloud credentials.
        u".ssh"_s,
        u".gnupg"_s,
        u".aws"_s,
        u".azure"_s,
        u".config/gcloud"_s,
        u".kube"_s,
        u".docker"_s,
        u".netrc"_s,
        u".git-credentials"_s,
        u".config/gh"_s,
        u".password-store"_s,
        // Keyrings, desktop session secrets, browser and mail profiles, sandboxed app data.
        u".local/share/keyrings"_s,
        u".local/share/kwalletd"_s,
        u".pki"_s,
        u".Xauthority"_s,
        u".ICEauthority"_s,
        u".mozilla"_s,
        u".thunderbird"_s,
        u".var/app"_s,
        u"snap"_s,
        u".config/google-chrome"_s,
        u".config/chromium"_s,
        u".config/microsoft-edge"_s,
        u".config/BraveSoftware"_s,
        u".config/yandex-browser"_s,
        u".config/vivaldi"_s,
        u".config/opera"_s,
        u".config/1Password"_s,
        u".config/Bitwarden"_s,
        u".config/rclone"_s,
        // Token files.
        u".npmrc"_s,
        u".pypirc"_s,
        u".cargo/credentials.toml"_s,
        u".vault-token"_s,
        u".config/containers/auth.json"_s,
        // Database passwords, build-tool and package-registry credentials, cloud CLI keys and
        // secret managers that a developer's home commonly holds.
        u".pgpass"_s,
        u".my.cnf"_s,
        u".m2/settings.xml"_s,
        u".gradle/gradle.properties"_s,
        u".gem/credentials"_s,
        u".config/composer/auth.json"_s,
        u".terraform.d/credentials.tfrc.json"_s,
        u".oci"_s,
        u".config/doctl"_s,
        u".config/hub"_s,
        u".config/op"_s,
        u".config/sops"_s,
    };
    return entries;
}

ProtectedPathPlaces ProtectedPathPlaces::current()
{
    ProtectedPathPlaces places;
    places.home = QDir::homePath();
    places.runtimeDirectory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const auto own = [](QStandardPaths::StandardLocation location) {
        const QString base = QStandardPaths::writableLocation(location);
        return base.isEmpty() ? QString() : QDir(base).filePath(u"Velmorix"_s);
    };
    for (const QString &folder :
         {own(QStandardPaths::GenericDataLocation), own(QStandardPaths::GenericConfigLocation),
          own(QStandardPaths::GenericCacheLocation)}) {
        if (!folder.isEmpty())
            places.ownFolders.append(folder);
    }
    return places;
}

QStringList protectedPaths(const ProtectedPathPlaces &places)
{
    QStringList wanted;
    if (!places.home.isEmpty()) {
        for (const QString &entry : protectedHomeEntries())
            wanted.append(QDir(places.home).filePath(entry));
    }
    if (!places.runtimeDirectory.isEmpty())
        wanted.append(places.runtimeDirectory);
    wanted.append(places.ownFolders);

    QStringList paths;
    for (const QString &path : std::as_const(wanted)) {
        // A relative entry would protect nothing real; the environment gives absolute ones.
        if (!path.startsWith(u'/'))
            continue;
        const QString real = resolvedRealPath(path);
        if (!paths.contains(real))
            paths.append(real);
    }
    return paths;
}

} // namespace velmorix::local
