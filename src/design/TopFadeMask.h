#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>

namespace velmorix::design {

// One horizontal band of a faded picture, in points from its top, drawn at one opacity.
struct FadeBand
{
    qreal top = 0;
    qreal height = 0;
    qreal opacity = 1;

    bool operator==(const FadeBand &) const = default;
};

// Draws the picture of `source` (a texture provider: a ShaderEffectSource or a layered item,
// covering this item's rectangle) masked by a gradient from clear at the top to opaque at
// `fadeHeight` points, opaque below. Qt Quick 6.4 has no mask effect, and the software renderer
// runs no shaders, so the gradient is drawn as bands one device pixel tall, each a slice of the
// picture at the mask's opacity in its middle.
class TopFadeMask : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickItem *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal fadeHeight READ fadeHeight WRITE setFadeHeight NOTIFY fadeHeightChanged)

public:
    explicit TopFadeMask(QQuickItem *parent = nullptr);

    QQuickItem *source() const { return m_source; }
    void setSource(QQuickItem *source);
    qreal fadeHeight() const { return m_fadeHeight; }
    void setFadeHeight(qreal fadeHeight);

    // The bands of a picture `height` points tall: the fading ones, one device pixel each, then
    // one opaque band for the rest; a single opaque band when nothing fades.
    static QList<FadeBand> bands(qreal height, qreal fadeHeight, qreal devicePixelRatio);

Q_SIGNALS:
    void sourceChanged();
    void fadeHeightChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;

private:
    QPointer<QQuickItem> m_source;
    qreal m_fadeHeight = 0;
};

} // namespace velmorix::design
