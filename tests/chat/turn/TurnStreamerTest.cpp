#include "chat/turn/TurnStreamer.h"

#include "chat/turn/TurnRefusal.h"
#include "chat/turn/TurnService.h"
#include "core/async/CancellationError.h"
#include "core/async/TaskBox.h"
#include "core/net/APIError.h"
#include "tests/chat/turn/TurnServiceTesting.h"
#include "tests/chat/turn/TurnTesting.h"
#include "tests/support/FakeSleeper.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::chat {

namespace {

TurnUpdate text(const QString &value)
{
    return {TurnUpdate::Event{TurnEvent{TurnEvent::Text{value}}}};
}

// Built at run time: as namespace-scope constants, GCC 12 spends minutes and gigabytes trying to
// evaluate these variants as constant initialisers.
TurnUpdate completed()
{
    return {TurnUpdate::Event{TurnEvent{TurnEvent::Finished{TurnEnd{TurnEnd::Completed{}}}}}};
}
TurnUpdate reconnected()
{
    return {TurnUpdate::Reconnected{}};
}
TurnUpdate restarted()
{
    return {TurnUpdate::Restarted{}};
}

TurnUpdate reconnecting(int attempt)
{
    return {TurnUpdate::Reconnecting{attempt, 5}};
}

using Updates = std::vector<TurnUpdate>;

// The live service, with a note of every stream opened through it: "start <requestID>" or
// "resume <since>". The note is taken at the call, so what the streamer asked for is known
// without waiting on the network.
class RecordingTurnService final : public TurnServicing
{
public:
    explicit RecordingTurnService(APIClient api) : m_service(std::move(api)) {}

    AsyncStream<TurnFrame> start(TurnRequest request) override
    {
        calls.push_back(u"start "_s + request.requestID);
        return m_service.start(std::move(request));
    }
    QCoro::Task<CurrentTurn> current(QString chatID, std::stop_token stop) override
    {
        return m_service.current(std::move(chatID), std::move(stop));
    }
    AsyncStream<TurnFrame> resume(QString chatID, QString since) override
    {
        calls.push_back(u"resume "_s + since);
        return m_service.resume(std::move(chatID), std::move(since));
    }
    QCoro::Task<bool> cancel(QString chatID, std::stop_token stop) override
    {
        return m_service.cancel(std::move(chatID), std::move(stop));
    }

    QStringList calls;

private:
    TurnService m_service;
};

// Bytes of the encoded events, plus `into` bytes of the one after them: a cut there breaks the
// reply inside a chunk, which the client always reports.
qsizetype cutInside(const QList<SseEvent> &whole, qsizetype into)
{
    qsizetype bytes = into;
    for (const SseEvent &event : whole)
        bytes += event.encoded().size();
    return bytes;
}

const QString turnPath = u"/api/chat/agent"_s;
const QString resumePath = u"/api/chat/agent/chat-1/resume"_s;
const QString startCall = u"start "_s + sampleRequest().requestID;

class TurnStreamerTest : public ::testing::Test
{
protected:
    QList<RecordedRequest> posts() const { return server.requestsTo(turnPath); }

