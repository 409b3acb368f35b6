#pragma once

#include "kit/ChildStack.h"

#include <optional>

namespace velmorix::kit {

// The pinned part of a sidebar column: its children stacked without spacing, never taller than
// `limit` (the bottom inset included). When they need more, short children keep their natural
// (implicit) height and the long ones are cut back to equal shares of what is left. The stack
// reports its height for an unconstrained proposal as its implicit height, and lays its
// children out within the height it is given.
class SidebarPinnedStack : public velmorix::kit::ChildStack
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal limit READ limit WRITE setLimit NOTIFY limitChanged)
    Q_PROPERTY(qreal bottomInset READ bottomInset WRITE setBottomInset NOTIFY bottomInsetChanged)

public:
    explicit SidebarPinnedStack(QQuickItem *parent = nullptr);

    // The children's heights for their natural heights and a proposed height (none: any).
    static QList<qreal> heights(const QList<qreal> &natural, qreal limit, qreal bottomInset,
                                std::optional<qreal> proposedHeight);
    // The stack's height for those heights: their sum plus the inset, or 0 when nothing shows.
    static qreal stackHeight(const QList<qreal> &heights, qreal bottomInset);

    qreal limit() const { return m_limit; }
    void setLimit(qreal limit);
    qreal bottomInset() const { return m_bottomInset; }
    void setBottomInset(qreal inset);

Q_SIGNALS:
    void limitChanged();
    void bottomInsetChanged();

protected:
    void layoutChildren() override;

private:
    qreal m_limit = std::numeric_limits<qreal>::infinity();
    qreal m_bottomInset = 0;
};

} // namespace velmorix::kit
