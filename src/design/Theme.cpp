#include "design/Theme.h"

#include "design/Appearance.h"
#include "design/ThemeLayout.h"
#include "design/ThemeMotion.h"
#include "design/ThemePalette.h"
#include "design/ThemeRadius.h"
#include "design/ThemeSpacing.h"
#include "design/ThemeTypeface.h"

#include <QtQml/QQmlEngine>

namespace velmorix::design {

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

} // namespace velmorix::design
