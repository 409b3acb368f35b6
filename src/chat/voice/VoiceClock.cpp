#include "chat/voice/VoiceClock.h"

#include <chrono>

namespace velmorix::chat {

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

VoiceClock VoiceClock::live()
{
    return VoiceClock{&steadySeconds, liveSleeper()};
}

} // namespace velmorix::chat
