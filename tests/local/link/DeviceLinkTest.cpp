#include "local/link/DeviceLink.h"

#include "tests/local/LocalTesting.h"
#include "tests/local/link/LinkRig.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using testing::LinkRig;
using Kind = LinkState::Kind;
using std::chrono::milliseconds;

const ActionCall *callOf(const DeviceLink::Event &event)
{
    return std::get_if<ActionCall>(&event);
}

TEST(DeviceLinkTest, RegistersSignsTheHelloAndComesOnline)
{
    LinkRig rig;
    DeviceLink &link = rig.make();
    EXPECT_EQ(link.state(), LinkState::of(Kind::Stopped));
    EXPECT_FALSE(QFile::exists(rig.recordPath()));
    link.start();

    WebSocketPeer *peer = rig.server.waitForWebSocket();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->upgradeRequest().headerValues("Authorization"),
              QList<QByteArray>{"Bearer token-1"});
    peer->sendText(uR"({"type":"challenge","nonce":" nonce with spaces "})"_s);
    const std::optional<WebSocketMessage> hello = peer->waitForMessage();
    ASSERT_TRUE(hello);
    const JSONValue json = JSONValue::parseData(hello->data);
    EXPECT_EQ(json[u"type"].stringValue(), u"hello"_s);
    EXPECT_EQ(json[u"protocol_version"].intValue(), 1);
    EXPECT_EQ(json[u"app_version"].stringValue(), u"2.1.0"_s);
    EXPECT_EQ(json[u"capabilities"].stringArray(), (QStringList{u"files"_s, u"commands"_s}));
    const QString signature = json[u"signature"].stringValue().value_or(QString());
    EXPECT_TRUE(ES256::verify(signature, "velmorix-device-hello/v1\ndev-1\n nonce with spaces ",
                              rig.deviceKey.publicKeyBase64URL()));
    EXPECT_FALSE(ES256::verify(signature, "velmorix-device-hello/v1\ndev-1\nnonce with spaces",
                               rig.deviceKey.publicKeyBase64URL()));

    peer->sendText(uR"({"type":"ready","device_id":"dev-1","heartbeat_seconds":10})"_s);
    ASSERT_TRUE(rig.waitFor(Kind::Online));
    const DeviceLink::Event connected = rig.nextEvent();
    ASSERT_TRUE(std::holds_alternative<DeviceLink::Connected>(connected));
    EXPECT_EQ(std::get<DeviceLink::Connected>(connected).record.id, u"dev-1"_s);
    EXPECT_EQ(link.validRecord(), std::get<DeviceLink::Connected>(connected).record);
    ASSERT_TRUE(runEventsUntil([&rig] { return QFile::exists(rig.recordPath()); }));
    EXPECT_EQ(testing::modeOf(rig.recordPath()), 0600);

    // A second link on the same storage reuses the record: no new registration.
    link.stop();
    EXPECT_EQ(link.state(), LinkState::of(Kind::Stopped));
    rig.make().start();
    ASSERT_NE(rig.online(), nullptr);
    EXPECT_EQ(rig.server.requestsTo(u"/api/v1/devices").size(), 1);
}

TEST(DeviceLinkTest, CallsBeforeReadyAreDroppedAndLaterOnesDelivered)
{
    LinkRig rig;
    rig.make().start();
    WebSocketPeer *peer = rig.server.waitForWebSocket();
    ASSERT_NE(peer, nullptr);
    // Ready before the hello is ignored, as is a second challenge after it.
    peer->sendText(uR"({"type":"ready","device_id":"dev-1"})"_s);
    peer->sendText(uR"({"type":"challenge","nonce":"n-1"})"_s);
    ASSERT_TRUE(peer->waitForMessage());
    peer->sendText(uR"({"type":"challenge","nonce":"n-2"})"_s);
    peer->sendText(uR"({"type":"call","id":"early","action":"exec"})"_s);
    peer->sendText(uR"({"type":"cancel","id":"early"})"_s);
    peer->sendText(uR"({"type":"ready","device_id":"dev-1"})"_s);
    peer->sendText(uR"({"type":"call","id":"c-1","action":"exec","args":"{}"})"_s);
    peer->sendText(uR"({"type":"cancel","id":"c-1"})"_s);

    EXPECT_TRUE(std::holds_alternative<DeviceLink::Connected>(rig.nextEvent()));
    const DeviceLink::Event call = rig.nextEvent();
    ASSERT_NE(callOf(call), nullptr);
    EXPECT_EQ(callOf(call)->id, u"c-1"_s);
    EXPECT_EQ(rig.nextEvent(), DeviceLink::Event(DeviceLink::Cancel{u"c-1"_s}));
    EXPECT_EQ(peer->received().size(), 1); // one hello only
}

