#pragma once

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace velmorix::design {

class Appearance;
class ThemeLayout;
class ThemeMotion;
class ThemePalette;
class ThemeRadius;
class ThemeSpacing;
class ThemeTypeface;

// The design tokens every view draws with: `Theme.palette.card`, `Theme.spacing.md`,
// `Theme.radius.control`, `Theme.layout.contentWidth`, `Theme.typeface.body`,
// `Theme.motion.quickDuration`. Only the palette changes, with the engine's Appearance.
class Theme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE("ThemeLayout.h")
    Q_MOC_INCLUDE("ThemeMotion.h")
    Q_MOC_INCLUDE("ThemePalette.h")
    Q_MOC_INCLUDE("ThemeRadius.h")
    Q_MOC_INCLUDE("ThemeSpacing.h")
    Q_MOC_INCLUDE("ThemeTypeface.h")

    Q_PROPERTY(velmorix::design::ThemePalette *palette READ palette CONSTANT)
    Q_PROPERTY(velmorix::design::ThemeSpacing *spacing READ spacing CONSTANT)
    Q_PROPERTY(velmorix::design::ThemeRadius *radius READ radius CONSTANT)
    Q_PROPERTY(velmorix::design::ThemeLayout *layout READ layout CONSTANT)
    Q_PROPERTY(velmorix::design::ThemeTypeface *typeface READ typeface CONSTANT)
    Q_PROPERTY(velmorix::design::ThemeMotion *motion READ motion CONSTANT)

public:
    explicit Theme(const Appearance &appearance, QObject *parent = nullptr);
    ~Theme() override;

    static Theme *create(QQmlEngine *engine, QJSEngine *scriptEngine);

    ThemePalette *palette() const { return m_palette; }
    ThemeSpacing *spacing() const { return m_spacing; }
    ThemeRadius *radius() const { return m_radius; }
    ThemeLayout *layout() const { return m_layout; }
    ThemeTypeface *typeface() const { return m_typeface; }
    ThemeMotion *motion() const { return m_motion; }

private:
    ThemePalette *m_palette;
    ThemeSpacing *m_spacing;
    ThemeRadius *m_radius;
    ThemeLayout *m_layout;
    ThemeTypeface *m_typeface;
    ThemeMotion *m_motion;
};

} // namespace velmorix::design