    ServerDouble server;
    FakeSleeper sleeper;
    std::shared_ptr<RecordingTurnService> service =
        std::make_shared<RecordingTurnService>(clientOf(server));
    TurnStreamer streamer{service, ReconnectPolicy{}, sleeper.sleeper()};
};

TEST_F(TurnStreamerTest, ATurnThatEndsGivesItsEventsAndNothingElse)
{
    server.on("POST", turnPath)
        .reply(ScriptedReply::eventStream({textEvent("a", "1"), doneEvent("2")}));

    const Drained<TurnUpdate> drained = drain(streamer.send(sampleRequest()));

    EXPECT_FALSE(drained.error);
    EXPECT_EQ(drained.items, (Updates{text(u"a"_s), completed()}));
    EXPECT_TRUE(sleeper.requested().empty());
    EXPECT_EQ(service->calls, QStringList{startCall});
}

TEST_F(TurnStreamerTest, ReadingStopsAtTheFirstEndEvent)
{
    server.on("POST", turnPath)
        .reply(ScriptedReply::eventStream({doneEvent("1"), textEvent("late", "2")}).keptOpen());

    const Drained<TurnUpdate> drained = drain(streamer.send(sampleRequest()));

    EXPECT_FALSE(drained.error);
    EXPECT_EQ(drained.items, Updates{completed()});
    EXPECT_TRUE(server.waitForClientClosedReplies(1));
}

TEST_F(TurnStreamerTest, ALossBeforeTheFirstFramePostsTheSameRequestAgain)
{
    const QList<SseEvent> first{textEvent("a", "1")};
    server.on("POST", turnPath)
        .replies({ScriptedReply::eventStream(first).cutAfter(cutInside({}, 10)),
                  ScriptedReply::eventStream({textEvent("a", "1"), doneEvent("2")})});

    const Drained<TurnUpdate> drained = drain(streamer.send(sampleRequest()));

    EXPECT_FALSE(drained.error);
    EXPECT_EQ(drained.items, (Updates{reconnecting(1), reconnected(), text(u"a"_s), completed()}));
    EXPECT_EQ(sleeper.requested(), std::vector<std::chrono::milliseconds>{500ms});
    EXPECT_EQ(service->calls, (QStringList{startCall, startCall}));
    const QList<RecordedRequest> sent = posts();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(1).body, sent.at(0).body);
    EXPECT_TRUE(server.requestsTo(resumePath).isEmpty());
}

struct ResumeCase
{
    const char *name;
    // Delivered whole before the cut, which falls inside one more event.
    QList<SseEvent> before;
    QList<QByteArray> delivered;
    QString since;
    bool restarts;
};

TEST_F(TurnStreamerTest, ALossMidStreamResumesAfterTheLastEventIdentifier)
{
    const ResumeCase cases[] = {
        {"identified events",
         {textEvent("a", "7"), textEvent("b", "8")},
         {"a", "b"},
         u"8"_s,
         false},
        {"events without identifiers", {textEvent("a"), textEvent("b")}, {"a", "b"}, u"0"_s, true},
        {"an empty identifier after a known one",
         {textEvent("a", "7"), textEvent("b", "")},
         {"a", "b"},
         u"7"_s,
         false},
        {"only an empty identifier", {textEvent("a", "")}, {"a"}, u"0"_s, true},
    };
    for (const ResumeCase &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", turnPath)
            .reply(ScriptedReply::eventStream(c.before + QList<SseEvent>{textEvent("c", "9")})
                       .cutAfter(cutInside(c.before, 10)));
        server.on("GET", resumePath)
            .reply(ScriptedReply::eventStream({textEvent("c", "9"), doneEvent("10")}));
        service->calls.clear();
        const qsizetype resumesBefore = server.requestsTo(resumePath).size();

        const Drained<TurnUpdate> drained = drain(streamer.send(sampleRequest()));

        EXPECT_FALSE(drained.error);
        Updates expected;
        for (const QByteArray &delivered : c.delivered)
            expected.push_back(text(QString::fromUtf8(delivered)));
        expected.push_back(reconnecting(1));
        if (c.restarts)
            expected.push_back(restarted());
        expected.insert(expected.end(), {reconnected(), text(u"c"_s), completed()});
        EXPECT_EQ(drained.items, expected);
        EXPECT_EQ(service->calls, (QStringList{startCall, u"resume "_s + c.since}));
        const QList<RecordedRequest> resumes = server.requestsTo(resumePath);
        ASSERT_EQ(resumes.size(), resumesBefore + 1);
        EXPECT_EQ(resumes.back().queryValue(u"since"), c.since);
    }
}

TEST_F(TurnStreamerTest, AttachResumesFromSinceOrFromTheStartWithoutRestarting)
{
    const std::pair<std::optional<QString>, QString> cases[] = {
        {u"12"_s, u"12"_s}, {std::nullopt, u"0"_s}, {u""_s, u"0"_s}};
    server.on("GET", resumePath).reply(ScriptedReply::eventStream({doneEvent("13")}));
    for (const auto &[since, sent] : cases) {
        SCOPED_TRACE(sent.toStdString());
        service->calls.clear();

        const Drained<TurnUpdate> drained = drain(streamer.attach(u"chat-1"_s, since));

        EXPECT_FALSE(drained.error);
        EXPECT_EQ(drained.items, Updates{completed()});
        EXPECT_EQ(service->calls, QStringList{u"resume "_s + sent});
    }
}

