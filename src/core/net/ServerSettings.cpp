#include "core/net/ServerSettings.h"

#include "core/json/UserDefaults.h"

#include <QtCore/QSettings>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

// The suite is its own settings file under the user's config folder ($XDG_CONFIG_HOME).
std::unique_ptr<QSettings> openSuite(const QString &suiteName)
{
    auto settings = std::make_unique<QSettings>(UserDefaults::organization.toString(), suiteName);
    if (settings->status() != QSettings::NoError)
        return nullptr;
    return settings;
}

} // namespace

ServerSettings::ServerSettings(QString suiteName, const QStringList &arguments)
    : m_suiteName(std::move(suiteName))
{
    const qsizetype flag = arguments.indexOf(launchArgument.toString());
    if (flag >= 0 && flag + 1 < arguments.size())
        m_launchOverride = ServerAddress::parse(arguments.at(flag + 1));
}

std::optional<ServerAddress> ServerSettings::storedAddress() const
{
    const auto settings = openSuite(m_suiteName);
    if (!settings)
        return std::nullopt;
    const QVariant stored = settings->value(storedOriginKey.toString());
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return ServerAddress::parse(stored.toString());
}

void ServerSettings::save(const std::optional<ServerAddress> &address) const
{
    const auto settings = openSuite(m_suiteName);
    if (!settings)
        return;
    if (address)
        settings->setValue(storedOriginKey.toString(), address->originText());
    else
        settings->remove(storedOriginKey.toString());
    settings->sync();
}

} // namespace velmorix
