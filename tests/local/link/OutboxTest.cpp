#include "local/link/Outbox.h"

#include "core/json/JSONValue.h"
#include "core/net/ServerAddress.h"
#include "local/link/DeviceLink.h"
#include "local/link/LinkMessages.h"
#include "local/support/LocalStorageError.h"
#include "tests/local/LocalTesting.h"
#include "tests/local/link/LinkRig.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using testing::modeOf;

const QDateTime t0 = QDateTime::fromMSecsSinceEpoch(1'800'000'000'123, Qt::UTC);

std::vector<QString> idsOf(const std::vector<OutboxItem> &items)
{
    std::vector<QString> ids;
    for (const OutboxItem &item : items)
        ids.push_back(item.id);
    return ids;
}

TEST(OutboxTest, ItemsAreNamedByTimeAndSequenceAndListedInThatOrder)
{
    QTemporaryDir storage;
    const QString directory = storage.filePath(u"outbox/account"_s);
    Outbox outbox(directory);
    EXPECT_TRUE(runToEnd(outbox.pending(t0)).empty());
    EXPECT_FALSE(QDir(directory).exists());

    const OutboxItem first = runToEnd(outbox.append(u"one"_s, t0.addSecs(60), t0));
    const OutboxItem second = runToEnd(outbox.append(u"two"_s, t0.addSecs(60), t0));
    EXPECT_TRUE(
        QRegularExpression(u"^1800000000123-000001-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"_s)
            .match(first.id)
            .hasMatch())
        << first.id.toStdString();
    EXPECT_TRUE(second.id.startsWith(u"1800000000123-000002-"_s));

    // An item of an earlier run sorts first by its time, whatever its sequence.
    Outbox earlierRun(directory);
    const OutboxItem earlier =
        runToEnd(earlierRun.append(u"zero"_s, t0.addSecs(60), t0.addMSecs(-1)));
    EXPECT_EQ(earlier.id.mid(13, 8), u"-000001-"_s);
    EXPECT_EQ(runToEnd(outbox.pending(t0)), (std::vector<OutboxItem>{earlier, first, second}));

    // Private from the start, with exactly its three keys.
    const QString file = directory + u'/' + first.id + u".json"_s;
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_EQ(modeOf(directory), 0700);
    EXPECT_EQ(modeOf(storage.filePath(u"outbox"_s)), 0700);
    EXPECT_EQ(testing::readFile(file), "{\"expires_at\":1800000060.123,\"id\":\"" +
                                           first.id.toUtf8() + "\",\"text\":\"one\"}");

    runToEnd(outbox.remove(first.id));
    runToEnd(outbox.remove(first.id)); // gone already: nothing happens
    EXPECT_EQ(idsOf(runToEnd(outbox.pending(t0))), (std::vector<QString>{earlier.id, second.id}));
}

TEST(OutboxTest, PendingDropsExpiredAndCorruptFilesAndLeavesOthersAlone)
{
    QTemporaryDir storage;
    const QString directory = storage.filePath(u"outbox"_s);
    Outbox outbox(directory);
    const OutboxItem expiring = runToEnd(outbox.append(u"a"_s, t0, t0.addSecs(-10)));
    const OutboxItem kept = runToEnd(outbox.append(u"b"_s, t0.addSecs(1), t0.addSecs(-9)));
    const OutboxItem last = runToEnd(outbox.append(u"c"_s, t0.addSecs(1), t0.addSecs(-7)));
    const QString invalid = directory + u"/1799999999999-000001-X.json"_s;
    testing::writeFile(invalid, "{not json");
    const QString noExpiry = directory + u"/1799999999991-000009-Y.json"_s;
    testing::writeFile(noExpiry, "{\"id\":\"1799999999991-000009-Y\",\"text\":\"x\"}");
    // A file whose id is not its own name: removing it by that id would hit another file.
    const QString misnamed = directory + u"/1799999999992-000001-Z.json"_s;
    testing::writeFile(misnamed,
                       "{\"expires_at\":1900000000,\"id\":\"../../elsewhere\",\"text\":\"x\"}");
    const QString other = directory + u"/notes.txt"_s;
    testing::writeFile(other, "keep me");

    EXPECT_EQ(idsOf(runToEnd(outbox.pending(t0))), (std::vector<QString>{kept.id, last.id}));
    const QStringList gone = {directory + u'/' + expiring.id + u".json"_s, invalid, noExpiry,
                              misnamed};
    for (const QString &path : gone)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(other));
}

