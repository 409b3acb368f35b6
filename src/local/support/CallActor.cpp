#include "local/support/CallActor.h"

namespace velmorix::local {

JSONValue CallActor::toJSON() const
{
    return JSONValue::object({{u"id", id}, {u"type", type}});
}

std::optional<CallActor> CallActor::fromJSON(const JSONValue &value)
{
    const std::optional<QString> kind = value[u"type"].stringValue();
    const std::optional<QString> identifier = value[u"id"].stringValue();
    if (!value.objectValue() || !kind || !identifier)
        return std::nullopt;
    return CallActor{*kind, *identifier};
}

} // namespace velmorix::local
