#include "core/account/AccountService.h"

#include "core/net/APIError.h"

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

// Each coroutine takes its own copy of the client, so a call in flight does not depend on the
// service that started it staying alive.

QCoro::Task<SessionUser> fetchUser(APIClient api, std::stop_token stop)
{
    const JSONValue reply = co_await api.send(APIRequest::get(u"/api/v1/auths/"_s), stop);
    auto user = SessionUser::fromJSON(reply);
    if (!user)
        throw APIError::malformedResponse();
    co_return std::move(*user);
}

QCoro::Task<FeatureAccess> fetchAccess(APIClient api, std::stop_token stop)
{
    const JSONValue reply = co_await api.send(APIRequest::get(u"/api/v1/me/access"_s), stop);
    co_return FeatureAccess::fromJSON(reply);
}

QCoro::Task<FeatureFlags> fetchFlags(APIClient api, std::stop_token stop)
{
    const JSONValue reply = co_await api.send(APIRequest::get(u"/api/v1/unleash/features"_s), stop);
    co_return FeatureFlags::fromJSON(reply);
}

QCoro::Task<MaskingSettings> saveMasking(APIClient api, bool enabled, std::stop_token stop)
{
    auto request =
        APIRequest::json(APIRequest::Method::Put, u"/api/v1/users/me/chat-masking-preference"_s,
                         JSONValue::object({{u"chat_masking_enabled", enabled}}));
    const JSONValue reply = co_await api.send(std::move(request), stop);
    const auto settings = MaskingSettings::fromJSON(reply);
    if (!settings)
        throw APIError::malformedResponse();
    co_return *settings;
}

} // namespace

QCoro::Task<SessionUser> AccountService::currentUser(std::stop_token stop)
{
    return fetchUser(m_api, std::move(stop));
}

QCoro::Task<FeatureAccess> AccountService::featureAccess(std::stop_token stop)
{
    return fetchAccess(m_api, std::move(stop));
}

QCoro::Task<FeatureFlags> AccountService::featureFlags(std::stop_token stop)
{
    return fetchFlags(m_api, std::move(stop));
}

QCoro::Task<MaskingSettings> AccountService::setChatMasking(bool enabled, std::stop_token stop)
{
    return saveMasking(m_api, enabled, std::move(stop));
}

} // namespace velmorix
