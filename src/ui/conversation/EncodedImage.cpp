#include "ui/conversation/EncodedImage.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageIOHandler>
#include <QtGui/QImageReader>

namespace velmorix::ui {

namespace {

bool turnsSideways(const QImageReader &reader)
{
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
}

} // namespace

EncodedImage EncodedImage::read(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.canRead() ? reader.size() : QSize();
    if (size.isEmpty())
        size = QSize();
    else if (turnsSideways(reader))
        size.transpose();
    buffer.close();
    return EncodedImage{std::move(bytes), size};
}

QImage EncodedImage::decode(QSize scaledSize) const
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!scaledSize.isEmpty()) {
        // The reader scales before it turns the picture upright.
        reader.setScaledSize(turnsSideways(reader) ? scaledSize.transposed() : scaledSize);
    }
    return reader.read();
}

} // namespace velmorix::ui
