#include "core/async/Sleep.h"
#include "core/async/TaskHandle.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FakeSleeper.h"

#include <QtCore/QObject>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace velmorix {
namespace {

// What the poller's coroutine did, kept outside the poller so the test reads it after the
// poller has gone.
struct PollTrace
{
    bool resumedAfterWait = false;
    bool frameEnded = false;
};

struct FrameEnd
{
    std::shared_ptr<PollTrace> trace;
    ~FrameEnd() { trace->frameEnded = true; }
};

// The project's shape of a QObject running a member coroutine.
class Poller final : public QObject
{
public:
    Poller(Sleeper sleep, std::shared_ptr<PollTrace> trace)
        : m_sleep(std::move(sleep)), m_trace(std::move(trace))
    {}

    void start()
    {
        m_polling = TaskHandle::start([this](std::stop_token stop) { return poll(stop); });
    }

    int polls() const { return m_polls; }

private:
    QCoro::Task<> poll(std::stop_token stop)
    {
        const FrameEnd frameEnd{m_trace};
        const auto trace = m_trace;
        co_await m_sleep(1s, stop);
        trace->resumedAfterWait = true;
        ++m_polls;
    }

    Sleeper m_sleep;
    std::shared_ptr<PollTrace> m_trace;
    int m_polls = 0;
    // Last member: dying, the poller cancels its task before anything else of it goes.
    TaskHandle m_polling;
};

TEST(TaskLifetimeTest, CoroutineNeverReturnsIntoADeletedOwner)
{
    struct Case
    {
        const char *name;
        bool waitEndsFirst; // the sleep completes before the deletion, in the same turn
        bool deleteOwner;
    };
    const std::vector<Case> cases = {
        {"deleted while waiting", false, true},
        {"deleted after the wait ended, before resuming", true, true},
        {"kept alive", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSleeper sleeper(FakeSleeper::Mode::Hold);
        auto trace = std::make_shared<PollTrace>();
        auto poller = std::make_unique<Poller>(sleeper.sleeper(), trace);
        poller->start();
        ASSERT_EQ(sleeper.heldCount(), 1u);

        if (c.waitEndsFirst)
            sleeper.release();
        if (c.deleteOwner)
            poller.reset();
        sleeper.release();
        EXPECT_TRUE(runEventsUntil([&trace] { return trace->frameEnded; }));

        EXPECT_EQ(trace->resumedAfterWait, !c.deleteOwner);
        if (poller) {
            EXPECT_EQ(poller->polls(), 1);
        }
    }
}

} // namespace
} // namespace velmorix
