#include "core/async/CancellationError.h"
#include "core/async/Sleep.h"
#include "local/environment/LocalEnvironment.h"
#include "tests/local/environment/EnvironmentRig.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using testing::EnvironmentRig;
using testing::ServerCall;
using Phase = RunningAction::Phase::Kind;

// Screen control played by the test: it reports paused, waits until the test lets it go (or its
// call is cancelled), reports running and returns the outcome set here.
class FakePerformer final : public ScreenActionPerforming
{
public:
    bool released = false;
    bool sawStop = false;
    // Gives up on a cancel with the cancellation itself instead of an outcome.
    bool throwOnStop = false;
    QList<ScreenActionCall> calls;
    ScreenActionOutcome outcome{
        JSONValue::object({{u"done", true}}),
        {QString(), u"Окно «Отчёт»"_s, u"Текстовый редактор"_s, 2, ApprovalSource::User}};

    QCoro::Task<ScreenActionOutcome>
    performScreenAction(ScreenActionCall call, ProgressSink progress, std::stop_token stop) override
    {
        calls.append(call);
        co_await progress(ScreenActionProgress::paused());
        while (!released && !stop.stop_requested())
            co_await sleepFor(std::chrono::milliseconds(10), {});
        if (stop.stop_requested()) {
            sawStop = true;
            if (throwOnStop)
                throw CancellationError();
            co_return ScreenActionOutcome{ActionError(ActionError::Code::Cancelled, u"Стоп."_s),
                                          {}};
        }
        co_await progress(ScreenActionProgress::running());
        co_return ScreenActionOutcome(outcome);
    }
};

TEST(ScreenCallsTest, ProgressAndTheReportOfThePerformerReachTheServerAndTheJournal)
{
    EnvironmentRig rig;
    auto performer = std::make_shared<FakePerformer>();
    rig.screen = performer;
    LocalEnvironment &environment = rig.online();

    rig.send({u"scr-1"_s, u"screen_describe"_s, {}, u"{\"window\":3}"_s});
    const std::optional<JSONValue> paused = rig.next(u"progress"_s, u"scr-1"_s);
    ASSERT_TRUE(paused);
    EXPECT_EQ((*paused)[u"state"].stringValue(), u"paused"_s);
    ASSERT_TRUE(rig.waitForPhase(u"scr-1"_s, Phase::Paused));
    ASSERT_EQ(performer->calls.size(), 1);
    EXPECT_EQ(performer->calls.front().arguments, JSONValue::object({{u"window", 3}}));
    EXPECT_EQ(performer->calls.front().chatID, u"chat-1"_s);

    // The paused message is the call's reminder: a new connection hears it again.
    rig.dropLink();
    rig.reconnect();
    const std::optional<JSONValue> reminded = rig.next(u"progress"_s, u"scr-1"_s);
    ASSERT_TRUE(reminded);
    EXPECT_EQ((*reminded)[u"state"].stringValue(), u"paused"_s);

    performer->released = true;
    const std::optional<JSONValue> running = rig.next(u"progress"_s, u"scr-1"_s);
    ASSERT_TRUE(running);
    EXPECT_EQ((*running)[u"state"].stringValue(), u"running"_s);
    const std::optional<JSONValue> result = rig.next(u"result"_s, u"scr-1"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)[u"data"], JSONValue::object({{u"done", true}}));
    ASSERT_TRUE(runEventsUntil([&] { return !environment.state().recentJournal.empty(); }));
    const JournalEntry entry = environment.state().recentJournal.front();
    EXPECT_EQ(entry.summary, u"описание окна"_s);
    EXPECT_EQ(entry.folder, u"Окно «Отчёт»"_s);
    EXPECT_EQ(entry.application, u"Текстовый редактор"_s);
    EXPECT_EQ(entry.rung, 2);
    EXPECT_EQ(entry.approvedBy, ApprovalSource::User);
}

TEST(ScreenCallsTest, ACancelReachesThePerformerAndTheCallStillEnds)
{
    // The performer's own outcome, or a plain cancel when it answers with none.
    for (const bool throwOnStop : {false, true}) {
        EnvironmentRig rig;
        auto performer = std::make_shared<FakePerformer>();
        performer->throwOnStop = throwOnStop;
        rig.screen = performer;
        LocalEnvironment &environment = rig.online();
        rig.send({u"scr-1"_s, u"screen_keys"_s, {}});
        ASSERT_TRUE(rig.waitForPhase(u"scr-1"_s, Phase::Paused));

        rig.peer->sendText(uR"({"type":"cancel","id":"scr-1"})"_s);
        const std::optional<JSONValue> result = rig.next(u"result"_s, u"scr-1"_s);
        ASSERT_TRUE(result) << throwOnStop;
        EXPECT_TRUE(performer->sawStop);
        EXPECT_EQ((*result)[u"error"][u"message"].stringValue(),
                  throwOnStop ? u"Вызов отменён."_s : u"Стоп."_s);
        EXPECT_TRUE(runEventsUntil([&] { return environment.state().runningActions.empty(); }));
    }
}

TEST(ScreenCallsTest, CallsTheScreenCannotTakeAreRefused)
{
    struct Row
    {
        ServerCall call;
        bool withPerformer;
        QString message;
    };
    const QList<Row> rows{
        {{u"s-ws"_s, u"screen_describe"_s, u"ws-1"_s},
         true,
         u"Действие с окном программы не относится к рабочему пространству: поле workspace_id "
         u"должно быть пустым."_s},
        {{u"s-turn"_s, u"screen_describe"_s, {}, u"{}"_s, u"chat-1"_s, std::nullopt},
         true,
         u"У действия с окном программы должны быть чат и ход: поля chat_id и turn_id."_s},
        {{u"s-none"_s, u"screen_describe"_s, {}},
         false,
         u"Это устройство не управляет программами."_s},
    };
    for (const Row &row : rows) {
        EnvironmentRig rig;
        auto performer = std::make_shared<FakePerformer>();
        if (row.withPerformer)
            rig.screen = performer;
        rig.online();
        rig.send(row.call);
        ASSERT_TRUE(rig.next(u"accepted"_s, row.call.id));
        const std::optional<JSONValue> result = rig.next(u"result"_s, row.call.id);
        ASSERT_TRUE(result);
        EXPECT_EQ((*result)[u"error"][u"code"].stringValue(), u"unsupported"_s);
        EXPECT_EQ((*result)[u"error"][u"message"].stringValue(), row.message);
        EXPECT_TRUE(performer->calls.isEmpty());
    }
}

} // namespace
} // namespace velmorix::local
