#include "kit/Clipboard.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace velmorix::kit {

void Clipboard::copy(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace velmorix::kit
