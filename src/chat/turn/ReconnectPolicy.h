#pragma once

#include <chrono>

namespace velmorix::chat {

// How often and how patiently a turn's stream is reopened after a lost connection. The defaults
// are the application's.
struct ReconnectPolicy
{
    int maxAttempts = 5;
    std::chrono::milliseconds baseDelay{500};
    std::chrono::milliseconds maxDelay{8000};

    // The wait before attempt n (from 1): baseDelay doubled n - 1 times, at most 16 times, and
    // never more than maxDelay. No jitter.
    std::chrono::milliseconds delay(int attempt) const;

    friend bool operator==(const ReconnectPolicy &, const ReconnectPolicy &) = default;
};

} // namespace velmorix::chat
