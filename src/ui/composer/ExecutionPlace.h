#pragma once

#include "chat/wire/WireEnum.h"

#include <QtCore/QString>

namespace velmorix::ui {

// Where a chat's work happens, in the order every list of places shows them.
enum class ExecutionPlace { conversation, cloud, thisMac };

// The Russian name of a place and the symbol shown with it.
QString title(ExecutionPlace place);
QString symbol(ExecutionPlace place);

} // namespace velmorix::ui

namespace velmorix::chat {

// Places cross into QML as these raw texts.
template <>
struct WireNames<ui::ExecutionPlace>
{
    static constexpr std::array<std::u16string_view, 3> names{u"conversation", u"cloud",
                                                              u"thisMac"};
};

} // namespace velmorix::chat
