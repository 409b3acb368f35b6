#pragma once

#include "chat/library/ProjectsServicing.h"
#include "core/net/APIClient.h"

namespace velmorix::chat {

// The projects over the shared API client; holds nothing but the client. Lists must come as
// bare arrays, else they are malformed; elements that do not read are left out.
class ProjectsService final : public ProjectsServicing
{
public:
    explicit ProjectsService(APIClient api) : m_api(std::move(api)) {}

    const APIClient &api() const { return m_api; }

    QCoro::Task<std::vector<ChatProject>> projects(std::stop_token stop) override;
    // A page below 1 asks for the first.
    QCoro::Task<std::vector<ChatInfo>> projectChats(QString id, int page,
                                                    std::stop_token stop) override;

private:
    APIClient m_api;
};

} // namespace velmorix::chat
