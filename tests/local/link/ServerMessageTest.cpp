#include "local/link/ServerMessage.h"

#include "core/json/JSONValue.h"
#include "local/link/LinkMessages.h"
#include "local/support/ActionError.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using Message = ServerMessage;

TEST(ServerMessageTest, TextsThatDoNotFitAreUnknown)
{
    for (const QString &text : {
             u"not json"_s,
             u"\"ping\""_s,
             u"[]"_s,
             uR"({"type":"Ping"})"_s,
             uR"({"type":1})"_s,
             uR"({"kind":"ping"})"_s,
             uR"({"type":"challenge"})"_s,
             uR"({"type":"challenge","nonce":" \n "})"_s,
             uR"({"type":"ready","heartbeat_seconds":10})"_s,
             uR"({"type":"cancel","id":7})"_s,
             uR"({"type":"call","action":"exec"})"_s,
             uR"({"type":"call","id":"  "})"_s,
         }) {
        EXPECT_EQ(Message::parse(text), Message{}) << text.toStdString();
    }
}

TEST(ServerMessageTest, EachKindReadsItsKeys)
{
    struct Row
    {
        QString text;
        Message expected;
    };
    const std::vector<Row> rows = {
        {uR"({"type":"ping","extra":[1]})"_s, {Message::Ping{}}},
        {uR"({"type":"pong"})"_s, {Message::Pong{}}},
        {uR"({"type":"challenge","nonce":" n 1 "})"_s, {Message::Challenge{u" n 1 "_s}}},
        {uR"({"type":"ready","device_id":"d1"})"_s, {Message::Ready{u"d1"_s, std::nullopt}}},
        {uR"({"type":"ready","device_id":"d1","heartbeat_seconds":"10"})"_s,
         {Message::Ready{u"d1"_s, std::nullopt}}},
        {uR"({"type":"ready","device_id":"d1","heartbeat_seconds":0})"_s,
         {Message::Ready{u"d1"_s, 0.0}}},
        {uR"({"type":"cancel","id":"c1"})"_s, {Message::Cancel{u"c1"_s}}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(Message::parse(row.text), row.expected) << row.text.toStdString();
}

TEST(ServerMessageTest, ACallKeepsItsArgumentsAndDecisionAsTheyCame)
{
    const Message message =
        Message::parse(uR"({"type":"call","id":"c1","action":"exec","workspace_id":"w1",
             "args":"{\"a\": 1}","decision":"x.y.z","chat_id":"ch","turn_id":" ",
             "actor":{"type":"agent","id":"a1"},"deadline":1700000000.25})"_s);
    const auto *call = std::get_if<ActionCall>(&message.value);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args, u"{\"a\": 1}"_s);
    EXPECT_EQ(call->decision, u"x.y.z"_s);
    EXPECT_EQ(call->chatID, u"ch"_s);
    EXPECT_EQ(call->turnID, std::nullopt);
    EXPECT_EQ(call->actor, (CallActor{u"agent"_s, u"a1"_s}));
    EXPECT_EQ(call->deadline, QDateTime::fromMSecsSinceEpoch(1'700'000'000'250, Qt::UTC));
}

TEST(ServerMessageTest, ACallFallsBackFieldByField)
{
    struct Row
    {
        QString json;
        ActionCall expected;
    };
    ActionCall bare;
    bare.id = u"c1"_s;
    ActionCall actorWithoutId = bare;
    actorWithoutId.actor = CallActor{u"agent"_s, QString()};
    const std::vector<Row> rows = {
        {uR"({"type":"call","id":"c1"})"_s, bare},
        {uR"({"type":"call","id":"c1","args":{"a":1},"deadline":"2026-01-01T00:00:00Z"})"_s, bare},
        {uR"({"type":"call","id":"c1","actor":{"id":"a1"}})"_s, bare},
        {uR"({"type":"call","id":"c1","actor":"agent"})"_s, bare},
        {uR"({"type":"call","id":"c1","actor":{"type":"agent"}})"_s, actorWithoutId},
    };
    for (const Row &row : rows)
        EXPECT_EQ(Message::parse(row.json), Message{row.expected}) << row.json.toStdString();
}

TEST(LinkMessagesTest, OutgoingTextsHaveSortedKeysAndExactlyTheirMembers)
{
    using namespace linkMessages;
    EXPECT_EQ(
        jsonText(hello(u"1.2"_s, {}, u"sig"_s)),
        uR"({"app_version":"1.2","capabilities":[],"protocol_version":1,"signature":"sig","type":"hello"})"_s);
    EXPECT_EQ(jsonText(state(DeviceActivityState::Locked)),
              uR"({"state":"locked","type":"state"})"_s);
    EXPECT_EQ(
        jsonText(errorResult(u"c1"_s, ActionError(ActionError::Code::Denied, u"нет"_s))),
        uR"({"error":{"code":"denied","message":"нет"},"id":"c1","ok":false,"type":"result"})"_s);
    EXPECT_EQ(jsonText(result(u"c1"_s, JSONValue::object({{u"path", u"a/b"}}))),
              uR"({"data":{"path":"a/b"},"id":"c1","ok":true,"type":"result"})"_s);
    EXPECT_EQ(jsonText(pausedProgress(u"c1"_s)),
              uR"({"id":"c1","state":"paused","type":"progress"})"_s);
    EXPECT_EQ(jsonText(progressWaiting(u"c1"_s, JSONValue::object({{u"id", u"r"}}))),
              uR"({"id":"c1","request":{"id":"r"},"state":"waiting_user","type":"progress"})"_s);
    EXPECT_EQ(jsonText(ping()), uR"({"type":"ping"})"_s);
}

} // namespace
} // namespace velmorix::local
