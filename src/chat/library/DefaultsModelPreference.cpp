#include "chat/library/DefaultsModelPreference.h"

#include "core/json/UserDefaults.h"

#include <QtCore/QSettings>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

std::unique_ptr<QSettings> openStore(const std::optional<QString> &suiteName)
{
    if (suiteName && !suiteName->isEmpty()) {
        auto suite = std::make_unique<QSettings>(UserDefaults::organization.toString(), *suiteName);
        if (suite->status() == QSettings::NoError)
            return suite;
    }
    return std::make_unique<QSettings>(UserDefaults::organization.toString(),
                                       UserDefaults::standardSuiteName.toString());
}

} // namespace

DefaultsModelPreference::DefaultsModelPreference(std::optional<QString> suiteName)
    : m_suiteName(std::move(suiteName))
{}

std::optional<QString> DefaultsModelPreference::lastModel() const
{
    const auto store = openStore(m_suiteName);
    const QVariant stored = store->value(key.toString());
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    QString modelID = stored.toString();
    if (modelID.isEmpty())
        return std::nullopt;
    return modelID;
}

void DefaultsModelPreference::setLastModel(const QString &modelID)
{
    const auto store = openStore(m_suiteName);
    store->setValue(key.toString(), modelID);
    store->sync();
}

} // namespace velmorix::chat
