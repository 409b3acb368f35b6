#include "chat/turn/ReconnectPolicy.h"

#include <algorithm>
#include <limits>

namespace velmorix::chat {

std::chrono::milliseconds ReconnectPolicy::delay(int attempt) const
{
    const int exponent = std::clamp(attempt - 1, 0, 16);
    const std::chrono::milliseconds::rep factor = std::chrono::milliseconds::rep{1} << exponent;
    // A base so long that doubling it would overflow is past any sensible cap anyway.
    if (baseDelay.count() > std::numeric_limits<std::chrono::milliseconds::rep>::max() / factor)
        return maxDelay;
    return std::min(baseDelay * factor, maxDelay);
}

} // namespace velmorix::chat
