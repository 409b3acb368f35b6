#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace velmorix::kit {

// Whether the sidebar column of the section screen below an item is shown, handed down the item
// tree like an environment value: `SectionSidebar.visible: true` on an item is read by every item
// below it that sets nothing itself; false where no ancestor has set it.
class SectionSidebar : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SectionSidebar is an attached property")
    QML_ATTACHED(velmorix::kit::SectionSidebar)

    Q_PROPERTY(
        bool visible READ isVisible WRITE setVisible RESET resetVisible NOTIFY visibleChanged)

public:
    explicit SectionSidebar(QObject *parent = nullptr);

    static SectionSidebar *qmlAttachedProperties(QObject *object);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    void resetVisible();

Q_SIGNALS:
    void visibleChanged();

private:
    void followParent();
    void update();

    QPointer<QQuickItem> m_item;
    QPointer<SectionSidebar> m_inherited;
    std::optional<bool> m_own;
    bool m_visible = false;
};

} // namespace velmorix::kit
