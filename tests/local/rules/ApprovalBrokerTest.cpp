#include "local/rules/ApprovalBroker.h"

#include "core/async/CancellationError.h"
#include "local/rules/BootTimeDeadlineTimers.h"
#include "local/rules/DeadlineTimer.h"
#include "tests/support/CoroutineTesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

// Deadlines that fire only when the test says so.
class FakeDeadlineTimers final : public DeadlineTimers
{
public:
    struct Armed
    {
        std::chrono::milliseconds after;
        std::function<void()> expired;
        std::shared_ptr<bool> live;
    };

    std::unique_ptr<DeadlineTimer> start(std::chrono::milliseconds after,
                                         std::function<void()> expired) override
    {
        auto live = std::make_shared<bool>(true);
        armed.push_back({after, std::move(expired), live});
        return std::make_unique<Handle>(live);
    }
    // Fires the deadline as the real one would, unless it was let go.
    void fire(std::size_t index)
    {
        const Armed entry = armed.at(index);
        if (*entry.live)
            entry.expired();
    }
    bool isLive(std::size_t index) const { return *armed.at(index).live; }

    std::vector<Armed> armed;

private:
    struct Handle final : DeadlineTimer
    {
        explicit Handle(std::shared_ptr<bool> flag) : live(std::move(flag)) {}
        ~Handle() override { *live = false; }
        std::shared_ptr<bool> live;
    };
};

const QDateTime start = QDateTime::fromSecsSinceEpoch(1'000'000, Qt::UTC);

