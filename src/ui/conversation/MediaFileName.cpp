#include "ui/conversation/MediaFileName.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QMimeDatabase>
#include <QtCore/QMimeType>
#include <QtCore/QStringView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

// The longest file name Linux file systems take, in bytes.
constexpr qsizetype longestNameBytes = 255;

std::optional<QString> signatureExtension(const QByteArray &bytes)
{
    const QByteArrayView head = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 12));
    if (head.startsWith("\x89\x50\x4E\x47"))
        return u"png"_s;
    if (head.startsWith("\xFF\xD8\xFF"))
        return u"jpg"_s;
    if (head.startsWith("GIF8"))
        return u"gif"_s;
    if (head.size() == 12 && head.startsWith("RIFF") && head.sliced(8) == "WEBP")
        return u"webp"_s;
    return std::nullopt;
}

QStringView trimmedOfSpacesAndTabs(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!text.isEmpty() && blank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

std::optional<QString> contentTypeExtension(const QString &contentType)
{
    const QStringList parts = contentType.split(u';', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    const QString name = trimmedOfSpacesAndTabs(parts.first()).toString().toLower();
    const QMimeType type = QMimeDatabase().mimeTypeForName(name);
    // Every file type derives from octet-stream; folders and other non-files do not.
    if (!type.isValid() || !type.inherits(u"application/octet-stream"_s))
        return std::nullopt;
    const QString suffix = type.preferredSuffix();
    if (suffix.isEmpty())
        return std::nullopt;
    return suffix == "jpeg"_L1 ? u"jpg"_s : suffix;
}

bool isMediaTypeName(const QString &name)
{
    return name.startsWith("image/"_L1) || name.startsWith("video/"_L1);
}

// An extension a desktop opens as an image or a video and as nothing else.
bool isMediaExtension(const QString &extension)
{
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(u"x."_s + extension);
    return !types.isEmpty() && std::all_of(types.cbegin(), types.cend(), [](const QMimeType &type) {
        return isMediaTypeName(type.name());
    });
}

std::optional<QString> sniffedMediaType(const QByteArray &bytes)
{
    const QString name = QMimeDatabase().mimeTypeForData(bytes).name();
    if (!isMediaTypeName(name))
        return std::nullopt;
    return name;
}

QString withoutControlCharacters(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            kept.append(c);
    }
    return kept;
}

// The longest start of `text` whose UTF-8 takes at most `budget` bytes, never splitting a
// character.
QString cutToBytes(const QString &text, qsizetype budget)
{
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() &&
                          text.at(end + 1).isLowSurrogate();
        const qsizetype units = pair ? 2 : 1;
        const qsizetype bytes = QStringView(text).sliced(end, units).toUtf8().size();
        if (used + bytes > budget)
            break;
        used += bytes;
        end += units;
    }
    return text.first(end);
}

} // namespace

QString mediaFileExtension(const QByteArray &bytes, const std::optional<QString> &contentType,
                           MediaItem::Kind kind)
{
    if (std::optional<QString> extension = signatureExtension(bytes))
        return *extension;
    if (contentType) {
        if (std::optional<QString> extension = contentTypeExtension(*contentType))
            return *extension;
    }
    return kind == MediaItem::Kind::Video ? u"mp4"_s : u"png"_s;
}

QString defaultMediaFileName(const QByteArray &bytes, const std::optional<QString> &contentType,
                             MediaItem::Kind kind)
{
    const QString stem = kind == MediaItem::Kind::Video ? u"Видео"_s : u"Изображение"_s;
    return stem + u'.' + mediaFileExtension(bytes, contentType, kind);
}

QString safeMediaFileName(const QString &fileName, const QByteArray &bytes,
                          std::optional<MediaItem::Kind> kind)
{
    const std::optional<QString> sniffed = sniffedMediaType(bytes);
    const MediaItem::Kind mediaKind =
        kind.value_or(sniffed && sniffed->startsWith("video/"_L1) ? MediaItem::Kind::Video
                                                                  : MediaItem::Kind::Image);

    QString name =
        withoutControlCharacters(QStringView(fileName).sliced(fileName.lastIndexOf(u'/') + 1));
    qsizetype firstKept = 0;
    while (firstKept < name.size() && name.at(firstKept) == u'.')
        ++firstKept;
    name.remove(0, firstKept);
    if (name.isEmpty())
        return defaultMediaFileName(bytes, sniffed, mediaKind);

    QString stem = name;
    QString extension = mediaFileExtension(bytes, sniffed, mediaKind);
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0) {
        const QString own = name.sliced(dot + 1);
        if (!own.isEmpty() && isMediaExtension(own)) {
            stem = name.first(dot);
            extension = own;
        }
    }
    const qsizetype budget = longestNameBytes - 1 - extension.toUtf8().size();
    return cutToBytes(stem, std::max<qsizetype>(budget, 0)) + u'.' + extension;
}

} // namespace velmorix::ui
