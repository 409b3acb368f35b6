#pragma once

#include "chat/conversation/MediaServicing.h"
#include "chat/wire/MediaArtifact.h"
#include "ui/conversation/MediaBridge.h"

#include <QtCore/QStringList>

#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace velmorix::ui::testing {

using namespace Qt::StringLiterals;

// The server's video status call, answering with a scripted artifact or error and recording the
// predictions asked about.
class FakeMediaService : public chat::MediaServicing
{
public:
    std::variant<chat::MediaArtifact, std::exception_ptr> reply;
    QStringList asked;

    QCoro::Task<chat::MediaArtifact> videoStatus(QString predictionID, std::stop_token) override
    {
        asked.append(predictionID);
        if (const auto *error = std::get_if<std::exception_ptr>(&reply))
            std::rethrow_exception(*error);
        co_return std::get<chat::MediaArtifact>(reply);
    }
};

// A bridge as the app model builds it: contents keyed as asked, the video status of `service`,
// and retry commands whose ids name the message and the model. `withRetry` false stands for a
// chat that cannot start a new turn.
inline MediaBridge bridgeOver(std::shared_ptr<FakeMediaService> service, bool withRetry = true)
{
    MediaBridge bridge{
        .content =
            [](QString key, std::optional<QString> contentType) {
                return MediaContent{.id = std::move(key), .contentType = std::move(contentType)};
            },
        .videoStatus =
            [service](QString predictionID, std::stop_token stop) {
                return service->videoStatus(std::move(predictionID), stop);
            },
    };
    if (withRetry) {
        bridge.retry = [](QString messageID, std::optional<QString> modelID) {
            return MediaCommand{.id = u"retry:"_s + messageID + u':' + modelID.value_or(QString())};
        };
    }
    return bridge;
}

inline MediaContent content(QString id, std::optional<QString> contentType = std::nullopt)
{
    return MediaContent{.id = std::move(id), .contentType = std::move(contentType)};
}

inline MediaCommand command(QString id)
{
    return MediaCommand{.id = std::move(id)};
}

} // namespace velmorix::ui::testing
