#pragma once

#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

namespace velmorix::kit {

// The base of the kit's vertical layouts: it follows its children (added, removed, resized,
// shown or hidden) and lays them out again before the next frame. The children it lays out are
// the visible ones, in order; a Repeater itself is skipped, its delegates are ordinary children.
class ChildStack : public QQuickItem
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    // naturalIsHeight: a child's natural height is its height (which follows its implicit height
    // unless the child sets one); otherwise its implicit height, for stacks that set heights.
    ChildStack(bool naturalIsHeight, QQuickItem *parent);

protected:
    QList<QQuickItem *> laidOutChildren() const;
    virtual void layoutChildren() = 0;

    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;
    void componentComplete() override;

private:
    void watch(QQuickItem *child);

    bool m_naturalIsHeight;
};

} // namespace velmorix::kit
