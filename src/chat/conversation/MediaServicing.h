#pragma once

#include "chat/wire/MediaArtifact.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <stop_token>

namespace velmorix::chat {

// Generated media on the server. Failures are the API client's, and ChatServiceError for an
// identifier that cannot stand in a URL path.
class MediaServicing
{
public:
    virtual ~MediaServicing() = default;

    // The current state of a video generation, as a video artifact.
    virtual QCoro::Task<MediaArtifact> videoStatus(QString predictionID, std::stop_token stop) = 0;
};

} // namespace velmorix::chat
