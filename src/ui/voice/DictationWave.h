#pragma once

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

namespace velmorix::ui {

// The live bar graph of the dictation strip: one painted item over DictationBars, redrawn on
// every new level history, with no item per bar. Decorative: hidden from assistive technology.
class DictationWave : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> levels READ levels WRITE setLevels NOTIFY levelsChanged)
    Q_PROPERTY(bool isRecording READ isRecording WRITE setRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(QColor barColor READ barColor WRITE setBarColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor inkColor READ inkColor WRITE setInkColor NOTIFY colorsChanged)

public:
    explicit DictationWave(QQuickItem *parent = nullptr);

    const QList<double> &levels() const { return m_levels; }
    void setLevels(const QList<double> &levels);
    bool isRecording() const { return m_isRecording; }
    void setRecording(bool recording);
    QColor barColor() const { return m_barColor; }
    void setBarColor(const QColor &color);
    QColor inkColor() const { return m_inkColor; }
    void setInkColor(const QColor &color);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void levelsChanged();
    void isRecordingChanged();
    void colorsChanged();

private:
    QList<double> m_levels;
    bool m_isRecording = true;
    QColor m_barColor;
    QColor m_inkColor;
};

} // namespace velmorix::ui
