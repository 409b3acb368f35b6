#include "chat/wire/ContentAttachment.h"

#include "chat/wire/FileLinks.h"
#include "chat/wire/UploadedFile.h"

#include <array>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

// The reader of stored messages undoes exactly these three; "&" stays as it is.
QString escaped(QString value)
{
    return value.replace(u'"', u"&quot;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
}

// Whole numbers below 10^15 in plain digits; everything else in the shortest form that reads
// back as the same double, in exponent notation from 10^15 up and below 10^-4.
QString durationText(double value)
{
    if (std::isnan(value))
        return u"nan"_s;
    if (std::isinf(value))
        return value < 0 ? u"-inf"_s : u"inf"_s;
    const double magnitude = std::fabs(value);
    std::array<char, 64> buffer{};
    std::to_chars_result result{};
    if (magnitude < 1e15 && std::trunc(value) == value) {
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                               static_cast<long long>(value));
    } else {
        const bool exponent = magnitude >= 1e15 || magnitude < 1e-4;
        result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                               exponent ? std::chars_format::scientific : std::chars_format::fixed);
    }
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

} // namespace

ContentAttachment ContentAttachment::fromFile(QString uid, const UploadedFile &file)
{
    return ContentAttachment{
        .uid = std::move(uid),
        .name = file.name,
        .url = FileLinks::content(file.id),
        .fileID = file.id,
        .thumbnailFileID = file.thumbnailFileID,
        .mimeType = file.contentType,
    };
}

QString ContentAttachment::id() const
{
    if (!uid.isEmpty())
        return uid;
    return fileID.value_or(url);
}

QString ContentAttachment::tag() const
{
    QString text = u"<attachment uid=\""_s + escaped(uid) + u"\" name=\""_s + escaped(name) +
                   u"\" url=\""_s + escaped(url) + u'"';
    const auto attribute = [&text](QStringView key, const QString &value) {
        text += u' ' + key + u"=\""_s + value + u'"';
    };
    if (duration)
        attribute(u"duration", durationText(*duration));
    if (resolution)
        attribute(u"resolution", escaped(*resolution));
    if (fileID)
        attribute(u"file_id", escaped(*fileID));
    if (thumbnailFileID)
        attribute(u"thumbnail_file_id", escaped(*thumbnailFileID));
    if (mimeType)
        attribute(u"mime_type", escaped(*mimeType));
    text += u" />"_s;
    return text;
}

bool ContentAttachment::isImage() const
{
    return mimeType && mimeType->toLower().startsWith(u"image/"_s);
}

} // namespace velmorix::chat