TEST_F(TurnStreamerTest, LossesInARowWaitDoublingDelaysUntilTheAttemptsRunOut)
{
    server.on("GET", resumePath).reply(ScriptedReply::status(503));

    const Drained<TurnUpdate> drained = drain(streamer.attach(u"chat-1"_s, u"5"_s));

    EXPECT_EQ(drained.items, (Updates{reconnecting(1), reconnecting(2), reconnecting(3),
                                      reconnecting(4), reconnecting(5)}));
    EXPECT_EQ(sleeper.requested(),
              (std::vector<std::chrono::milliseconds>{500ms, 1000ms, 2000ms, 4000ms, 8000ms}));
    const APIError *error = drained.errorAs<APIError>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->connectionFailure(), ConnectionFailure::Lost);
    EXPECT_EQ(server.requestsTo(resumePath).size(), 6);
}

TEST_F(TurnStreamerTest, AFrameAfterAReconnectGivesTheAttemptsBack)
{
    const QList<SseEvent> first{textEvent("a", "1")};
    const QList<SseEvent> second{textEvent("b", "2")};
    server.on("POST", turnPath)
        .reply(ScriptedReply::eventStream(first + QList<SseEvent>{textEvent("b", "2")})
                   .cutAfter(cutInside(first, 10)));
    server.on("GET", resumePath)
        .replies({ScriptedReply::eventStream(second + QList<SseEvent>{textEvent("c", "3")})
                      .cutAfter(cutInside(second, 10)),
                  ScriptedReply::eventStream({doneEvent("4")})});

    const Drained<TurnUpdate> drained = drain(streamer.send(sampleRequest()));

    EXPECT_FALSE(drained.error);
    EXPECT_EQ(drained.items, (Updates{text(u"a"_s), reconnecting(1), reconnected(), text(u"b"_s),
                                      reconnecting(1), reconnected(), completed()}));
    EXPECT_EQ(sleeper.requested(), (std::vector<std::chrono::milliseconds>{500ms, 500ms}));
    EXPECT_EQ(service->calls, (QStringList{startCall, u"resume 1"_s, u"resume 2"_s}));
}

TEST_F(TurnStreamerTest, FailuresThatNoRetryCanMendEndTheStreamAtOnce)
{
    struct Case
    {
        const char *name;
        ScriptedReply post;
        // Shown to the stream after the turn started; none: the post fails.
        std::optional<ScriptedReply> resume;
        bool refusal;
        int status;
    };
    const QList<SseEvent> first{textEvent("a", "1")};
    const Case cases[] = {
        {"503 to the post", ScriptedReply::status(503), std::nullopt, true, 503},
        {"busy chat", ScriptedReply::json(409, R"({"code":"chat_busy","message":"Занят"})"),
         std::nullopt, true, 409},
        {"404 while resuming",
         ScriptedReply::eventStream(first + QList<SseEvent>{textEvent("b", "2")})
             .cutAfter(cutInside(first, 10)),
         ScriptedReply::status(404), false, 404},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", turnPath).reply(c.post);
        if (c.resume)
            server.on("GET", resumePath).reply(*c.resume);
        const std::size_t sleepsBefore = sleeper.requested().size();

        const Drained<TurnUpdate> drained = drain(streamer.send(sampleRequest()));

        if (c.refusal) {
            EXPECT_TRUE(drained.items.empty());
            const TurnRefusal *refusal = drained.errorAs<TurnRefusal>();
            ASSERT_NE(refusal, nullptr);
            if (c.status == 409) {
                EXPECT_TRUE(std::holds_alternative<TurnRefusal::ChatBusy>(refusal->value));
            } else {
                EXPECT_TRUE(std::holds_alternative<TurnRefusal::Rejected>(refusal->value));
            }
        } else {
            EXPECT_EQ(drained.items, (Updates{text(u"a"_s), reconnecting(1)}));
            const APIError *error = drained.errorAs<APIError>();
            ASSERT_NE(error, nullptr);
            ASSERT_NE(error->serverError(), nullptr);
            EXPECT_EQ(error->serverError()->status, c.status);
        }
        EXPECT_EQ(sleeper.requested().size() - sleepsBefore, c.refusal ? 0u : 1u);
    }
}

