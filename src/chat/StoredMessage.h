#pragma once

#include "WireEnum.h"

namespace velmorix {

// One message of a chat's stored history. Its role is also the role of a turn's messages.
struct StoredMessage
{
    enum class Role { User, Assistant };
};

template <>
struct WireNames<StoredMessage::Role>
{
    static constexpr std::array<std::u16string_view, 2> names{u"user", u"assistant"};
};

} // namespace velmorix
