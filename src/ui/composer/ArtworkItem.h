#pragma once

#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <memory>

namespace velmorix::ui {

class ArtworkImage;
class IconImageCache;

// One piece of the composer's artwork by name (a model artwork's name, "priceBolt" or "mask"),
// tinted with `tint` and taken from the engine's image cache. Draws nothing, and is not
// `valid`, for an empty or unknown name or artwork that cannot be drawn.
class ArtworkItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString artwork READ artwork WRITE setArtwork NOTIFY artworkChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY tintChanged)
    // Fitted into the item with its aspect kept and centred, or stretched over it.
    Q_PROPERTY(bool keepsAspect READ keepsAspect WRITE setKeepsAspect NOTIFY keepsAspectChanged)
    Q_PROPERTY(bool valid READ isValid NOTIFY validChanged)

public:
    explicit ArtworkItem(QQuickItem *parent = nullptr);
    ~ArtworkItem() override;

    QString artwork() const { return m_artwork; }
    void setArtwork(const QString &artwork);
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    bool keepsAspect() const { return m_keepsAspect; }
    void setKeepsAspect(bool keeps);
    bool isValid() const { return m_image != nullptr; }

    void paint(QPainter *painter) override;

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

Q_SIGNALS:
    void artworkChanged();
    void tintChanged();
    void keepsAspectChanged();
    void validChanged();

private:
    void reload();
    IconImageCache &cache();

    QString m_artwork;
    QColor m_tint = Qt::black;
    bool m_keepsAspect = true;
    std::shared_ptr<const ArtworkImage> m_image;
    // For an item outside any QML engine.
    std::unique_ptr<IconImageCache> m_ownCache;
};

} // namespace velmorix::ui
