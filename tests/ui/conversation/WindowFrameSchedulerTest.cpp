#include "ui/conversation/WindowFrameScheduler.h"

#include "tests/support/CoroutineTesting.h"

#include <QtQuick/QQuickWindow>

#include <gtest/gtest.h>

namespace velmorix::ui {
namespace {

TEST(WindowFrameSchedulerTest, RequestsBeforeAFrameGetThatOneFrameAndNoneComeUnasked)
{
    QQuickWindow window;
    window.resize(120, 80);
    window.show();
    int swapped = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&swapped] { ++swapped; });
    ASSERT_TRUE(runEventsUntil([&swapped] { return swapped > 0; }));
    WindowFrameScheduler frames(&window);
    int told = 0;
    QObject::connect(&frames, &FrameScheduler::frame, &frames, [&told] { ++told; });

    frames.requestFrame();
    frames.requestFrame();
    ASSERT_TRUE(runEventsUntil([&told] { return told > 0; }));
    // Frames the window makes for itself tell nothing.
    for (int round = 0; round < 2; ++round) {
        const int before = swapped;
        window.update();
        ASSERT_TRUE(runEventsUntil([&] { return swapped > before; }));
    }

    EXPECT_EQ(told, 1);
}

} // namespace
} // namespace velmorix::ui
