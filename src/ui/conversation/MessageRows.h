#pragma once

#include "ui/conversation/ConversationRow.h"

#include <QtCore/QString>

#include <vector>

namespace velmorix::ui {

struct ConversationMessage;

// The rows of a message around its Markdown: a user message's one row, an assistant message's
// steps above its text, and its media and tail below it. Keys are the message's key, "/" and
// the piece's name.
class MessageRows final
{
public:
    static ConversationRow user(const QString &messageKey, const ConversationMessage &message);
    // None when the message has no steps.
    static std::vector<ConversationRow> head(const QString &messageKey,
                                             const ConversationMessage &message);
    // One row per media item, then the tail (files, the thinking indicator, the footnote, the
    // copy button) when it shows anything. `hasText` stands for the message's text, which the
    // caller may have taken out; `rowsAbove` says whether the message has rows above these.
    static std::vector<ConversationRow> parts(const QString &messageKey,
                                              const ConversationMessage &message, bool hasText,
                                              bool rowsAbove);

    MessageRows() = delete;
};

} // namespace velmorix::ui
