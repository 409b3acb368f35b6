#pragma once

#include <QtCore/QList>
#include <QtCore/QUrl>

namespace velmorix::ui {

// The files of a drop the composer takes, in the dropped order: local regular files only (a
// symbolic link counts as what it points to). Links, folders, pipes, sockets and devices are
// left out, since uploading one would never end or never start.
QList<QUrl> droppedFiles(const QList<QUrl> &urls);

} // namespace velmorix::ui
