#pragma once

#include <QtCore/QObject>
#include <QtGui/QFont>
#include <QtQml/qqmlregistration.h>

namespace velmorix::design {

// Fonts and text metrics (`Theme.typeface.body`). The interface face is Inter and the monospaced
// one JetBrains Mono; sizes are in pixels, which are the points of the design.
class ThemeTypeface : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(QFont display READ display CONSTANT)
    Q_PROPERTY(QFont title READ title CONSTANT)
    Q_PROPERTY(QFont headline READ headline CONSTANT)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
    Q_PROPERTY(QFont bodyLargeStrong READ bodyLargeStrong CONSTANT)
    Q_PROPERTY(QFont body READ body CONSTANT)
    Q_PROPERTY(QFont bodyStrong READ bodyStrong CONSTANT)
    Q_PROPERTY(QFont caption READ caption CONSTANT)
    Q_PROPERTY(QFont captionStrong READ captionStrong CONSTANT)
    Q_PROPERTY(QFont micro READ micro CONSTANT)
    Q_PROPERTY(QFont mono READ mono CONSTANT)
    Q_PROPERTY(QFont monoSmall READ monoSmall CONSTANT)
    Q_PROPERTY(qreal lineSpacing READ lineSpacing CONSTANT)
    Q_PROPERTY(qreal displayTracking READ displayTracking CONSTANT)
    Q_PROPERTY(qreal titleTracking READ titleTracking CONSTANT)
    Q_PROPERTY(QString family READ family CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)

public:
    using QObject::QObject;

    static constexpr qreal lineSpacingValue = 6;
    static constexpr qreal displayTrackingValue = -0.5;
    static constexpr qreal titleTrackingValue = -0.3;

    // The interface face at a size and weight; what every view uses for a size the tokens lack.
    static QFont system(int pixelSize, QFont::Weight weight = QFont::Normal);
    static QFont monospaced(int pixelSize, QFont::Weight weight = QFont::Normal);

    QFont display() const { return system(28, QFont::Medium); }
    QFont title() const { return system(20, QFont::DemiBold); }
    QFont headline() const { return system(17, QFont::DemiBold); }
    QFont bodyLarge() const { return system(15); }
    QFont bodyLargeStrong() const { return system(15, QFont::DemiBold); }
    QFont body() const { return system(13); }
    QFont bodyStrong() const { return system(13, QFont::Medium); }
    QFont caption() const { return system(12); }
    QFont captionStrong() const { return system(12, QFont::Medium); }
    QFont micro() const { return system(11, QFont::Medium); }
    QFont mono() const { return monospaced(13); }
    QFont monoSmall() const { return monospaced(12); }
    qreal lineSpacing() const { return lineSpacingValue; }
    qreal displayTracking() const { return displayTrackingValue; }
    qreal titleTracking() const { return titleTrackingValue; }
    QString family() const;
    QString monoFamily() const;
};

} // namespace velmorix::design
