#pragma once

#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>

namespace velmorix::design {

// Spacing tokens in points (`Theme.spacing.md`).
class ThemeSpacing : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(qreal xxs READ xxs CONSTANT)
    Q_PROPERTY(qreal xs READ xs CONSTANT)
    Q_PROPERTY(qreal sm READ sm CONSTANT)
    Q_PROPERTY(qreal md READ md CONSTANT)
    Q_PROPERTY(qreal lg READ lg CONSTANT)
    Q_PROPERTY(qreal xl READ xl CONSTANT)
    Q_PROPERTY(qreal xxl READ xxl CONSTANT)
    Q_PROPERTY(qreal xxxl READ xxxl CONSTANT)

public:
    using QObject::QObject;

    static constexpr qreal xxsValue = 2;
    static constexpr qreal xsValue = 4;
    static constexpr qreal smValue = 8;
    static constexpr qreal mdValue = 12;
    static constexpr qreal lgValue = 16;
    static constexpr qreal xlValue = 24;
    static constexpr qreal xxlValue = 32;
    static constexpr qreal xxxlValue = 48;

    qreal xxs() const { return xxsValue; }
    qreal xs() const { return xsValue; }
    qreal sm() const { return smValue; }
    qreal md() const { return mdValue; }
    qreal lg() const { return lgValue; }
    qreal xl() const { return xlValue; }
    qreal xxl() const { return xxlValue; }
    qreal xxxl() const { return xxxlValue; }
};

} // namespace velmorix::design
