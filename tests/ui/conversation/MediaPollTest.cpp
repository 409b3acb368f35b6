#include "ui/conversation/MediaPoll.h"

#include "core/async/CancellationError.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/ui/conversation/CardHarness.h"

#include <QtCore/QVariant>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::ui {
namespace {

// How a refresh operation answers: `answer` decides each poll by its number (from 1); nothing
// means the generation still runs.
struct PollScript
{
    std::function<std::optional<MediaItem>(int)> answer = [](int) { return std::nullopt; };
    int polls = 0;
};

QCoro::Task<std::optional<MediaItem>> runPoll(std::shared_ptr<PollScript> script,
                                              std::stop_token stop)
{
    ++script->polls;
    co_await NextTurn{QCoreApplication::instance()};
    throwIfStopped(stop);
    co_return script->answer(script->polls);
}

MediaRefresh refreshOf(QString id, std::shared_ptr<PollScript> script)
{
    return MediaRefresh{
        std::move(id), [script](std::stop_token stop) { return runPoll(script, std::move(stop)); }};
}

MediaItem generating(MediaItem::Kind kind, std::optional<MediaRefresh> refresh)
{
    MediaItem item;
    item.id = u"media-1"_s;
    item.kind = kind;
    item.state = MediaItem::State::generating();
    item.refresh = std::move(refresh);
    return item;
}

MediaItem readyImage(QString contentId)
{
    MediaItem item;
    item.id = u"media-1"_s;
    item.state = MediaItem::State::ready();
    item.content =
        MediaContent{std::move(contentId), u"image/png"_s, pictureBytes(QSize(40, 30)), {}};
    return item;
}

class MediaPollTest : public ::testing::Test
{
protected:
    explicit MediaPollTest(FakeSleeper::Mode mode = FakeSleeper::Mode::Immediate) : harness(mode) {}

    std::unique_ptr<QObject> card(const MediaItem &item)
    {
        auto poll = harness.create("MediaPoll {}");
        if (poll)
            poll->setProperty("item", QVariant::fromValue(item));
        return poll;
    }

    static QString presentation(const QObject &poll)
    {
        return poll.property("presentation").toString();
    }

    std::size_t sleeps() const { return harness.sleeper.requested().size(); }

    CardHarness harness;
    std::shared_ptr<PollScript> script = std::make_shared<PollScript>();
};

class HeldMediaPollTest : public MediaPollTest
{
protected:
    HeldMediaPollTest() : MediaPollTest(FakeSleeper::Mode::Hold) {}

    // Waits until the card asleep again after `slept` sleeps: a poll has been answered since.
    bool asleepAfter(std::size_t slept)
    {
        return runEventsUntil(
            [this, slept] { return sleeps() == slept + 1 && harness.sleeper.heldCount() == 1; });
    }

    // Lets the held sleep end and waits for the poll after it and the sleep after that.
    bool nextPoll()
    {
        const std::size_t slept = sleeps();
        harness.sleeper.release();
        return asleepAfter(slept);
    }
};

TEST_F(MediaPollTest, AsksAtOnceThenEveryTenSecondsAndGivesUpAfterNinetyPolls)
{
    auto poll = card(generating(MediaItem::Kind::Video, refreshOf(u"r1"_s, script)));
    ASSERT_TRUE(poll);
    EXPECT_EQ(presentation(*poll), u"placeholder"_s);
    EXPECT_EQ(poll->property("caption"), u"Создаём видео. Обычно это занимает несколько минут."_s);

    ASSERT_TRUE(waitForProperty(*poll, "presentation", u"failure"_s));
    EXPECT_EQ(script->polls, MediaPoll::pollLimit);
    EXPECT_EQ(harness.sleeper.requested(),
              std::vector<std::chrono::milliseconds>(std::size_t(MediaPoll::pollLimit), 10s));
    EXPECT_EQ(poll->property("failureTitle"), u"Не удалось создать видео"_s);
    EXPECT_EQ(poll->property("failureHint"),
              u"Не удалось узнать результат генерации. Загляните в чат позже."_s);
    EXPECT_FALSE(poll->property("canRetry").toBool());
    // The conversation's own item is untouched.
    EXPECT_EQ(poll->property("item").value<MediaItem>().state, MediaItem::State::generating());
}

TEST_F(MediaPollTest, FailingPollsCountLikeEmptyAnswers)
{
    struct Case
    {
        const char *name;
        std::function<std::optional<MediaItem>(int)> answer;
    };
    const Case cases[] = {
        {"server error", [](int) -> std::optional<MediaItem> { throw std::runtime_error("502"); }},
        {"its own cancellation",
         [](int) -> std::optional<MediaItem> { throw CancellationError(); }},
        {"alternating", [](int n) -> std::optional<MediaItem> {
             if (n % 2 == 0)
                 throw std::runtime_error("timeout");
             return std::nullopt;
         }}};
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        auto failing = std::make_shared<PollScript>();
        failing->answer = each.answer;
        const std::size_t sleptBefore = sleeps();
        auto poll = card(generating(MediaItem::Kind::Image, refreshOf(u"r1"_s, failing)));
        ASSERT_TRUE(poll);
        ASSERT_TRUE(waitForProperty(*poll, "presentation", u"failure"_s));
        EXPECT_EQ(failing->polls, MediaPoll::pollLimit);
        EXPECT_EQ(sleeps() - sleptBefore, std::size_t(MediaPoll::pollLimit));
        EXPECT_EQ(poll->property("failureTitle"), u"Не удалось создать изображение"_s);
    }
}

