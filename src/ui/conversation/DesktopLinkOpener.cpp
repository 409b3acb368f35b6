#include "ui/conversation/DesktopLinkOpener.h"

#include <QtGui/QDesktopServices>

namespace velmorix::ui {

void DesktopLinkOpener::open(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

} // namespace velmorix::ui
