#include "Theme.h"

#include "Appearance.h"
#include "ThemeLayout.h"
#include "ThemeMotion.h"
#include "ThemePalette.h"
#include "ThemeRadius.h"
#include "ThemeSpacing.h"
#include "ThemeTypeface.h"

#include <QtQml/QQmlEngine>

namespace velmorix {

Theme::Theme(const Appearance &appearance, QObject *parent)
    : QObject(parent), m_palette(new ThemePalette(appearance, this)),
      m_spacing(new ThemeSpacing(this)), m_radius(new ThemeRadius(this)),
      m_layout(new ThemeLayout(this)), m_typeface(new ThemeTypeface(this)),
      m_motion(new ThemeMotion(this))
{}

Theme::~Theme() = default;

Theme *Theme::create(QQmlEngine *engine, QJSEngine *scriptEngine)
{
    return new Theme(*Appearance::create(engine, scriptEngine));
}

} // namespace velmorix
