#include "chat/wire/ToolDetail.h"

#include "core/json/JSONValue.h"

namespace velmorix::chat {

std::optional<ToolDetail> ToolDetail::fromJSON(const JSONValue &json)
{
    if (!json.objectValue())
        return std::nullopt;
    return ToolDetail{
        .command = json[u"command"].stringValue(),
        .path = json[u"path"].stringValue(),
        .pattern = json[u"pattern"].stringValue(),
        .oldText = json[u"old"].stringValue(),
        .newText = json[u"new"].stringValue(),
        .items = json[u"items"].stringArray(),
        .output = json[u"output"].stringValue(),
        .exitCode = json[u"exitCode"].intValue(),
    };
}

ToolDetail ToolDetail::merging(const ToolDetail &newer) const
{
    const auto pick = [](const auto &newValue, const auto &oldValue) {
        return newValue ? newValue : oldValue;
    };
    return ToolDetail{
        .command = pick(newer.command, command),
        .path = pick(newer.path, path),
        .pattern = pick(newer.pattern, pattern),
        .oldText = pick(newer.oldText, oldText),
        .newText = pick(newer.newText, newText),
        .items = pick(newer.items, items),
        .output = pick(newer.output, output),
        .exitCode = pick(newer.exitCode, exitCode),
    };
}

} // namespace velmorix::chat
