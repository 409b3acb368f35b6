#pragma once

#include "chat/wire/WireEnum.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <cstdint>
#include <optional>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// One model a chat can use.
struct ChatModelOption
{
    // What the model produces.
    enum class Kind { Chat, Image, Video, VideoEditing };

    // The model identifier that stands for automatic model choice.
    static constexpr QStringView autoID = u"auto";

    // Never blank.
    QString id;
    // The id when the server gives no name.
    QString name;
    Kind kind = Kind::Chat;
    // Possibly empty.
    QString ownedBy;
    std::optional<std::int64_t> priceTier;

    // None without a non-blank string "id". The tier is "price_level", else "price_tier".
    static std::optional<ChatModelOption> fromJSON(const JSONValue &json);

    friend bool operator==(const ChatModelOption &, const ChatModelOption &) = default;
};

template <>
struct WireNames<ChatModelOption::Kind>
{
    static constexpr std::array<std::u16string_view, 4> names{u"chat", u"image", u"video",
                                                              u"video_editing"};
};

} // namespace velmorix::chat
