#pragma once

#include "core/account/FeatureAccess.h"
#include "core/account/FeatureFlags.h"
#include "core/account/MaskingSettings.h"
#include "core/account/SessionUser.h"

#include <QCoro/QCoroTask>

#include <stop_token>

namespace velmorix {

// What the program asks the server about the signed-in account. Every operation may fail with
// the API client's errors; a stop request ends it with CancellationError.
class AccountServicing
{
public:
    virtual ~AccountServicing() = default;

    virtual QCoro::Task<SessionUser> currentUser(std::stop_token stop) = 0;
    virtual QCoro::Task<FeatureAccess> featureAccess(std::stop_token stop) = 0;
    virtual QCoro::Task<FeatureFlags> featureFlags(std::stop_token stop) = 0;
    // Saves the user's chat-masking preference; gives the state the server settled on.
    virtual QCoro::Task<MaskingSettings> setChatMasking(bool enabled, std::stop_token stop) = 0;
};

} // namespace velmorix
