#pragma once

#include "core/async/Sleep.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <stop_token>
#include <vector>

namespace velmorix {

class Suspension;

// A Sleeper for tests. It records every delay asked of it and then either returns at once or,
// holding, waits until the test calls release(). Either way a stop request ends the sleep with
// CancellationError, as the live one does.
class FakeSleeper final
{
public:
    enum class Mode { Immediate, Hold };

    explicit FakeSleeper(Mode mode = Mode::Immediate);

    // Usable after this fake has gone; a sleep still held then waits for its stop token.
    Sleeper sleeper() const;
    const std::vector<std::chrono::milliseconds> &requested() const;
    std::size_t heldCount() const;
    // Ends every sleep held now; their coroutines resume on the next event-loop turn.
    void release();

private:
    struct State
    {
        Mode mode;
        std::vector<std::chrono::milliseconds> requested;
        std::vector<Suspension *> held;
    };

    static QCoro::Task<> sleep(std::shared_ptr<State> state, std::chrono::milliseconds delay,
                               std::stop_token stop);

    std::shared_ptr<State> m_state;
};

} // namespace velmorix
