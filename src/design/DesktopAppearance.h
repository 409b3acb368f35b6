#pragma once

#include <QtCore/QObject>

namespace velmorix::design {

// What the desktop says about appearance: whether it prefers a dark colour scheme and whether
// the user asked for less motion. An implementation that cannot reach the desktop answers
// "no preference" and "full motion".
class DesktopAppearance : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool prefersDark() const = 0;
    virtual bool reduceMotion() const = 0;

Q_SIGNALS:
    // Either answer changed.
    void changed();
};

} // namespace velmorix::design
