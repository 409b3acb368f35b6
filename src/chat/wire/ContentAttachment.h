#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix::chat {

struct UploadedFile;

// A file attached to a message. An outgoing user message carries each attachment as a tag in its
// text, which is how the attachment comes back in the stored history.
struct ContentAttachment
{
    QString uid;
    QString name;
    QString url;
    std::optional<QString> fileID;
    std::optional<QString> thumbnailFileID;
    std::optional<QString> mimeType;
    std::optional<double> duration;
    std::optional<QString> resolution;

    // An uploaded file attached under the given uid, fetched from its content path.
    static ContentAttachment fromFile(QString uid, const UploadedFile &file);

    // uid when not empty, else the file id, else the url.
    QString id() const;
    // `<attachment uid="…" name="…" url="…" … />`, optional attributes only when present.
    QString tag() const;
    // The content type, lower-cased, begins with "image/".
    bool isImage() const;

    friend bool operator==(const ContentAttachment &, const ContentAttachment &) = default;
};

} // namespace velmorix::chat
