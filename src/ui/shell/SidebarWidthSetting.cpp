#include "ui/shell/SidebarWidthSetting.h"

#include "core/json/UserDefaults.h"
#include "ui/shell/SidebarWidth.h"

#include <QtCore/QSettings>

namespace velmorix::ui {

SidebarWidthSetting::SidebarWidthSetting(QObject *parent)
    : QObject(parent), m_suiteName(UserDefaults::standardSuiteName.toString())
{
    read();
}

void SidebarWidthSetting::setSuiteName(const QString &name)
{
    if (name == m_suiteName)
        return;
    m_suiteName = name;
    read();
    Q_EMIT widthChanged();
}

qreal SidebarWidthSetting::width() const
{
    return SidebarWidth::clamped(m_stored);
}

void SidebarWidthSetting::dragTo(qreal translation)
{
    const bool started = !m_widthAtDragStart;
    if (started)
        m_widthAtDragStart = width();
    const double next = SidebarWidth::dragged(*m_widthAtDragStart, translation);
    QSettings settings(UserDefaults::organization.toString(), m_suiteName);
    settings.setValue(key.toString(), next);
    const bool changed = next != m_stored;
    m_stored = next;
    if (started)
        Q_EMIT isDraggingChanged();
    if (changed)
        Q_EMIT widthChanged();
}

void SidebarWidthSetting::endDrag()
{
    if (!m_widthAtDragStart)
        return;
    m_widthAtDragStart.reset();
    Q_EMIT isDraggingChanged();
}

void SidebarWidthSetting::read()
{
    const QSettings settings(UserDefaults::organization.toString(), m_suiteName);
    m_stored = SidebarWidth::stored(settings.value(key.toString()));
}

} // namespace velmorix::ui
