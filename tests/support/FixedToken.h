#pragma once

#include "core/net/AccessTokenProviding.h"

#include <QtCore/QString>

#include <functional>

namespace velmorix {

// A signed-in user whose token never changes: a refresh gives the refused token back.
class FixedToken final : public AccessTokenProviding
{
public:
    explicit FixedToken(QString token = QStringLiteral("token-1"));

    QCoro::Task<QString> accessToken(std::stop_token stop) override;
    QCoro::Task<QString> refreshAccessToken(QString rejected, std::stop_token stop) override;

    // Runs each time a call asks for the token, before its request is built.
    std::function<void()> onAsk;

private:
    QString m_token;
};

} // namespace velmorix
