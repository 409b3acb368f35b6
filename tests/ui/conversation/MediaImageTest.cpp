#include "ui/conversation/MediaImage.h"

#include "tests/support/CoroutineTesting.h"
#include "tests/ui/conversation/CardHarness.h"
#include "ui/conversation/EncodedImage.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtQuick/QQuickItem>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

TEST(EncodedImage, ReadsTheSizeOfEveryFormatTheProgramMeetsAndDecodesIt)
{
    for (const char *format : {"png", "jpeg", "webp", "tiff", "gif"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        if (qstrcmp(format, "gif") == 0) {
            // Qt writes no GIF: a white one of 3 by 2 pixels.
            bytes = QByteArray::fromBase64("R0lGODlhAwACAIAAAP///wAAACwAAAAAAwACAAACAoRfADs=");
        } else {
            ASSERT_TRUE(QImageWriter::supportedImageFormats().contains(format))
                << "the image format plugins are missing";
            bytes = pictureBytes(QSize(3, 2), format);
        }
        const EncodedImage image = EncodedImage::read(bytes);
        EXPECT_EQ(image.size, QSize(3, 2));
        const QImage decoded = image.decode({});
        EXPECT_EQ(decoded.size(), QSize(3, 2));
    }
}

TEST(EncodedImage, BytesThatAreNoPictureAreNotReadable)
{
    for (const QByteArray &bytes :
         {QByteArray(), QByteArray("plain text"), QByteArray("\x89PNG\r\n\x1a\n truncated")}) {
        const EncodedImage image = EncodedImage::read(bytes);
        EXPECT_FALSE(image.isReadable()) << bytes.toStdString();
        EXPECT_TRUE(image.decode(QSize(10, 10)).isNull());
    }
}

class MediaImageTest : public ::testing::Test
{
protected:
    CardHarness harness;
};

TEST_F(MediaImageTest, KnowsItsSizeBeforeDecodingAndDecodesOnlyWhatItDraws)
{
    struct Case
    {
        const char *name;
        QByteArray qml;
        QSize picture;
        // What the item claims before any pixel is decoded.
        QSizeF claimed;
        QSize decoded;
    };
    const Case cases[] = {
        {"fitted into bounds", "MediaImage { bounds: Qt.size(320, 320) }", QSize(2000, 1000),
         QSizeF(320, 160), QSize(320, 160)},
        {"a small picture drawn larger", "MediaImage { bounds: Qt.size(640, 420) }", QSize(100, 50),
         QSizeF(640, 320), QSize(100, 50)},
        {"cropped into a square", "MediaImage { width: 36; height: 36; crop: true }",
         QSize(200, 100), QSizeF(200, 100), QSize(72, 36)},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        auto object = harness.create(each.qml);
        auto *image = qobject_cast<MediaImage *>(object.get());
        ASSERT_NE(image, nullptr);
        harness.show(*image, QSize(700, 500));
        image->setSource(QVariant::fromValue(EncodedImage::read(pictureBytes(each.picture))));
        EXPECT_EQ(image->sourceSize(), each.picture);
        EXPECT_EQ(QSizeF(image->implicitWidth(), image->implicitHeight()), each.claimed);
        EXPECT_EQ(image->status(), MediaImage::Status::Loading);
        EXPECT_TRUE(image->decodedSize().isEmpty());
        if (image->width() == 0) {
            image->setWidth(image->implicitWidth());
            image->setHeight(image->implicitHeight());
        }
        ASSERT_TRUE(
            waitForProperty(*image, "status", QVariant::fromValue(MediaImage::Status::Ready)));
        EXPECT_EQ(image->decodedSize(), each.decoded);
    }
}

TEST_F(MediaImageTest, DrawsItsPictureAgainInAnotherWindow)
{
    auto object = harness.create("MediaImage { width: 40; height: 40 }");
    auto *image = qobject_cast<MediaImage *>(object.get());
    ASSERT_NE(image, nullptr);
    image->setSource(QVariant::fromValue(
        EncodedImage::read(pictureBytes(QSize(40, 40), "png", QColor(Qt::red)))));
    harness.show(*image, QSize(40, 40), Qt::white);
    ASSERT_TRUE(waitForProperty(*image, "status", QVariant::fromValue(MediaImage::Status::Ready)));
    for (int window = 0; window < 2; ++window) {
        if (window > 0)
            harness.show(*image, QSize(40, 40), Qt::white);
        const QImage frame = harness.grab();
        EXPECT_NE(frame.pixelColor(20, 20), QColor(Qt::white)) << "window " << window;
    }
}

TEST_F(MediaImageTest, AnUnreadableSourceIsAnError)
{
    auto object = harness.create("MediaImage { width: 50; height: 50 }");
    auto *image = qobject_cast<MediaImage *>(object.get());
    ASSERT_NE(image, nullptr);
    image->setSource(QVariant::fromValue(EncodedImage::read("not a picture")));
    EXPECT_EQ(image->status(), MediaImage::Status::Error);
    EXPECT_TRUE(image->sourceSize().isEmpty());
    image->setSource(QVariant());
    EXPECT_EQ(image->status(), MediaImage::Status::Null);
}

} // namespace
} // namespace velmorix::ui
