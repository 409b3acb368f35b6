#pragma once

#include "chat/wire/MediaArtifact.h"
#include "ui/conversation/MediaBridge.h"
#include "ui/conversation/MediaItem.h"
#include "ui/conversation/MediaLinks.h"

#include <QtCore/QString>

#include <optional>

namespace velmorix::ui {

// The card item of one generated image or video. A finished artifact becomes a ready or failed
// item; a pending video with a prediction becomes a generating item whose refresh polls the
// server. Without links (no media services) nothing can be loaded, polled or retried, and a
// pending artifact just shows as generating.
MediaItem mediaItem(const chat::MediaArtifact &artifact, const std::optional<MediaLinks> &links);

// The item of an artifact that is no longer pending. A failed artifact offers `modelRetry` (the
// same model again); a succeeded one, or one without a stored file to show, the plain `retry`.
// An empty `content` leaves a ready item without content.
MediaItem finishedMediaItem(const chat::MediaArtifact &artifact, QString id,
                            const MediaBridge::Content &content, std::optional<MediaCommand> retry,
                            std::optional<MediaCommand> modelRetry);

// The hint under a failed generation; the generic one for Other and for no class.
QString generationFailureText(std::optional<chat::MediaArtifact::FailureClass> failure);

} // namespace velmorix::ui
