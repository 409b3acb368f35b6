#include "chat/wire/MediaInputCandidate.h"

#include "chat/wire/MediaArtifact.h"
#include "core/json/JSONValue.h"

namespace velmorix::chat {

std::vector<MediaInputCandidate> MediaInputCandidate::list(const JSONValue &array,
                                                           QSet<QString> seen)
{
    std::vector<MediaInputCandidate> candidates;
    const JSONValue::Array *elements = array.arrayValue();
    if (!elements)
        return candidates;
    for (const JSONValue &element : *elements) {
        std::optional<QString> fileID = element[u"file_id"].nonEmptyString();
        // The id ends up in a file path, so one that could leave its segment is never offered.
        if (!fileID || !MediaArtifact::isUsableFileID(*fileID) || seen.contains(*fileID))
            continue;
        seen.insert(*fileID);
        candidates.push_back(
            {.fileID = std::move(*fileID), .label = element[u"label"].nonEmptyString()});
    }
    return candidates;
}

} // namespace velmorix::chat
