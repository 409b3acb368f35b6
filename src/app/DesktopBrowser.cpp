#include "app/DesktopBrowser.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>

namespace velmorix::app {

bool DesktopBrowser::open(const QUrl &url)
{
    // The desktop's URL handler is reached through the GUI platform plugin, which a
    // windowless process does not load.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace velmorix::app
