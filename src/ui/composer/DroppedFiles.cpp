#include "ui/composer/DroppedFiles.h"

#include <QtCore/QFileInfo>

namespace velmorix::ui {

QList<QUrl> droppedFiles(const QList<QUrl> &urls)
{
    QList<QUrl> files;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        // QFileInfo follows links and calls only regular files files.
        if (QFileInfo(url.toLocalFile()).isFile())
            files.append(url);
    }
    return files;
}

} // namespace velmorix::ui