// The consumer, as the conversation runs it: a task kept in the chat's box.
struct Consumer
{
    Updates updates;
    bool ended = false;
};

QCoro::Task<> consume(AsyncStream<TurnUpdate> stream, std::shared_ptr<Consumer> consumer,
                      std::stop_token stop)
{
    while (std::optional<TurnUpdate> update = co_await stream.next(stop))
        consumer->updates.push_back(std::move(*update));
    consumer->ended = true;
}

TEST_F(TurnStreamerTest, DroppingTheConsumerClosesTheStreamAtTheServerSilently)
{
    server.on("POST", turnPath).reply(ScriptedReply::eventStream({textEvent("a", "1")}).keptOpen());
    auto consumer = std::make_shared<Consumer>();
    auto box = std::make_shared<TaskBox>();
    box->task = TaskHandle::start(
        [stream = std::make_shared<AsyncStream<TurnUpdate>>(streamer.send(sampleRequest())),
         consumer](std::stop_token stop) { return consume(std::move(*stream), consumer, stop); });
    ASSERT_TRUE(runEventsUntil([&] { return !consumer->updates.empty(); }));

    box.reset();

    EXPECT_TRUE(server.waitForClientClosedReplies(1));
    EXPECT_EQ(consumer->updates, Updates{text(u"a"_s)});
    EXPECT_FALSE(consumer->ended);
    EXPECT_EQ(service->calls, QStringList{startCall});
}

TEST_F(TurnStreamerTest, CancellingTheConsumersWaitClosesTheStreamAtTheServer)
{
    server.on("POST", turnPath).reply(ScriptedReply::eventStream({textEvent("a", "1")}).keptOpen());
    AsyncStream<TurnUpdate> updates = streamer.send(sampleRequest());
    EXPECT_EQ(runToEnd(updates.next({})), text(u"a"_s));

    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(runToEnd(updates.next(stop.get_token())), CancellationError);

    EXPECT_TRUE(server.waitForClientClosedReplies(1));
    EXPECT_EQ(service->calls, QStringList{startCall});
}

TEST_F(TurnStreamerTest, DroppingTheConsumerDuringAWaitSendsNothingMore)
{
    FakeSleeper held(FakeSleeper::Mode::Hold);
    TurnStreamer waiting(service, ReconnectPolicy{}, held.sleeper());
    server.on("GET", resumePath).reply(ScriptedReply::status(503));
    std::optional<AsyncStream<TurnUpdate>> updates = waiting.attach(u"chat-1"_s, u"4"_s);
    EXPECT_EQ(runToEnd(updates->next({})), reconnecting(1));
    ASSERT_TRUE(runEventsUntil([&] { return held.heldCount() == 1; }));

    updates.reset();

    ASSERT_TRUE(runEventsUntil([&] { return held.heldCount() == 0; }));
    held.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(service->calls, QStringList{u"resume 4"_s});
    EXPECT_EQ(server.requestsTo(resumePath).size(), 1);
}

TEST(ReconnectPolicyTest, DelaysDoubleUpToTheCapAndTheExponentStopsAt16)
{
    const ReconnectPolicy standard;
    const std::vector<std::chrono::milliseconds> waits{500ms,  500ms,  1000ms, 2000ms,
                                                       4000ms, 8000ms, 8000ms};
    for (int attempt = 0; attempt <= 6; ++attempt) {
        EXPECT_EQ(standard.delay(attempt), waits.at(attempt)) << "attempt " << attempt;
    }

    const ReconnectPolicy patient{5, 1s, 24h};
    EXPECT_EQ(patient.delay(16), 32768s);
    EXPECT_EQ(patient.delay(17), 65536s);
    EXPECT_EQ(patient.delay(40), 65536s);
    EXPECT_EQ(patient.delay(std::numeric_limits<int>::max()), 65536s);

    const ReconnectPolicy huge{5, std::chrono::milliseconds::max() / 4, 24h};
    EXPECT_EQ(huge.delay(17), 24h);
}

} // namespace
} // namespace velmorix::chat
