#pragma once

#include "chat/conversation/MediaServicing.h"
#include "core/net/APIClient.h"

namespace velmorix::chat {

// Generated media over the shared API client; holds nothing but the client.
class MediaService final : public MediaServicing
{
public:
    explicit MediaService(APIClient api) : m_api(std::move(api)) {}

    const APIClient &api() const { return m_api; }

    // Pending until the reply's "status" says "succeeded" or "failed"; the prediction asked about
    // when the reply names none. A 404 is an expired generation, not a failure; a reply that is
    // not an object is malformed.
    QCoro::Task<MediaArtifact> videoStatus(QString predictionID, std::stop_token stop) override;

private:
    APIClient m_api;
};

} // namespace velmorix::chat
