#pragma once

#include "tests/support/QmlHarness.h"

#include <QtCore/QStringList>

namespace velmorix::kit {

// The harness for kit views: their QML gets the imports of QtQuick, the design and the kit
// modules, on a desktop that never prefers dark and asks for still pictures (no sweeping
// shimmer).
class KitHarness : public QmlHarness
{
public:
    KitHarness()
        : QmlHarness({QStringLiteral("QtQuick"), QStringLiteral("Velmorix.Design"),
                      QStringLiteral("Velmorix.Kit")})
    {
        desktop.set(false, true);
    }
};

} // namespace velmorix::kit
