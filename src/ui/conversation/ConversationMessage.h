#pragma once

#include "ui/conversation/ActionSummary.h"
#include "ui/conversation/MediaItem.h"
#include "ui/conversation/MessageAttachment.h"

#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix::ui {

// One message row: exactly what the row shows. A view draws the row again only when a rebuilt
// value differs, so every field takes part in equality and the operations inside media items
// never do.
struct ConversationMessage
{
    enum class Role { User, Assistant };

    // The chat message's identifier.
    QString id;
    Role role = Role::User;
    // Markdown for assistant messages.
    QString text;
    // Attachments named in the message content.
    std::vector<MessageAttachment> attachments;
    // File links that are not shown as media.
    std::vector<MessageAttachment> files;
    // Generated media, and image files shown as media.
    std::vector<MediaItem> media;
    // The tool steps of the reply, in turn order.
    std::vector<ActionSummary> actions;
    // A line under the message: a stop or failure note.
    std::optional<QString> footnote;
    bool isStreaming = false;

    friend bool operator==(const ConversationMessage &, const ConversationMessage &) = default;
};

} // namespace velmorix::ui

Q_DECLARE_METATYPE(velmorix::ui::ConversationMessage)
