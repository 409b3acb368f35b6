#pragma once

#include "core/account/AccountServicing.h"
#include "core/net/APIClient.h"

namespace velmorix {

// The account questions over the shared API client. Holds nothing but the client, so copies are
// free and calls may overlap; each call is one request and one reply.
class AccountService final : public AccountServicing
{
public:
    explicit AccountService(APIClient api) : m_api(std::move(api)) {}

    const APIClient &api() const { return m_api; }

    // A reply without a usable user fails with APIError::malformedResponse.
    QCoro::Task<SessionUser> currentUser(std::stop_token stop) override;
    // Any reply reads; one of another shape gives no decisions.
    QCoro::Task<FeatureAccess> featureAccess(std::stop_token stop) override;
    // Any reply reads; one of another shape gives no flags.
    QCoro::Task<FeatureFlags> featureFlags(std::stop_token stop) override;
    // A reply without "chat_masking_enabled" fails with APIError::malformedResponse, even
    // though the server may have saved the preference.
    QCoro::Task<MaskingSettings> setChatMasking(bool enabled, std::stop_token stop) override;

private:
    APIClient m_api;
};

} // namespace velmorix
