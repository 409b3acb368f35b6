#include "local/link/ServerKey.h"

#include "core/json/JSONValue.h"

namespace velmorix::local {

JSONValue ServerKey::toJSON() const
{
    return JSONValue::object({{u"kid", kid}, {u"public_key", publicKey}});
}

std::optional<ServerKey> ServerKey::fromJSON(const JSONValue &value)
{
    const std::optional<QString> kid = value[u"kid"].stringValue();
    const std::optional<QString> publicKey = value[u"public_key"].stringValue();
    if (!kid || !publicKey)
        return std::nullopt;
    return ServerKey{*kid, *publicKey};
}

} // namespace velmorix::local
