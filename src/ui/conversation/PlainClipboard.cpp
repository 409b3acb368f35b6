#include "ui/conversation/PlainClipboard.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace velmorix::ui {

PlainClipboard::PlainClipboard(QObject *parent) : QObject(parent) {}

void PlainClipboard::copy(const QString &text) const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}

} // namespace velmorix::ui