ApprovalRequest requestOf(const QString &id, const QString &call = u"call"_s,
                          const QString &workspace = u"w"_s, qint64 lifetimeMs = 600'000)
{
    ApprovalRequest request;
    request.id = id;
    request.callID = call;
    request.workspaceID = workspace;
    request.kind = ApprovalRequest::Command{};
    request.intent = u"Хочет выполнить команду"_s;
    request.command = u"make"_s;
    request.folder = u"~/proj"_s;
    request.createdAt = start;
    request.expiresAt = start.addMSecs(lifetimeMs);
    return request;
}

QStringList idsOf(const std::vector<ApprovalRequest> &requests)
{
    QStringList ids;
    for (const ApprovalRequest &request : requests)
        ids.append(request.id);
    return ids;
}

// Whether the watcher holds a list it has not taken yet, without waiting for one.
bool hasNewList(ApprovalUpdates &updates)
{
    std::stop_source stopped;
    stopped.request_stop();
    try {
        (void)runToEnd(updates.next(stopped.get_token()));
        return true;
    } catch (const CancellationError &) {
        return false;
    }
}

class ApprovalBrokerTest : public ::testing::Test
{
protected:
    std::shared_ptr<FakeDeadlineTimers> m_timers = std::make_shared<FakeDeadlineTimers>();
    ApprovalBroker m_broker{m_timers};
};

struct Waiting
{
    std::optional<ApprovalOutcome> outcome;
};

QCoro::Task<> waitFor(ApprovalBroker &broker, ApprovalRequest request, Waiting *into)
{
    into->outcome = co_await broker.request(std::move(request), start);
}

TEST_F(ApprovalBrokerTest, AWatcherFirstSeesThePresentList)
{
    ApprovalUpdates updates = m_broker.updates();
    EXPECT_EQ(runToEnd(updates.next({})), std::vector<ApprovalRequest>{});
}

TEST_F(ApprovalBrokerTest, AnswersEndTheirOwnRequestOnceAndCancelTheTimer)
{
    Waiting first, second;
    auto a = waitFor(m_broker, requestOf(u"r1"_s), &first);
    auto b = waitFor(m_broker, requestOf(u"r2"_s), &second);
    EXPECT_EQ(idsOf(m_broker.pendingRequests()), (QStringList{u"r1"_s, u"r2"_s}));
    EXPECT_EQ(m_timers->armed.at(0).after, std::chrono::milliseconds(600'000));

    EXPECT_TRUE(m_broker.resolve(u"r1"_s, ApprovalAnswer::AllowOnce));
    EXPECT_FALSE(m_broker.resolve(u"r1"_s, ApprovalAnswer::Deny));
    EXPECT_FALSE(m_broker.resolve(u"never"_s, ApprovalAnswer::Deny));
    EXPECT_FALSE(m_timers->isLive(0));
    m_timers->fire(0);
    runToEnd(std::move(a));
    EXPECT_EQ(first.outcome, ApprovalOutcome::answered(ApprovalAnswer::AllowOnce));
    EXPECT_EQ(idsOf(m_broker.pendingRequests()), QStringList{u"r2"_s});
    EXPECT_FALSE(second.outcome);
    m_broker.cancelAll();
    runToEnd(std::move(b));
}

TEST_F(ApprovalBrokerTest, ExpiryWinsOnlyWhenNothingCameFirst)
{
    Waiting waiting;
    auto task = waitFor(m_broker, requestOf(u"r1"_s, u"c"_s, u"w"_s, 1'000), &waiting);
    m_timers->fire(0);
    EXPECT_FALSE(m_broker.resolve(u"r1"_s, ApprovalAnswer::AllowOnce));
    runToEnd(std::move(task));
    EXPECT_EQ(waiting.outcome, ApprovalOutcome::expired());
    EXPECT_TRUE(m_broker.pendingRequests().empty());
}

TEST_F(ApprovalBrokerTest, AWithdrawalBeforeTheTimerFiresStands)
{
    Waiting waiting;
    auto task = waitFor(m_broker, requestOf(u"r1"_s, u"c"_s), &waiting);
    ApprovalUpdates updates = m_broker.updates();
    (void)runToEnd(updates.next({}));
    m_broker.cancel(u"c"_s);
    m_timers->fire(0);
    m_broker.cancel(u"c"_s);
    runToEnd(std::move(task));
    EXPECT_EQ(waiting.outcome, ApprovalOutcome::withdrawn());
    // One publication for the one withdrawal; the late timer and the second cancel add none.
    EXPECT_EQ(runToEnd(updates.next({})), std::vector<ApprovalRequest>{});
    EXPECT_FALSE(hasNewList(updates));
}

TEST_F(ApprovalBrokerTest, ARequestWithNoTimeLeftExpiresUnseen)
{
    ApprovalUpdates updates = m_broker.updates();
    EXPECT_TRUE(hasNewList(updates));
    const auto outcome = runToEnd(m_broker.request(requestOf(u"r"_s, u"c"_s, u"w"_s, 0), start));
    EXPECT_EQ(outcome, ApprovalOutcome::expired());
    EXPECT_FALSE(hasNewList(updates));
    EXPECT_TRUE(m_timers->armed.empty());
}

TEST_F(ApprovalBrokerTest, WithdrawalsMatchTheirCallOrWorkspaceAndPublishEachTime)
{
    Waiting one, two, other, byDefault;
    auto a = waitFor(m_broker, requestOf(u"r1"_s, u"c1"_s, u"w"_s), &one);
    auto b = waitFor(m_broker, requestOf(u"r2"_s, u"c1"_s, u"w"_s), &two);
    auto c = waitFor(m_broker, requestOf(u"r3"_s, u"c2"_s, u"w"_s), &other);
    auto d = waitFor(m_broker, requestOf(u"r4"_s, u"c3"_s, u""_s), &byDefault);

    ApprovalUpdates updates = m_broker.updates();
    (void)runToEnd(updates.next({}));
    m_broker.cancel(u"c1"_s);
    runToEnd(std::move(a));
    runToEnd(std::move(b));
    EXPECT_EQ(one.outcome, ApprovalOutcome::withdrawn());
    EXPECT_EQ(two.outcome, ApprovalOutcome::withdrawn());
    // A slow reader skips straight to the newest list.
    EXPECT_EQ(idsOf(*runToEnd(updates.next({}))), (QStringList{u"r3"_s, u"r4"_s}));

    m_broker.cancelWorkspace(u""_s);
    runToEnd(std::move(d));
    EXPECT_EQ(byDefault.outcome, ApprovalOutcome::withdrawn());
    EXPECT_FALSE(other.outcome);
    m_broker.cancelAll();
    runToEnd(std::move(c));
    EXPECT_EQ(other.outcome, ApprovalOutcome::withdrawn());
    EXPECT_EQ(runToEnd(updates.next({})), std::vector<ApprovalRequest>{});
}

TEST_F(ApprovalBrokerTest, AWatcherThatStoppedReadingIsDropped)
{
    std::optional<ApprovalUpdates> gone = m_broker.updates();
    ApprovalUpdates staying = m_broker.updates();
    gone.reset();
    Waiting waiting;
    auto task = waitFor(m_broker, requestOf(u"r1"_s), &waiting);
    EXPECT_EQ(idsOf(*runToEnd(staying.next({}))), QStringList{u"r1"_s});
    m_broker.cancelAll();
    runToEnd(std::move(task));
    EXPECT_EQ(waiting.outcome, ApprovalOutcome::withdrawn());
    EXPECT_EQ(runToEnd(staying.next({})), std::vector<ApprovalRequest>{});
}

TEST_F(ApprovalBrokerTest, TheWireFormRoundsTheExpiryAndLabelsTheNetwork)
{
    ApprovalRequest command = requestOf(u"req_1"_s);
    command.network = NetworkAccess::Closed;
    command.expiresAt = QDateTime::fromMSecsSinceEpoch(2'500, Qt::UTC);
    EXPECT_EQ(
        command.jsonValue().encode(),
        R"({"command":"make","expires_at":3,"folder":"~/proj","id":"req_1","intent":"Хочет выполнить команду","network":"сеть закрыта"})");
    ApprovalRequest read = requestOf(u"req_2"_s);
    read.kind = ApprovalRequest::Read{true};
    read.expiresAt = QDateTime::fromMSecsSinceEpoch(2'400, Qt::UTC);
    EXPECT_EQ(read.jsonValue()[u"expires_at"].doubleValue(), 2.0);
    EXPECT_TRUE(read.jsonValue()[u"network"].isNull());
    EXPECT_TRUE(read.jsonValue().find(u"network"));
}

TEST(BootTimeDeadlineTest, ARealDeadlineExpiresTheRequest)
{
    ApprovalBroker broker(std::make_shared<BootTimeDeadlineTimers>());
    const auto outcome = runToEnd(broker.request(requestOf(u"r"_s, u"c"_s, u"w"_s, 50), start));
    EXPECT_EQ(outcome, ApprovalOutcome::expired());
    EXPECT_TRUE(broker.pendingRequests().empty());
}

TEST(BootTimeDeadlineTest, ALetGoDeadlineNeverFires)
{
    BootTimeDeadlineTimers timers;
    bool fired = false;
    auto deadline = timers.start(std::chrono::milliseconds(1), [&fired] { fired = true; });
    deadline.reset();
    QObject context;
    bool waited = false;
    QTimer::singleShot(30, &context, [&waited] { waited = true; });
    runEventsUntil([&waited] { return waited; });
    EXPECT_FALSE(fired);
}

} // namespace
} // namespace velmorix::local
