#include "ui/appmodel/ServerChoice.h"

#include "core/json/UserDefaults.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLoggingCategory>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

Q_LOGGING_CATEGORY(lcServerChoice, "velmorix.ui.appmodel.server")

} // namespace

ServerChoice::ServerChoice(QString suiteName, QStringList arguments, ManagedDefault managedDefault)
    : m_settings(std::move(suiteName), arguments), m_arguments(std::move(arguments)),
      m_managedDefault(std::move(managedDefault))
{}

ServerChoice ServerChoice::live(QStringList arguments)
{
    return ServerChoice(ServerSettings::defaultSuiteName.toString(), std::move(arguments),
                        [] { return managedDefaultIn(systemConfigFolders()); });
}

ServerAddress ServerChoice::initial() const
{
    if (auto address = launchOverride())
        return *address;
    if (auto address = storedAddress())
        return *address;
    if (auto address = managedAddress())
        return *address;
    return ServerAddress::builtInDefault();
}

std::optional<ServerAddress> ServerChoice::launchOverride() const
{
    if (m_settings.launchOverride())
        return m_settings.launchOverride();
    const qsizetype flag = m_arguments.indexOf(ServerSettings::launchArgument.toString());
    if (flag >= 0 && flag + 1 < m_arguments.size())
        qCWarning(lcServerChoice) << "the server given on the command line is no server address:"
                                  << m_arguments.at(flag + 1);
    return std::nullopt;
}

std::optional<ServerAddress> ServerChoice::storedAddress() const
{
    if (auto stored = m_settings.storedAddress())
        return stored;
    // Only to say why a stored value is passed over.
    const QSettings suite(UserDefaults::organization.toString(), m_settings.suiteName());
    const QVariant raw = suite.value(ServerSettings::storedOriginKey.toString());
    if (raw.isValid())
        qCWarning(lcServerChoice) << "the stored server is no server address:" << raw;
    return std::nullopt;
}

std::optional<ServerAddress> ServerChoice::managedAddress() const
{
    if (!m_managedDefault)
        return std::nullopt;
    const QVariant value = m_managedDefault();
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QString) {
        if (auto address = ServerAddress::parse(value.toString()))
            return address;
    }
    qCWarning(lcServerChoice) << "the administrator's default server is no server address:"
                              << value;
    return std::nullopt;
}

QVariant ServerChoice::managedDefaultIn(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(managedDefaultFile.toString());
        if (!QFileInfo(path).isFile())
            continue;
        const QSettings file(path, QSettings::IniFormat);
        const QVariant value = file.value(managedDefaultKey.toString());
        if (value.isValid())
            return value;
    }
    return {};
}

QStringList ServerChoice::systemConfigFolders()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders.removeAll(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return folders;
}

} // namespace velmorix::ui
