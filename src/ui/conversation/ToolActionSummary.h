#pragma once

#include "ui/conversation/ActionSummary.h"

#include <QtCore/QString>

#include <optional>

namespace velmorix::chat {
struct ToolAction;
} // namespace velmorix::chat

namespace velmorix::ui {

// The step of one tool action, with a Russian title that follows the action's status. None for
// the tools the user never sees as steps ("todo", "ask_user").
std::optional<ActionSummary> actionSummary(const chat::ToolAction &action);

// The title of a screen tool, in the past form once `finished`; none for other names.
std::optional<QString> screenActionTitle(const QString &name, bool finished);

} // namespace velmorix::ui
