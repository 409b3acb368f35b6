#include "chat/wire/ChatModelOption.h"

#include "core/json/JSONValue.h"

namespace velmorix::chat {

std::optional<ChatModelOption> ChatModelOption::fromJSON(const JSONValue &json)
{
    std::optional<QString> id = json[u"id"].nonEmptyString();
    if (!id)
        return std::nullopt;
    std::optional<std::int64_t> tier = json[u"price_level"].intValue();
    if (!tier)
        tier = json[u"price_tier"].intValue();
    QString name = json[u"name"].nonEmptyString().value_or(*id);
    return ChatModelOption{
        .id = std::move(*id),
        .name = std::move(name),
        .kind = fromWire<Kind>(json[u"type"]).value_or(Kind::Chat),
        .ownedBy = json[u"owned_by"].stringValue().value_or(QString()),
        .priceTier = tier,
    };
}

} // namespace velmorix::chat
