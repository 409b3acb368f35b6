#pragma once

#include <cstdint>

namespace velmorix::desktop {

// A key combination registered with the desktop for the whole session: it works while other
// programs are in front. Registered keys stay in force until the process ends.
struct GlobalHotKey
{
    // Why the desktop did not take a key. The caller tells the user: a key that silently never
    // works is worse than a note saying so.
    enum class Refusal {
        // This session offers no global shortcuts at all (a Wayland desktop without the
        // portal): the user binds the program's command-line actions in the desktop's settings.
        Unavailable,
        // The key cannot be expressed on this desktop or keyboard.
        Unsupported,
        // Another program holds the combination (Alt+Space often opens the window menu).
        Taken,
        // The desktop asked the user, who did not bind it.
        Declined,
    };

    // Unique among the process's keys; taken by every attempt, also a refused one.
    std::uint32_t identifier = 0;

    friend bool operator==(const GlobalHotKey &, const GlobalHotKey &) = default;
};

} // namespace velmorix::desktop
