#include "tests/support/FixedToken.h"

#include <utility>

namespace velmorix {

FixedToken::FixedToken(QString token) : m_token(std::move(token)) {}

QCoro::Task<QString> FixedToken::accessToken(std::stop_token)
{
    if (onAsk)
        onAsk();
    // A copy: QCoro 0.8 moves out of any lvalue given to co_return, a member included.
    co_return QString(m_token);
}

QCoro::Task<QString> FixedToken::refreshAccessToken(QString rejected, std::stop_token)
{
    co_return rejected;
}

} // namespace velmorix
