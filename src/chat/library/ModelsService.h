#pragma once

#include "chat/library/ModelsServicing.h"
#include "core/net/APIClient.h"

namespace velmorix::chat {

// The model list over the shared API client; holds nothing but the client.
class ModelsService final : public ModelsServicing
{
public:
    explicit ModelsService(APIClient api) : m_api(std::move(api)) {}

    const APIClient &api() const { return m_api; }

    // The reply's "data" must be an array, else it is malformed; models that do not read are
    // left out, the server's order kept.
    QCoro::Task<std::vector<ChatModelOption>> models(std::stop_token stop) override;

private:
    APIClient m_api;
};

} // namespace velmorix::chat
