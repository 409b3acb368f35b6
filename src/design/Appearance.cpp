#include "design/Appearance.h"

#include "design/DesktopAppearance.h"
#include "design/SidebarLook.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QSettings>
#include <QtQml/QQmlEngine>

using namespace Qt::StringLiterals;

namespace velmorix::design {

namespace {

Q_LOGGING_CATEGORY(lcAppearance, "velmorix.design.appearance")

constexpr const char *engineProperty = "_velmorix_appearance";

} // namespace

Appearance::Appearance(QString suiteName, DesktopAppearance *desktop, bool translucentWindows,
                       QObject *parent)
    : QObject(parent), m_suiteName(std::move(suiteName)), m_desktop(desktop),
      m_translucentWindows(translucentWindows)
{
    const QSettings settings(UserDefaults::organization.toString(), m_suiteName);
    m_choice = AppearanceChoices::stored(settings);
    if (m_desktop)
        connect(m_desktop, &DesktopAppearance::changed, this, &Appearance::lookChanged);
}

void Appearance::install(QQmlEngine &engine, Appearance &appearance)
{
    QJSEngine::setObjectOwnership(&appearance, QJSEngine::CppOwnership);
    engine.setProperty(engineProperty, QVariant::fromValue(&appearance));
}

Appearance *Appearance::create(QQmlEngine *engine, QJSEngine *)
{
    auto *installed = engine->property(engineProperty).value<Appearance *>();
    if (installed)
        return installed;
    // Tools that load the module on their own (qml previews) get the stored choice, light.
    qCWarning(lcAppearance) << "no appearance installed on the QML engine; using a default";
    auto *fallback =
        new Appearance(AppearanceChoices::standardSuiteName.toString(), nullptr, false, engine);
    install(*engine, *fallback);
    return fallback;
}

void Appearance::setChoice(AppearanceChoice choice)
{
    QSettings settings(UserDefaults::organization.toString(), m_suiteName);
    AppearanceChoices::store(settings, choice);
    if (choice == m_choice)
        return;
    m_choice = choice;
    Q_EMIT lookChanged();
}

QString Appearance::choiceText() const
{
    return AppearanceChoices::rawValue(m_choice);
}

void Appearance::setChoiceText(const QString &text)
{
    const auto choice = AppearanceChoices::fromRawValue(text);
    if (!choice) {
        qCWarning(lcAppearance) << "not an appearance choice:" << text;
        return;
    }
    setChoice(*choice);
}

QStringList Appearance::choices() const
{
    QStringList raw;
    for (const AppearanceChoice choice : AppearanceChoices::allCases())
        raw.append(AppearanceChoices::rawValue(choice));
    return raw;
}

QString Appearance::title(const QString &choice) const
{
    const auto parsed = AppearanceChoices::fromRawValue(choice);
    return parsed ? AppearanceChoices::title(*parsed) : QString();
}

bool Appearance::isDark() const
{
    if (const auto imposed = AppearanceChoices::imposesDark(m_choice))
        return *imposed;
    return m_desktop && m_desktop->prefersDark();
}

QString Appearance::sidebarLook() const
{
    return SidebarLooks::rawValue(SidebarLooks::current);
}

bool Appearance::reduceMotion() const
{
    return m_desktop && m_desktop->reduceMotion();
}

} // namespace velmorix::design
