#pragma once

#include "chat/ActivityItem.h"
#include "chat/AgentCard.h"
#include "chat/ContentAttachment.h"
#include "chat/ContentFile.h"
#include "chat/MediaArtifact.h"
#include "chat/PauseState.h"
#include "chat/ReasoningStep.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix::chat {

// A message as shown: its visible Markdown text with the server's markup taken out, and the
// pieces that markup carried.
struct MessageContent
{
    QString text;
    std::vector<ReasoningStep> reasoning;
    std::vector<ContentAttachment> attachments;
    std::vector<ContentFile> files;
    std::vector<AgentCard> agents;
    std::optional<PauseState> pause;
    std::vector<ActivityItem> activities;
    std::vector<MediaArtifact> media;

    // The content of a whole text; isStreaming while it is the unfinished part of a reply.
    // For a reply that grows, ContentStream gives the same result at the cost of the new part.
    static MessageContent parsing(const QString &text, bool isStreaming);

    friend bool operator==(const MessageContent &, const MessageContent &) = default;
};

} // namespace velmorix::chat
