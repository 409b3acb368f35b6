#pragma once

#include "ui/conversation/MediaItem.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

namespace velmorix::ui {

// The extension for media bytes without a dot: the bytes' signature (PNG, JPEG, GIF, WebP)
// first, then the preferred suffix the MIME database gives for the content type ("jpeg" as
// "jpg"), else "mp4" for a video and "png" for an image. A content type is read up to its first
// ";", trimmed of spaces and tabs and lowered; one the database does not know, or that names no
// data file, falls through to the kind.
QString mediaFileExtension(const QByteArray &bytes, const std::optional<QString> &contentType,
                           MediaItem::Kind kind);

// "Видео" or "Изображение", a dot and mediaFileExtension(): the name of an item that has none.
QString defaultMediaFileName(const QByteArray &bytes, const std::optional<QString> &contentType,
                             MediaItem::Kind kind);

// The name media bytes are written under on this computer, whatever name the server or the
// model gave them. A name from outside may carry a path ("../../x", "/etc/x"), control
// characters, a leading dot that hides the file, or an extension that makes a desktop open it as
// something else ("x.desktop", "x.html"). So:
// 1. only the text after the last "/" counts, without control characters and leading dots;
//    nothing left gives defaultMediaFileName();
// 2. an extension (the text after the last ".") is kept only when every MIME type the database
//    gives for it is an image or a video; otherwise the media extension of the bytes is added
//    after the whole name ("x.desktop" becomes "x.desktop.png");
// 3. the part before the extension is cut on a character boundary so that the name is at most
//    255 bytes of UTF-8.
// The added extension and the default name come from the bytes (signature, else their sniffed
// image or video type) and then from `kind`; without a kind the bytes decide (a sniffed video
// is a video, anything else an image).
QString safeMediaFileName(const QString &fileName, const QByteArray &bytes,
                          std::optional<MediaItem::Kind> kind = std::nullopt);

} // namespace velmorix::ui
