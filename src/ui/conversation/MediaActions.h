#pragma once

#include "ui/conversation/MediaItem.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace velmorix::ui {

// What the user can do with the bytes of a shown media item. Called on the GUI thread; the
// desktop's implementation opens with the default handler, saves through the file dialog and
// copies through the clipboard.
class MediaActions
{
public:
    virtual ~MediaActions() = default;

    virtual void open(const QByteArray &bytes, const QString &fileName) = 0;
    virtual void save(const QByteArray &bytes, const QString &fileName) = 0;
    virtual void copy(const QByteArray &bytes, const QString &fileName, MediaItem::Kind kind) = 0;
};

} // namespace velmorix::ui
