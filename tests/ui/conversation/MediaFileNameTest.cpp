#include "ui/conversation/MediaFileName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

const QByteArray pngHead("\x89PNG\r\n\x1a\n\0\0\0\x0d", 12);
const QByteArray mp4Head = QByteArray::fromHex("000000186674797069736F6D0000020069736F6D69736F32");

QByteArray riff(const char *form)
{
    return QByteArray("RIFF\x10\0\0\0", 8) + QByteArray(form);
}

struct ExtensionCase
{
    std::string label;
    QByteArray bytes;
    std::optional<QString> contentType;
    MediaItem::Kind kind;
    QString expected;
};

TEST(MediaFileNameTest, ExtensionFromSignatureThenContentTypeThenKind)
{
    using enum MediaItem::Kind;
    const ExtensionCase cases[] = {
        {"png signature beats the content type", pngHead, u"video/mp4"_s, Video, u"png"_s},
        {"three JPEG bytes are enough", QByteArray("\xFF\xD8\xFF"), std::nullopt, Video, u"jpg"_s},
        {"gif", QByteArray("GIF89a"), std::nullopt, Video, u"gif"_s},
        {"webp", riff("WEBP"), std::nullopt, Video, u"webp"_s},
        {"riff of another form falls through", riff("AVI "), u"video/webm"_s, Image, u"webm"_s},
        {"webp form needs twelve bytes", riff("WEB"), std::nullopt, Video, u"mp4"_s},
        {"signature only at the start", "x" + pngHead, std::nullopt, Video, u"mp4"_s},
        {"jpeg type becomes jpg", "abc", u"image/jpeg"_s, Video, u"jpg"_s},
        {"blank, case and parameter", "abc", u" \tImage/JPEG; charset=binary"_s, Video, u"jpg"_s},
        {"empty parts dropped", "abc", u";;video/webm"_s, Image, u"webm"_s},
        {"only the first part counts", "abc", u" ;image/webp"_s, Video, u"mp4"_s},
        {"alias of a known type", "abc", u"image/heic"_s, Video, u"heic"_s},
        {"any file type the database knows", "abc", u"text/plain"_s, Image, u"txt"_s},
        {"unknown type falls through", "abc", u"image/x-velmorix-unknown"_s, Video, u"mp4"_s},
        {"folder is no file", "abc", u"inode/directory"_s, Image, u"png"_s},
        {"type without suffix", "abc", u"application/octet-stream"_s, Image, u"png"_s},
        {"empty content type", "abc", u""_s, Video, u"mp4"_s},
        {"only semicolons", "abc", u";;"_s, Image, u"png"_s},
        {"no bytes, no type: video", QByteArray(), std::nullopt, Video, u"mp4"_s},
        {"no bytes, no type: image", QByteArray(), std::nullopt, Image, u"png"_s},
        {"mp4 bytes are not a signature here", mp4Head, std::nullopt, Image, u"png"_s},
    };
    for (const ExtensionCase &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(mediaFileExtension(c.bytes, c.contentType, c.kind), c.expected);
    }
}

TEST(MediaFileNameTest, DefaultNamesByKind)
{
    using enum MediaItem::Kind;
    EXPECT_EQ(defaultMediaFileName("abc", std::nullopt, Video), u"Видео.mp4"_s);
    EXPECT_EQ(defaultMediaFileName("abc", std::nullopt, Image), u"Изображение.png"_s);
    EXPECT_EQ(defaultMediaFileName(QByteArray("\xFF\xD8\xFF"), u"image/png"_s, Image),
              u"Изображение.jpg"_s);
    EXPECT_EQ(defaultMediaFileName("abc", u"video/webm"_s, Video), u"Видео.webm"_s);
}

struct NameCase
{
    std::string label;
    QString given;
    QByteArray bytes;
    std::optional<MediaItem::Kind> kind;
    QString expected;
};

TEST(MediaFileNameTest, NamesFromOutsideBecomeOneMediaFileName)
{
    using enum MediaItem::Kind;
    const NameCase cases[] = {
        {"plain media name kept", u"кот.png"_s, pngHead, std::nullopt, u"кот.png"_s},
        {"media extension in any case", u"clip.MOV"_s, mp4Head, std::nullopt, u"clip.MOV"_s},
        {"parent path", u"../../x.png"_s, pngHead, std::nullopt, u"x.png"_s},
        {"absolute path", u"/etc/passwd"_s, pngHead, std::nullopt, u"passwd.png"_s},
        {"desktop entry", u"x.desktop"_s, pngHead, std::nullopt, u"x.desktop.png"_s},
        {"web page", u"x.html"_s, QByteArray("abc"), Image, u"x.html.png"_s},
        {"media extension not last", u"x.png.sh"_s, pngHead, std::nullopt, u"x.png.sh.png"_s},
        {"no extension", u"x"_s, QByteArray("\xFF\xD8\xFF"), std::nullopt, u"x.jpg"_s},
        {"sniffed video", u"x.desktop"_s, mp4Head, std::nullopt, u"x.desktop.mp4"_s},
        {"kind when bytes say nothing", u"clip"_s, QByteArray("abc"), Video, u"clip.mp4"_s},
        {"image when nothing says", u"clip"_s, QByteArray("abc"), std::nullopt, u"clip.png"_s},
        {"control characters", u"a\nb\u0000c\u007f\u0085.png"_s, pngHead, std::nullopt,
         u"abc.png"_s},
        {"hidden file", u".x.png"_s, pngHead, std::nullopt, u"x.png"_s},
        {"dots after a slash", u"a/...png"_s, pngHead, std::nullopt, u"png.png"_s},
        {"nothing left: default", u"../"_s, pngHead, std::nullopt, u"Изображение.png"_s},
        {"only dots", u".."_s, mp4Head, std::nullopt, u"Видео.mp4"_s},
        {"only controls", u"\t\r\n"_s, QByteArray("abc"), Video, u"Видео.mp4"_s},
        {"empty", QString(), QByteArray("abc"), Image, u"Изображение.png"_s},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(safeMediaFileName(c.given, c.bytes, c.kind), c.expected);
    }
}

TEST(MediaFileNameTest, LongNamesAreCutOnACharacterBoundaryKeepingTheExtension)
{
    struct LongCase
    {
        std::string label;
        QString given;
        QString extension;
    };
    const LongCase cases[] = {
        {"ascii with its extension", QString(300, u'a') + u".jpeg"_s, u".jpeg"_s},
        {"two-byte letters", QString(200, u'я') + u".png"_s, u".png"_s},
        {"four-byte letters, extension added", u"😀"_s.repeated(80) + u".desktop"_s, u".png"_s},
        {"three-byte letter split at the limit", u"ab"_s + QString(100, u'€'), u".png"_s},
    };
    for (const LongCase &c : cases) {
        SCOPED_TRACE(c.label);
        const QString name = safeMediaFileName(c.given, pngHead);
        const QByteArray encoded = name.toUtf8();
        EXPECT_LE(encoded.size(), 255);
        EXPECT_GT(encoded.size(), 250) << "cut no shorter than the limit needs";
        EXPECT_TRUE(name.endsWith(c.extension)) << name.toStdString();
        EXPECT_EQ(QString::fromUtf8(encoded), name);
        EXPECT_TRUE(c.given.startsWith(name.chopped(c.extension.size()))) << "a start of the name";
        EXPECT_FALSE(name.contains(QChar::ReplacementCharacter));
    }
}

} // namespace
} // namespace velmorix::ui
