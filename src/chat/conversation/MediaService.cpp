#include "chat/conversation/MediaService.h"

#include "chat/wire/ChatServiceError.h"
#include "core/json/JSONValue.h"
#include "core/net/APIError.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

// What the server still knows nothing of: the generation has gone.
MediaArtifact expiredVideo(const QString &predictionID)
{
    MediaArtifact artifact;
    artifact.kind = MediaArtifact::Kind::Video;
    artifact.status = MediaArtifact::Status::Failed;
    artifact.predictionID = predictionID;
    artifact.failureClass = MediaArtifact::FailureClass::Expired;
    return artifact;
}

QCoro::Task<MediaArtifact> fetchVideoStatus(APIClient api, QString predictionID,
                                            std::stop_token stop)
{
    const QString path =
        u"/api/v1/videos/predictions/"_s + validatePathID(predictionID) + u"/status"_s;
    JSONValue reply;
    try {
        reply = co_await api.send(APIRequest::get(path), stop);
    } catch (const APIError &error) {
        const ServerError *refusal = error.serverError();
        if (!refusal || refusal->status != 404)
            throw;
        co_return expiredVideo(predictionID);
    }
    std::optional<MediaArtifact> artifact =
        MediaArtifact::fromJSON(reply, MediaArtifact::Kind::Video, QString());
    if (!artifact)
        throw APIError::malformedResponse();
    // The decoder takes a missing status for success; this endpoint reports progress words
    // instead, so only its two final words end the wait.
    const std::optional<QString> status = reply[u"status"].stringValue();
    if (status == u"succeeded"_s)
        artifact->status = MediaArtifact::Status::Succeeded;
    else if (status == u"failed"_s)
        artifact->status = MediaArtifact::Status::Failed;
    else
        artifact->status = MediaArtifact::Status::Pending;
    if (!artifact->predictionID)
        artifact->predictionID = predictionID;
    co_return MediaArtifact(*artifact);
}

} // namespace

QCoro::Task<MediaArtifact> MediaService::videoStatus(QString predictionID, std::stop_token stop)
{
    return fetchVideoStatus(m_api, std::move(predictionID), std::move(stop));
}

} // namespace velmorix::chat
