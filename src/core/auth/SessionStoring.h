#pragma once

#include "core/auth/AuthSession.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace velmorix {

// Where the authenticator keeps the session of its server across launches.
class SessionStoring
{
public:
    virtual ~SessionStoring() = default;

    // None when nothing readable is stored.
    virtual QCoro::Task<std::optional<AuthSession>> load() = 0;
    virtual QCoro::Task<> save(AuthSession session) = 0;
    virtual QCoro::Task<> clear() = 0;
};

} // namespace velmorix
