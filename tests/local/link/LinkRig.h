#pragma once

#include "core/crypto/ES256.h"
#include "core/net/NetworkAccessTransport.h"
#include "local/link/DeviceLink.h"
#include "local/link/WebSocketDeviceTransport.h"
#include "tests/local/link/LinkTesting.h"
#include "tests/local/link/ManualSleeper.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/ServerDouble.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace velmorix::local::testing {
namespace {

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

// A device link against the server double: registration answered, upgrades on "/link"
// accepted, time and sleeps in the test's hands, a random unit of one half.
struct LinkRig
{
    static constexpr milliseconds watchdog{20'000};

    ServerDouble server;
    QTemporaryDir storage;
    DeviceKey deviceKey = DeviceKey::makeSoftware();
    DecisionSigner serverSigner;
    std::shared_ptr<TokenSequence> tokens = std::make_shared<TokenSequence>(
        QStringList{u"token-1"_s, u"token-2"_s, u"token-3"_s, u"token-4"_s});
    ManualSleeper sleeps;
    std::shared_ptr<QDateTime> now =
        std::make_shared<QDateTime>(QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC));
    QString userID = u"user-1"_s;
    QList<LinkState> states;
    std::unique_ptr<DeviceLink> link;

    LinkRig()
    {
        server.on("POST", u"/api/v1/devices").reply(ScriptedReply::json(200, reply()));
        server.acceptWebSocket(u"/link");
    }

    QByteArray reply(const QString &connectURL = {}) const
    {
        return JSONValue::object(
                   {{u"id", u"dev-1"},
                    {u"server_key", serverSigner.serverKey().toJSON()},
                    {u"connect_url",
                     connectURL.isEmpty() ? server.webSocketUrl(u"/link").toString() : connectURL}})
            .encode();
    }

    DeviceLink::Configuration configuration() const
    {
        DeviceLink::Configuration configuration{
            *ServerAddress::parse(server.baseUrl().toString()),
            userID,
            {u"Рабочий"_s, u"ThinkPad"_s, u"12"_s, u"2.1.0"_s, {u"files"_s, u"commands"_s}},
            {1.0, 60.0, 0.2},
            20.0,
            25.0};
        return configuration;
    }

    DeviceLink &make()
    {
        DeviceLink::Timing timing{[now = now] { return *now; }, sleeps.sleeper(),
                                  [] { return 0.5; }};
        link = std::make_unique<DeviceLink>(
            configuration(), tokens, deviceKey, std::make_shared<WebSocketDeviceTransport>(),
            std::make_shared<NetworkAccessTransport>(NetworkAccessTransport::Proxy::None),
            storage.path(), std::move(timing));
        QObject::connect(link.get(), &DeviceLink::stateChanged, link.get(),
                         [this](const LinkState &state) { states.append(state); });
        return *link;
    }

    bool waitFor(LinkState::Kind kind)
    {
        return runEventsUntil([this, kind] { return link->state().kind == kind; });
    }

    // Answers the next connection's challenge and readies it; the hello is checked by the tests
    // that care.
    WebSocketPeer *online(const QString &readyExtra = {})
    {
        WebSocketPeer *peer = server.waitForWebSocket();
        if (peer == nullptr)
            return nullptr;
        peer->sendText(uR"({"type":"challenge","nonce":"n-1"})"_s);
        if (!peer->waitForMessage())
            return nullptr;
        peer->sendText(uR"({"type":"ready","device_id":"dev-1")"_s + readyExtra + u'}');
        if (!waitFor(LinkState::Kind::Online))
            return nullptr;
        return peer;
    }

    DeviceLink::Event nextEvent()
    {
        std::optional<DeviceLink::Event> event = runToEnd(link->events().next({}));
        if (!event)
            throw std::runtime_error("the event stream ended");
        return std::move(*event);
    }

    QString recordPath() const { return storage.filePath(u"device.json"_s); }
};

} // namespace
} // namespace velmorix::local::testing