TEST(OutboxTest, AnAppendThatCannotWriteThrows)
{
    QTemporaryDir storage;
    testing::writeFile(storage.filePath(u"outbox"_s), "a file where the folder should be");
    Outbox outbox(storage.filePath(u"outbox/account"_s));
    EXPECT_THROW(runToEnd(outbox.append(u"a"_s, t0.addSecs(60), t0)), LocalStorageError);
}

TEST(OutboxTest, EachAccountOfEachServerHasItsOwnQueue)
{
    const ServerAddress one = *ServerAddress::parse(u"https://one.example.org"_s);
    const ServerAddress two = *ServerAddress::parse(u"https://two.example.org"_s);
    const QString a = Outbox::directoryFor(u"/data"_s, one, u"user-1"_s);
    EXPECT_TRUE(a.startsWith(u"/data/outbox/"_s));
    EXPECT_EQ(a, Outbox::directoryFor(u"/data"_s, one, u"user-1"_s));
    EXPECT_NE(a, Outbox::directoryFor(u"/data"_s, one, u"user-2"_s));
    EXPECT_NE(a, Outbox::directoryFor(u"/data"_s, two, u"user-1"_s));
}

JSONValue result(const QString &id)
{
    return JSONValue::object({{u"type", u"result"}, {u"id", id}, {u"ok", true}});
}

TEST(DeviceLinkOutboxTest, StoredResultsSurviveARestartAndGoOutBeforeTheFirstCall)
{
    testing::LinkRig rig;
    rig.make();
    // Offline: kept, nothing sent.
    runToEnd(rig.link->sendDurable(result(u"c-1"_s), rig.now->addSecs(600), {}));
    runToEnd(rig.link->sendDurable(result(u"c-2"_s), rig.now->addSecs(600), {}));
    // Expired by the time the link comes online: never sent.
    runToEnd(rig.link->sendDurable(result(u"c-old"_s), rig.now->addSecs(5), {}));
    rig.link.reset();

    *rig.now = rig.now->addSecs(10);
    rig.make().start();
    WebSocketPeer *peer = rig.server.waitForWebSocket();
    ASSERT_NE(peer, nullptr);
    peer->sendText(uR"({"type":"challenge","nonce":"n-1"})"_s);
    ASSERT_TRUE(peer->waitForMessage());
    peer->sendText(uR"({"type":"ready","device_id":"dev-1"})"_s);
    peer->sendText(uR"({"type":"call","id":"c-3","action":"exec"})"_s);
    for (const QString &id : {u"c-1"_s, u"c-2"_s}) {
        const std::optional<WebSocketMessage> sent = peer->waitForMessage();
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->text(), linkMessages::jsonText(result(id)));
    }
    EXPECT_TRUE(std::holds_alternative<DeviceLink::Connected>(rig.nextEvent()));
    const DeviceLink::Event call = rig.nextEvent();
    EXPECT_NE(std::get_if<ActionCall>(&call), nullptr);
    EXPECT_TRUE(runToEnd(rig.link->outbox().pending(*rig.now)).empty());
    EXPECT_EQ(peer->received().size(), 3);

    // Online: a durable message goes out at once and leaves nothing behind.
    runToEnd(rig.link->sendDurable(result(u"c-3"_s), rig.now->addSecs(600), {}));
    const std::optional<WebSocketMessage> sent = peer->waitForMessage();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->text(), linkMessages::jsonText(result(u"c-3"_s)));
    EXPECT_TRUE(runToEnd(rig.link->outbox().pending(*rig.now)).empty());
}

TEST(DeviceLinkOutboxTest, AnotherAccountsResultsStayInTheirQueue)
{
    testing::LinkRig rig;
    rig.make();
    runToEnd(rig.link->sendDurable(result(u"c-1"_s), rig.now->addSecs(600), {}));
    rig.link.reset();

    rig.userID = u"user-2"_s;
    rig.make().start();
    WebSocketPeer *peer = rig.online();
    ASSERT_NE(peer, nullptr);
    runToEnd(rig.link->sendDurable(result(u"c-9"_s), rig.now->addSecs(600), {}));
    const std::optional<WebSocketMessage> sent = peer->waitForMessage();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->text(), linkMessages::jsonText(result(u"c-9"_s)));
    EXPECT_EQ(peer->received().size(), 2); // the hello and c-9
}

} // namespace
} // namespace velmorix::local
