#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <optional>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// A file on the server as its upload answers; a composed message holds its attachments so.
struct UploadedFile
{
    // Never blank.
    QString id;
    QString name;
    std::optional<QString> contentType;
    // As the server reports it.
    std::optional<std::int64_t> size;
    // The stored file that holds this file's thumbnail.
    std::optional<QString> thumbnailFileID;

    // None without a non-blank string "id". The name is "filename", else the "meta" object's
    // "name", else the id; type, size and thumbnail come only from "meta".
    static std::optional<UploadedFile> fromJSON(const JSONValue &json);

    friend bool operator==(const UploadedFile &, const UploadedFile &) = default;
};

} // namespace velmorix::chat
