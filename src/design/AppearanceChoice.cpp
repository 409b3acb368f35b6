#include "design/AppearanceChoice.h"

#include <QtCore/QSettings>

using namespace Qt::StringLiterals;

namespace velmorix::design::AppearanceChoices {

QList<AppearanceChoice> allCases()
{
    return {AppearanceChoice::system, AppearanceChoice::light, AppearanceChoice::dark,
            AppearanceChoice::glass};
}

QString rawValue(AppearanceChoice choice)
{
    switch (choice) {
    case AppearanceChoice::system:
        return u"system"_s;
    case AppearanceChoice::light:
        return u"light"_s;
    case AppearanceChoice::dark:
        return u"dark"_s;
    case AppearanceChoice::glass:
        return u"glass"_s;
    }
    return u"system"_s;
}

std::optional<AppearanceChoice> fromRawValue(QStringView text)
{
    for (const AppearanceChoice choice : allCases()) {
        if (text == rawValue(choice))
            return choice;
    }
    return std::nullopt;
}

QString title(AppearanceChoice choice)
{
    switch (choice) {
    case AppearanceChoice::system:
        return u"Системная"_s;
    case AppearanceChoice::light:
        return u"Светлая"_s;
    case AppearanceChoice::dark:
        return u"Тёмная"_s;
    case AppearanceChoice::glass:
        return u"Стекло"_s;
    }
    return {};
}

bool isGlass(AppearanceChoice choice)
{
    return choice == AppearanceChoice::glass;
}

std::optional<bool> imposesDark(AppearanceChoice choice)
{
    switch (choice) {
    case AppearanceChoice::system:
        return std::nullopt;
    case AppearanceChoice::light:
        return false;
    case AppearanceChoice::dark:
    case AppearanceChoice::glass:
        return true;
    }
    return std::nullopt;
}

AppearanceChoice stored(const QSettings &settings)
{
    const QVariant value = settings.value(storageKey.toString());
    if (value.typeId() != QMetaType::QString)
        return AppearanceChoice::system;
    return fromRawValue(value.toString()).value_or(AppearanceChoice::system);
}

bool storedIsGlass(const QSettings &settings)
{
    return isGlass(stored(settings));
}

void store(QSettings &settings, AppearanceChoice choice)
{
    settings.setValue(storageKey.toString(), rawValue(choice));
    settings.sync();
}

} // namespace velmorix::design::AppearanceChoices
