#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix::chat {

// One reasoning ("thinking") block of a message.
struct ReasoningStep
{
    // The step id (or "thinking") and the block's index in its message: stable while a reply
    // streams, as long as the blocks before it stay as they are.
    QString id;
    std::optional<QString> stepID;
    QString title;
    QString text;
    // The closing tag has arrived.
    bool isComplete = false;

    friend bool operator==(const ReasoningStep &, const ReasoningStep &) = default;
};

} // namespace velmorix::chat
