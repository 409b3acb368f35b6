#pragma once

#include "ActivityItem.h"
#include "AgentCard.h"
#include "ContentAttachment.h"
#include "ContentFile.h"
#include "MediaArtifact.h"
#include "PauseState.h"
#include "ReasoningStep.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix {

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

} // namespace velmorix
