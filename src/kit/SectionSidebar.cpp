#include "kit/SectionSidebar.h"

#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>

namespace velmorix::kit {

SectionSidebar::SectionSidebar(QObject *parent)
    : QObject(parent), m_item(qobject_cast<QQuickItem *>(parent))
{
    if (m_item) {
        connect(m_item, &QQuickItem::parentChanged, this, &SectionSidebar::followParent);
        followParent();
    }
}

SectionSidebar *SectionSidebar::qmlAttachedProperties(QObject *object)
{
    return new SectionSidebar(object);
}

void SectionSidebar::setVisible(bool visible)
{
    m_own = visible;
    update();
}

void SectionSidebar::resetVisible()
{
    m_own.reset();
    update();
}

void SectionSidebar::followParent()
{
    if (m_inherited)
        disconnect(m_inherited, nullptr, this, nullptr);
    m_inherited = nullptr;
    // Every ancestor gets its own attached object, so a change anywhere up the tree (a value set
    // or an item moved) travels down through the chain.
    if (QQuickItem *parent = m_item ? m_item->parentItem() : nullptr) {
        m_inherited = qobject_cast<SectionSidebar *>(
            qmlAttachedPropertiesObject<SectionSidebar>(parent, true));
        if (m_inherited)
            connect(m_inherited, &SectionSidebar::visibleChanged, this, &SectionSidebar::update);
    }
    update();
}

void SectionSidebar::update()
{
    const bool visible = m_own.value_or(m_inherited && m_inherited->isVisible());
    if (visible == m_visible)
        return;
    m_visible = visible;
    Q_EMIT visibleChanged();
}

} // namespace velmorix::kit
