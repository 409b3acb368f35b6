#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>
#include <QtCore/QSize>
#include <QtGui/QImage>

namespace velmorix::ui {

// Image bytes on their way from a controller to a MediaImage. QML only passes the value along:
// it never sees the bytes. `size` is what the header says, read before anything is decoded, so a
// row can reserve its place at once.
struct EncodedImage
{
    QByteArray bytes;
    // Upright (after the orientation the file records); empty when Qt cannot read the bytes.
    QSize size;

    // The bytes with their header's size.
    static EncodedImage read(QByteArray bytes);

    bool isReadable() const { return !size.isEmpty(); }
    // The picture at `scaledSize` device pixels (upright), or its own size when that is empty;
    // a null image when the bytes do not decode. Blocking: run it on a worker thread.
    QImage decode(QSize scaledSize) const;

    friend bool operator==(const EncodedImage &a, const EncodedImage &b)
    {
        return a.size == b.size && a.bytes == b.bytes;
    }
};

} // namespace velmorix::ui

Q_DECLARE_METATYPE(velmorix::ui::EncodedImage)