TEST_F(MediaPollTest, AReadyAnswerShowsAtOnceAndEndsPolling)
{
    script->answer = [](int n) -> std::optional<MediaItem> {
        if (n < 3)
            return std::nullopt;
        return readyImage(u"file-9"_s);
    };
    auto poll = card(generating(MediaItem::Kind::Image, refreshOf(u"r1"_s, script)));
    ASSERT_TRUE(poll);
    ASSERT_TRUE(waitForProperty(*poll, "presentation", u"ready"_s));
    EXPECT_EQ(poll->property("current").value<MediaItem>().content->id, u"file-9"_s);

    // Nothing more is asked, however long the card stays.
    letEventsRun();
    EXPECT_EQ(script->polls, 3);
    EXPECT_EQ(sleeps(), 2u);
}

TEST_F(MediaPollTest, WhatTheCardShowsOfAnItem)
{
    auto retries = std::make_shared<int>(0);
    MediaItem failedWithRetry;
    failedWithRetry.id = u"m"_s;
    failedWithRetry.kind = MediaItem::Kind::Video;
    failedWithRetry.state = MediaItem::State::failed(u"Модель перегружена"_s);
    failedWithRetry.retry = MediaCommand{u"again"_s, [retries] { ++*retries; }};
    MediaItem readyWithoutContent;
    readyWithoutContent.id = u"m"_s;
    readyWithoutContent.state = MediaItem::State::ready();

    struct Case
    {
        const char *name;
        MediaItem item;
        QString presentation;
        QString text;
        bool canRetry;
    };
    const Case cases[] = {
        {"generating image, no refresh", generating(MediaItem::Kind::Image, std::nullopt),
         u"placeholder"_s, u"Создаём изображение…"_s, false},
        {"ready without content", readyWithoutContent, u"failure"_s,
         u"Попробуйте ещё раз или измените описание."_s, false},
        {"failed with a command", failedWithRetry, u"failure"_s, u"Модель перегружена"_s, true},
        {"ready with content", readyImage(u"f"_s), u"ready"_s, {}, false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        auto poll = card(each.item);
        ASSERT_TRUE(poll);
        letEventsRun();
        EXPECT_EQ(presentation(*poll), each.presentation);
        if (each.presentation == u"placeholder"_s) {
            EXPECT_EQ(poll->property("caption"), each.text);
        }
        if (each.presentation == u"failure"_s) {
            EXPECT_EQ(poll->property("failureHint"), each.text);
        }
        EXPECT_EQ(poll->property("canRetry").toBool(), each.canRetry);
    }
    EXPECT_TRUE(harness.sleeper.requested().empty());

    auto poll = card(failedWithRetry);
    ASSERT_TRUE(QMetaObject::invokeMethod(poll.get(), "retry"));
    EXPECT_EQ(*retries, 1);
}

TEST_F(HeldMediaPollTest, OnlyANewIdStateOrRefreshStartsAgainWithAFreshCount)
{
    auto poll = card(generating(MediaItem::Kind::Video, refreshOf(u"r1"_s, script)));
    ASSERT_TRUE(poll);
    ASSERT_TRUE(asleepAfter(0));
    ASSERT_EQ(script->polls, 1);

    // The same id, state and refresh id, with another poll operation: polling goes on as it was.
    auto other = std::make_shared<PollScript>();
    poll->setProperty(
        "item", QVariant::fromValue(generating(MediaItem::Kind::Video, refreshOf(u"r1"_s, other))));
    ASSERT_TRUE(nextPoll());
    EXPECT_EQ(script->polls, 2);
    EXPECT_EQ(other->polls, 0);

    // A new refresh id: the held sleep ends unfinished and polling starts over at once.
    auto fresh = std::make_shared<PollScript>();
    const std::size_t slept = sleeps();
    poll->setProperty(
        "item", QVariant::fromValue(generating(MediaItem::Kind::Video, refreshOf(u"r2"_s, fresh))));
    ASSERT_TRUE(asleepAfter(slept));
    EXPECT_EQ(fresh->polls, 1);
    EXPECT_EQ(script->polls, 2);
    // Counted from nought again: the give-up comes after 90 polls of the new run.
    while (fresh->polls < MediaPoll::pollLimit) {
        ASSERT_TRUE(nextPoll());
        ASSERT_EQ(presentation(*poll), u"placeholder"_s) << fresh->polls;
    }
    harness.sleeper.release();
    ASSERT_TRUE(waitForProperty(*poll, "presentation", u"failure"_s));
    EXPECT_EQ(fresh->polls, MediaPoll::pollLimit);

    // A changed state clears what polling learnt and shows the conversation's item.
    MediaItem failed = generating(MediaItem::Kind::Video, refreshOf(u"r2"_s, fresh));
    failed.state = MediaItem::State::failed(u"Отменено"_s);
    poll->setProperty("item", QVariant::fromValue(failed));
    EXPECT_EQ(poll->property("failureHint"), u"Отменено"_s);
    letEventsRun();
    EXPECT_EQ(fresh->polls, MediaPoll::pollLimit);
    EXPECT_EQ(harness.sleeper.heldCount(), 0u);
}

TEST_F(HeldMediaPollTest, ACardThatGoesAwayPollsNoMore)
{
    auto poll = card(generating(MediaItem::Kind::Image, refreshOf(u"r1"_s, script)));
    ASSERT_TRUE(poll);
    ASSERT_TRUE(runEventsUntil([this] { return harness.sleeper.heldCount() == 1; }));
    poll.reset();
    // Its sleep was cancelled with it.
    EXPECT_TRUE(runEventsUntil([this] { return harness.sleeper.heldCount() == 0; }));
    harness.sleeper.release();
    letEventsRun();
    EXPECT_EQ(script->polls, 1);
}

} // namespace
} // namespace velmorix::ui
