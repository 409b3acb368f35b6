#pragma once

#include "chat/content/ContentFile.h"
#include "chat/wire/ActivityItem.h"
#include "chat/wire/AgentCard.h"
#include "chat/wire/ContentAttachment.h"
#include "chat/wire/MediaArtifact.h"
#include "chat/wire/PauseState.h"
#include "chat/wire/ReasoningStep.h"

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
