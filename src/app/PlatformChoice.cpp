#include "app/PlatformChoice.h"

#include <QtCore/QtGlobal>

namespace velmorix::app {

QByteArray PlatformChoice::preferred(QByteArrayView requested, QByteArrayView display)
{
    // Qt takes an empty QT_QPA_PLATFORM as unset, and so do we.
    if (!requested.isEmpty() || display.isEmpty())
        return {};
    return QByteArrayLiteral("xcb");
}

void PlatformChoice::apply()
{
    const QByteArray platform = preferred(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace velmorix::app
