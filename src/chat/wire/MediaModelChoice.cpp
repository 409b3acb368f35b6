#include "chat/wire/MediaModelChoice.h"

#include "core/json/JSONValue.h"

namespace velmorix::chat {

std::vector<MediaModelChoice> MediaModelChoice::list(const JSONValue &array, QSet<QString> seen)
{
    std::vector<MediaModelChoice> choices;
    const JSONValue::Array *elements = array.arrayValue();
    if (!elements)
        return choices;
    for (const JSONValue &element : *elements) {
        std::optional<QString> id = element[u"id"].nonEmptyString();
        if (!id || seen.contains(*id))
            continue;
        seen.insert(*id);
        QString label = element[u"label"].nonEmptyString().value_or(*id);
        choices.push_back({.id = std::move(*id),
                           .label = std::move(label),
                           .kind = element[u"kind"].stringValue().value_or(QString())});
    }
    return choices;
}

} // namespace velmorix::chat