TEST(DeviceLinkTest, ReadyForAnotherDeviceEndsTheCycleLikeALostConnection)
{
    LinkRig rig;
    rig.make().start();
    WebSocketPeer *peer = rig.server.waitForWebSocket();
    ASSERT_NE(peer, nullptr);
    peer->sendText(uR"({"type":"challenge","nonce":"n-1"})"_s);
    ASSERT_TRUE(peer->waitForMessage());
    peer->sendText(uR"({"type":"ready","device_id":"dev-2"})"_s);
    ASSERT_TRUE(rig.waitFor(Kind::Offline));
    EXPECT_EQ(rig.link->state().reason, OfflineReason::Unreachable);
    EXPECT_TRUE(peer->waitForDisconnected());
    EXPECT_FALSE(rig.states.contains(LinkState::of(Kind::Online)));
}

TEST(DeviceLinkTest, AHandshakeThatTakesTooLongIsClosedByTheWatchdog)
{
    LinkRig rig;
    rig.make().start();
    WebSocketPeer *peer = rig.server.waitForWebSocket();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(runEventsUntil([&rig] { return rig.sleeps.waiting(LinkRig::watchdog) == 1; }));
    rig.sleeps.release(LinkRig::watchdog);
    ASSERT_TRUE(rig.waitFor(Kind::Offline));
    EXPECT_TRUE(peer->waitForDisconnected());
}

