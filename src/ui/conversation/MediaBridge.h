#pragma once

#include "chat/wire/MediaArtifact.h"
#include "ui/conversation/MediaCommand.h"
#include "ui/conversation/MediaContent.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace velmorix::ui {

// The media operations of the open chat, there only while the media services exist.
struct MediaBridge
{
    // The content of a stored file by its key and content type: no preloaded bytes, loaded
    // through the media cache. Callable from any thread.
    using Content = std::function<MediaContent(QString key, std::optional<QString> contentType)>;
    // The current state of a video generation by its prediction identifier. Callable from any
    // thread.
    using VideoStatus =
        std::function<QCoro::Task<chat::MediaArtifact>(QString predictionID, std::stop_token)>;
    // The command that generates a message's media again, with "retry:" + message identifier +
    // ":" + model identifier (empty when none) as its id.
    using Retry = std::function<MediaCommand(QString messageID, std::optional<QString> modelID)>;

    Content content;
    VideoStatus videoStatus;
    // Empty while the chat cannot start a new turn.
    Retry retry;
};

} // namespace velmorix::ui
