#include "chat/wire/TurnEnd.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

TurnEnd TurnEnd::fromJSON(const JSONValue &json, const std::optional<QString> &type)
{
    if (type == u"cancelled"_s)
        return {Cancelled{}};
    if (json[u"duplicate"].boolValue() == true)
        return {Duplicate{}};
    if (json[u"accepted"].boolValue() == true)
        return {Accepted{json[u"runId"].nonEmptyString(), json[u"messageId"].nonEmptyString()}};
    return {Completed{}};
}

} // namespace velmorix::chat
