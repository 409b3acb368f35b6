#include "ui/conversation/MediaLinks.h"

namespace velmorix::ui {

MediaLinks MediaLinks::forMessage(const MediaBridge &bridge, const QString &messageID)
{
    return MediaLinks{
        .content = bridge.content,
        .videoStatus = bridge.videoStatus,
        .retry = [retry = bridge.retry,
                  messageID](std::optional<QString> modelID) -> std::optional<MediaCommand> {
            if (!retry)
                return std::nullopt;
            return retry(messageID, std::move(modelID));
        },
    };
}

} // namespace velmorix::ui
