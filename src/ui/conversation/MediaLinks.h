#pragma once

#include "ui/conversation/MediaBridge.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace velmorix::ui {

// The media operations of the open chat bound to one message.
struct MediaLinks
{
    // The bridge's retry for this message and the given model; none when the bridge has none.
    using Retry = std::function<std::optional<MediaCommand>(std::optional<QString> modelID)>;

    MediaBridge::Content content;
    MediaBridge::VideoStatus videoStatus;
    Retry retry;

    static MediaLinks forMessage(const MediaBridge &bridge, const QString &messageID);
};

} // namespace velmorix::ui
