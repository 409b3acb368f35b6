#include "chat/wire/UploadedFile.h"

#include "core/json/JSONValue.h"

namespace velmorix::chat {

std::optional<UploadedFile> UploadedFile::fromJSON(const JSONValue &json)
{
    std::optional<QString> id = json[u"id"].nonEmptyString();
    if (!id)
        return std::nullopt;
    // A "meta" that is no object has no members, so everything read from it is absent.
    const JSONValue &meta = json[u"meta"];
    std::optional<QString> name = json[u"filename"].nonEmptyString();
    if (!name)
        name = meta[u"name"].nonEmptyString();
    return UploadedFile{
        .id = *id,
        .name = name.value_or(*id),
        .contentType = meta[u"content_type"].nonEmptyString(),
        .size = meta[u"size"].intValue(),
        .thumbnailFileID = meta[u"thumbnail_file_id"].nonEmptyString(),
    };
}

} // namespace velmorix::chat
