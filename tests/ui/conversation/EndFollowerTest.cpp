#include "ui/conversation/EndFollower.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace velmorix::ui {
namespace {

// A list of `content` points in a 300-point view, scrolled to `contentY`. It goes to the end when
// asked, as a list view does, and counts how often it was asked.
struct FakeList
{
    explicit FakeList(qreal content, qreal contentY)
    {
        follower.setViewHeight(300);
        follower.setContentEnd(content);
        follower.setContentY(contentY);
        QObject::connect(&follower, &EndFollower::scrollToEnd, &follower, [this] {
            ++asked;
            follower.setContentY(follower.contentEnd() - follower.viewHeight());
        });
    }

    // The reader drags the list to `contentY` and lets go.
    void readerScrolls(qreal contentY)
    {
        follower.setUserScrolling(true);
        follower.setContentY(contentY);
        follower.setUserScrolling(false);
    }

    EndFollower follower;
    int asked = 0;
};

TEST(EndFollowerTest, StaysAtTheEndWhileTheContentGrowsThere)
{
    FakeList list(1000, 700);
    ASSERT_TRUE(list.follower.following());

    list.follower.setContentEnd(1040);
    list.follower.setContentEnd(1100);

    EXPECT_EQ(list.asked, 2);
    EXPECT_EQ(list.follower.contentY(), 800);
    EXPECT_TRUE(list.follower.following());
}

// The reader moves the list by dragging it (held, then let go) or by the wheel (moves alone).
TEST(EndFollowerTest, ReadingAboveStopsTheFollowingAndReachingTheEndResumesIt)
{
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "dragged" : "wheeled");
        FakeList list(1000, 700);
        const auto move = [&](qreal contentY) {
            if (held)
                list.readerScrolls(contentY);
            else
                list.follower.setContentY(contentY);
        };

        move(200);
        EXPECT_FALSE(list.follower.following());
        list.follower.setContentEnd(1400);
        EXPECT_EQ(list.asked, 0);
        EXPECT_EQ(list.follower.contentY(), 200) << "the reader's place is kept";

        // Moving down without reaching the end is still reading.
        move(900);
        list.follower.setContentEnd(1450);
        EXPECT_EQ(list.asked, 0);

        move(1150);
        EXPECT_TRUE(list.follower.following());
        list.follower.setContentEnd(1500);
        EXPECT_EQ(list.asked, 1);
        EXPECT_EQ(list.follower.contentY(), 1200);
    }
}

TEST(EndFollowerTest, SendingFollowsAgainFromAnywhere)
{
    FakeList list(1000, 700);
    list.readerScrolls(100);
    ASSERT_FALSE(list.follower.following());

    list.follower.followEnd();

    EXPECT_TRUE(list.follower.following());
    EXPECT_EQ(list.asked, 1);
    EXPECT_EQ(list.follower.contentY(), 700);
    // The sent message arrives below.
    list.follower.setContentEnd(1100);
    EXPECT_EQ(list.follower.contentY(), 800);
}

// The view growing shorter (a taller composer below it) keeps the end in view; content shrinking
// under the end (the indicator gone) leaves the list past the end, still following.
TEST(EndFollowerTest, ChangesOfTheViewAndContentKeepTheEnd)
{
    FakeList list(1000, 700);

    list.follower.setViewHeight(250);
    EXPECT_EQ(list.follower.contentY(), 750);
    EXPECT_EQ(list.asked, 1);

    list.follower.setContentEnd(960);
    EXPECT_TRUE(list.follower.atEnd());
    list.follower.setContentY(710);
    EXPECT_TRUE(list.follower.following());
    EXPECT_EQ(list.asked, 1);
}

// While the reader holds the list, nothing pulls it away, even when the content grows; letting
// go at the end follows again.
TEST(EndFollowerTest, NothingMovesTheListWhileTheReaderHoldsIt)
{
    FakeList list(1000, 700);
    list.follower.setUserScrolling(true);
    list.follower.setContentY(650);
    list.follower.setContentEnd(1200);
    EXPECT_EQ(list.asked, 0);
    EXPECT_FALSE(list.follower.following());

    list.follower.setContentY(900);
    list.follower.setUserScrolling(false);
    EXPECT_TRUE(list.follower.following());
}

TEST(EndFollowerTest, ShortContentIsAlwaysAtItsEnd)
{
    FakeList list(200, 0);
    QSignalSpy atEnd(&list.follower, &EndFollower::atEndChanged);

    list.readerScrolls(0);
    list.follower.setContentEnd(280);

    EXPECT_TRUE(list.follower.following());
    EXPECT_TRUE(list.follower.atEnd());
    EXPECT_EQ(list.asked, 0);
    EXPECT_EQ(atEnd.count(), 0);
}

} // namespace
} // namespace velmorix::ui
