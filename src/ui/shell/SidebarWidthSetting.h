#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace velmorix::ui {

// The sidebar's width under "shell.sidebarWidth" in a suite of the user defaults, and the resize
// drag that writes it. Reading never rewrites what is stored; every step of a drag is written at
// once.
class SidebarWidthSetting : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The suite; the standard one unless set.
    Q_PROPERTY(QString suiteName READ suiteName WRITE setSuiteName NOTIFY widthChanged)
    // The width to lay out: the stored one clamped.
    Q_PROPERTY(qreal width READ width NOTIFY widthChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY isDraggingChanged)

public:
    static constexpr QStringView key = u"shell.sidebarWidth";

    explicit SidebarWidthSetting(QObject *parent = nullptr);

    const QString &suiteName() const { return m_suiteName; }
    void setSuiteName(const QString &name);
    qreal width() const;
    bool isDragging() const { return m_widthAtDragStart.has_value(); }

    // One step of a drag: `translation` is the whole horizontal distance since it began.
    Q_INVOKABLE void dragTo(qreal translation);
    Q_INVOKABLE void endDrag();

Q_SIGNALS:
    void widthChanged();
    void isDraggingChanged();

private:
    void read();

    QString m_suiteName;
    double m_stored = 0;
    std::optional<double> m_widthAtDragStart;
};

} // namespace velmorix::ui
