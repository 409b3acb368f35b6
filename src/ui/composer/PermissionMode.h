#pragma once

#include "chat/wire/WireEnum.h"

#include <QtCore/QString>

namespace velmorix::ui {

// How freely the agent may act in a folder, from the strictest to the freest. The raw texts are
// exactly those of the local folder modes; a mode crosses between the two only by raw text.
enum class PermissionMode { plan, ask, autoEdit, sandbox, full };

// The colour role a mode is drawn in where it is chosen.
enum class ModeTint { secondary, warning, danger };

QString title(PermissionMode mode);
QString symbol(PermissionMode mode);
QString detail(PermissionMode mode);
ModeTint tint(PermissionMode mode);

} // namespace velmorix::ui

namespace velmorix::chat {

template <>
struct WireNames<ui::PermissionMode>
{
    static constexpr std::array<std::u16string_view, 5> names{u"plan", u"ask", u"autoEdit",
                                                              u"sandbox", u"full"};
};

} // namespace velmorix::chat