// Each way the server ends a connection, and what the link does next.
TEST(DeviceLinkTest, CloseCodesLeadToTheirStates)
{
    struct Row
    {
        int code;
        LinkState::Kind state;
        bool recordKept;
    };
    for (const Row &row : {Row{4403, Kind::Disabled, false}, Row{4426, Kind::UpdateRequired, true},
                           Row{4409, Kind::Offline, true}, Row{4000, Kind::Offline, true}}) {
        LinkRig rig;
        rig.make().start();
        WebSocketPeer *peer = rig.online();
        ASSERT_NE(peer, nullptr) << row.code;
        ASSERT_TRUE(runEventsUntil([&rig] { return QFile::exists(rig.recordPath()); }));
        peer->close(QWebSocketProtocol::CloseCode(row.code));
        ASSERT_TRUE(rig.waitFor(row.state)) << row.code;
        EXPECT_EQ(QFile::exists(rig.recordPath()), row.recordKept) << row.code;
        EXPECT_EQ(rig.link->validRecord().has_value(), row.recordKept) << row.code;
        if (row.code == 4409) {
            // Replaced: the longest step, 60 s lengthened by half the jitter.
            EXPECT_EQ(rig.link->state().reason, OfflineReason::Replaced);
            EXPECT_EQ(rig.sleeps.waiting(milliseconds(66'000)), 1);
        }
        if (row.code == 4000) {
            EXPECT_EQ(rig.link->state().reason, OfflineReason::Unreachable);
        }
    }
}

TEST(DeviceLinkTest, ARejectedTokenIsRenewedAndTriedAgainAtOnce)
{
    LinkRig rig;
    rig.make().start();
    WebSocketPeer *peer = rig.online();
    ASSERT_NE(peer, nullptr);
    peer->close(QWebSocketProtocol::CloseCode(4401));

    WebSocketPeer *second = rig.online();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(rig.tokens->refusedTokens, QStringList{u"token-1"_s});
    EXPECT_EQ(second->upgradeRequest().header("Authorization"), "Bearer token-2");
    EXPECT_TRUE(std::none_of(rig.states.begin(), rig.states.end(),
                             [](const LinkState &state) { return state.kind == Kind::Offline; }));
}

TEST(DeviceLinkTest, RefusedUpgradesLeadToTheirStates)
{
    struct Row
    {
        int status;
        // What follows the first refusal and a second one before the link was online again.
        LinkState::Kind afterTwo;
        OfflineReason reason;
    };
    for (const Row &row : {Row{401, Kind::Offline, OfflineReason::Unreachable},
                           Row{403, Kind::Disabled, OfflineReason::Unreachable},
                           Row{404, Kind::Offline, OfflineReason::ServerError},
                           Row{426, Kind::UpdateRequired, OfflineReason::Unreachable}}) {
        LinkRig rig;
        rig.server.on("POST", u"/api/v1/devices")
            .reply(ScriptedReply::json(200,
                                       rig.reply(rig.server.webSocketUrl(u"/refused").toString())));
        rig.server.refuseWebSocket(u"/refused", row.status);
        rig.make().start();
        ASSERT_TRUE(rig.waitFor(row.afterTwo)) << row.status;
        if (row.afterTwo == Kind::Offline) {
            EXPECT_EQ(rig.link->state().reason, row.reason) << row.status;
        }
        const qsizetype upgrades = rig.server.requestsTo(u"/refused").size();
        switch (row.status) {
        case 401:
        case 403:
            // The first refusal renews the token and tries again at once.
            EXPECT_EQ(upgrades, 2) << row.status;
            EXPECT_EQ(rig.tokens->refusedTokens,
                      (QStringList{u"token-1"_s, u"token-2"_s}).first(row.status == 401 ? 2 : 1))
                << row.status;
            break;
        case 404:
            // The record is forgotten: after the wait the next cycle registers again.
            EXPECT_EQ(upgrades, 1);
            EXPECT_FALSE(rig.link->validRecord());
            EXPECT_FALSE(QFile::exists(rig.recordPath()));
            rig.sleeps.release(milliseconds(1'100));
            ASSERT_TRUE(runEventsUntil(
                [&rig] { return rig.server.requestsTo(u"/api/v1/devices").size() == 2; }));
            break;
        default:
            EXPECT_EQ(upgrades, 1);
        }
    }
}

TEST(DeviceLinkTest, ThreeSilentIntervalsCloseTheConnection)
{
    LinkRig rig;
    rig.make().start();
    WebSocketPeer *peer = rig.online(u",\"heartbeat_seconds\":10"_s);
    ASSERT_NE(peer, nullptr);
    const milliseconds beat(5'000);
    ASSERT_TRUE(runEventsUntil([&] { return rig.sleeps.waiting(beat) == 1; }));
    const qsizetype sentBefore = peer->received().size();

    // Half an interval without sending: a ping.
    *rig.now = rig.now->addSecs(6);
    rig.sleeps.release(beat);
    const std::optional<WebSocketMessage> next = peer->waitForMessage();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->text(), uR"({"type":"ping"})"_s);
    EXPECT_EQ(peer->received().size(), sentBefore + 1);

    // Any message keeps it alive for three intervals; the answer to the ping shows that the
    // link has read the pong before it.
    peer->sendText(uR"({"type":"pong"})"_s);
    peer->sendText(uR"({"type":"ping"})"_s);
    ASSERT_TRUE(peer->waitForMessage());
    *rig.now = rig.now->addSecs(29);
    rig.sleeps.release(beat);
    ASSERT_TRUE(runEventsUntil([&] { return rig.sleeps.waiting(beat) == 1; }));
    EXPECT_EQ(rig.link->state(), LinkState::of(Kind::Online));

    *rig.now = rig.now->addSecs(1);
    rig.sleeps.release(beat);
    ASSERT_TRUE(rig.waitFor(Kind::Offline));
    EXPECT_EQ(rig.link->state().reason, OfflineReason::Unreachable);
    EXPECT_TRUE(peer->waitForDisconnected());
}

TEST(DeviceLinkTest, APingFromTheServerIsAnsweredWithAPong)
{
    LinkRig rig;
    rig.make().start();
    WebSocketPeer *peer = rig.online();
    ASSERT_NE(peer, nullptr);
    peer->sendText(uR"({"type":"ping"})"_s);
    const std::optional<WebSocketMessage> pong = peer->waitForMessage();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->text(), uR"({"type":"pong"})"_s);
}

TEST(DeviceLinkTest, BackoffGrowsToItsCeilingOnTheSleeper)
{
    LinkRig rig;
    rig.server.on("POST", u"/api/v1/devices").reply(ScriptedReply::status(500));
    rig.make().start();
    // Steps of 1, 2, 4, … seconds, each lengthened by half the jitter (a unit of 0.5).
    const std::vector<int> expected = {1'100, 2'200, 4'400, 8'800, 17'600, 35'200, 66'000, 66'000};
    for (const int delay : expected) {
        ASSERT_TRUE(runEventsUntil([&] { return rig.sleeps.waiting(milliseconds(delay)) == 1; }))
            << delay;
        EXPECT_EQ(rig.link->state(),
                  LinkState::offline(rig.now->addMSecs(delay), OfflineReason::ServerError));
        rig.sleeps.release(milliseconds(delay));
    }
    ASSERT_TRUE(runEventsUntil([&] { return rig.sleeps.waiting(milliseconds(66'000)) == 1; }));

    // stop() during a wait ends the loop: no further attempt.
    const qsizetype attempts = rig.server.requests().size();
    rig.link->stop();
    EXPECT_EQ(rig.link->state(), LinkState::of(Kind::Stopped));
    rig.sleeps.release(milliseconds(66'000));
    runEventsUntil([] { return true; });
    EXPECT_EQ(rig.server.requests().size(), attempts);
}

TEST(DeviceLinkTest, TheDelayArithmetic)
{
    struct Row
    {
        DeviceLink::ReconnectPolicy policy;
        int attempt;
        double unit;
        double delay;
    };
    const std::vector<Row> rows = {
        {{1, 60, 0.2}, 0, 0.0, 1.0},  {{1, 60, 0.2}, 0, 1.0, 1.2},   {{1, 60, 0.2}, -3, 0.0, 1.0},
        {{1, 60, 0.2}, 6, 0.0, 60.0}, {{1, 60, 0.2}, 99, 1.0, 72.0}, {{1, 60, 0.2}, 2, 7.0, 4.8},
        {{1, 60, 0.2}, 2, -1.0, 4.0}, {{10, 5, 0.0}, 0, 0.5, 5.0},   {{1, 1000, 0.0}, 5, 0.9, 32.0},
    };
    for (const Row &row : rows)
        EXPECT_DOUBLE_EQ(row.policy.delay(row.attempt, row.unit), row.delay) << row.attempt;
    for (int i = 0; i < 100; ++i) {
        const double unit = DeviceLink::secureRandomUnit();
        EXPECT_TRUE(unit >= 0.0 && unit <= 1.0);
    }
}

TEST(DeviceLinkTest, AnotherHostInTheReplyIsRefusedWithNoUpgradeSent)
{
    LinkRig rig;
    // The server double listens on 127.0.0.1; "localhost" is another host name.
    const QString elsewhere = u"ws://localhost:%1/link"_s.arg(rig.server.port());
    rig.server.on("POST", u"/api/v1/devices").reply(ScriptedReply::json(200, rig.reply(elsewhere)));
    rig.make().start();
    ASSERT_TRUE(rig.waitFor(Kind::Offline));
    EXPECT_EQ(rig.link->state().reason, OfflineReason::ServerError);
    EXPECT_TRUE(rig.server.requestsTo(u"/link").isEmpty());
    EXPECT_TRUE(rig.server.webSockets().isEmpty());
    EXPECT_FALSE(QFile::exists(rig.recordPath()));
}

TEST(DeviceLinkTest, SendNowNeedsTheLinkOnline)
{
    LinkRig rig;
    rig.make();
    EXPECT_FALSE(runToEnd(rig.link->sendNow(JSONValue::object({{u"type", u"state"}}), {})));
    rig.link->start();
    WebSocketPeer *peer = rig.online();
    ASSERT_NE(peer, nullptr);
    EXPECT_TRUE(runToEnd(rig.link->sendNow(JSONValue::object({{u"type", u"state"}}), {})));
    const std::optional<WebSocketMessage> state = peer->waitForMessage();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->text(), uR"({"type":"state"})"_s);
}

TEST(DeviceLinkTest, ACapabilityChangeRegistersAgainAndReconnects)
{
    LinkRig rig;
    rig.make().start();
    WebSocketPeer *peer = rig.online();
    ASSERT_NE(peer, nullptr);
    rig.link->updateCapabilities({u"files"_s, u"commands"_s, u"screen"_s});
    // The record stays valid for the user interface until a new registration replaces it.
    EXPECT_TRUE(rig.link->validRecord());
    EXPECT_TRUE(peer->waitForDisconnected());

    WebSocketPeer *second = rig.server.waitForWebSocket();
    ASSERT_NE(second, nullptr);
    second->sendText(uR"({"type":"challenge","nonce":"n-2"})"_s);
    const std::optional<WebSocketMessage> hello = second->waitForMessage();
    ASSERT_TRUE(hello);
    EXPECT_EQ(JSONValue::parseData(hello->data)[u"capabilities"].stringArray(),
              (QStringList{u"files"_s, u"commands"_s, u"screen"_s}));
    EXPECT_EQ(rig.server.requestsTo(u"/api/v1/devices").size(), 2);
    // A restart, not a failure: no wait before the new cycle.
    EXPECT_TRUE(std::none_of(rig.states.begin(), rig.states.end(),
                             [](const LinkState &state) { return state.kind == Kind::Offline; }));
}

} // namespace
} // namespace velmorix::local
