#pragma once

#include "design/AppearanceChoice.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace velmorix::design {

class DesktopAppearance;

// The appearance every view is drawn in: the user's stored choice, the desktop's preference it
// may follow, and whether windows can be translucent. Views read `dark` and `glass`; the theme's
// colours resolve from them, so changing the choice (dark to glass included) reaches every view.
//
// One instance per QML engine, installed by the program (or a test) with install() before the
// first QML file loads.
class Appearance : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The raw value of the stored choice: "system", "light", "dark" or "glass".
    Q_PROPERTY(QString choice READ choiceText WRITE setChoiceText NOTIFY lookChanged)
    Q_PROPERTY(QStringList choices READ choices CONSTANT)
    Q_PROPERTY(bool dark READ isDark NOTIFY lookChanged)
    Q_PROPERTY(bool glass READ isGlass NOTIFY lookChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY lookChanged)
    // The compositor blends translucent windows with what lies behind them.
    Q_PROPERTY(bool translucentWindows READ translucentWindows CONSTANT)
    // The raw value of the sidebar's look ("web"), which the main window styles its sidebar by.
    Q_PROPERTY(QString sidebarLook READ sidebarLook CONSTANT)

public:
    // suiteName: the settings file holding "appearance.theme". desktop: may be null (nothing
    // answers: light, full motion); it must outlive this object.
    Appearance(QString suiteName, DesktopAppearance *desktop, bool translucentWindows,
               QObject *parent = nullptr);

    static void install(QQmlEngine &engine, Appearance &appearance);
    static Appearance *create(QQmlEngine *engine, QJSEngine *scriptEngine);

    AppearanceChoice choice() const { return m_choice; }
    void setChoice(AppearanceChoice choice);
    QString choiceText() const;
    void setChoiceText(const QString &text);
    QStringList choices() const;
    Q_INVOKABLE QString title(const QString &choice) const;

    bool isDark() const;
    bool isGlass() const { return AppearanceChoices::isGlass(m_choice); }
    bool reduceMotion() const;
    bool translucentWindows() const { return m_translucentWindows; }
    QString sidebarLook() const;

Q_SIGNALS:
    void lookChanged();

private:
    QString m_suiteName;
    QPointer<DesktopAppearance> m_desktop;
    AppearanceChoice m_choice = AppearanceChoice::system;
    bool m_translucentWindows = false;
};

} // namespace velmorix::design
