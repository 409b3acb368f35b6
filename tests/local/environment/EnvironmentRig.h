#pragma once

#include "core/net/NetworkAccessTransport.h"
#include "local/environment/LocalEnvironment.h"
#include "local/environment/WorkspaceProvisioning.h"
#include "local/exec/GitLocator.h"
#include "local/exec/SandboxLaunch.h"
#include "local/link/AccessDecisionVerifier.h"
#include "local/link/WebSocketDeviceTransport.h"
#include "local/rules/WorkspaceFolders.h"
#include "local/sandbox/HostSandbox.h"
#include "local/support/PathFunctions.h"
#include "local/support/ProtectedPaths.h"
#include "tests/local/LocalTesting.h"
#include "tests/local/link/LinkTesting.h"
#include "tests/local/link/ManualSleeper.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/ServerDouble.h"

#include <QtCore/QDir>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace velmorix::local::testing {
namespace {

using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

// A stand-in for the host's sandbox where no tier works: every confined run is planned as a plain
// run (its wrapper drops the policy before the launcher sees it), so the confined-mode flows can
// still be followed end to end. Never used outside tests.
class PlainRunSandbox final : public SandboxLaunch
{
public:
    QString tier() const override { return u"test"_s; }
    SandboxPlan plan(const SandboxRequest &) const override
    {
        // The launcher comes first, then its options up to "--"; only "--policy-fd N" is dropped.
        SandboxPlan plan;
        plan.wrapper = {u"/bin/sh"_s, u"-c"_s,
                        uR"(e=; d=; for a do shift; if [ "$e" ]; then set -- "$@" "$a"; )"
                        uR"(elif [ "$d" ]; then d=; elif [ "$a" = --policy-fd ]; then d=1; )"
                        uR"(else [ "$a" = -- ] && e=1; set -- "$@" "$a"; fi; done; )"
                        uR"(exec "$0" "$@")"_s};
        plan.policy = "plain";
        return plan;
    }
};

// Records what the environment asked of the server's workspaces.
class RecordingProvisioning final : public WorkspaceProvisioning
{
public:
    QString nextID = u"ws-new"_s;
    bool failCreate = false;
    bool failDelete = false;
    QStringList created;
    QStringList runners;
    QStringList deleted;

    QCoro::Task<QString> createWorkspace(QString name, QString runnerID, std::stop_token) override
    {
        if (failCreate)
            throw std::runtime_error("refused by the server");
        created.append(name);
        runners.append(runnerID);
        co_return QString(nextID);
    }
    QCoro::Task<> deleteWorkspace(QString workspaceID, std::stop_token) override
    {
        deleted.append(workspaceID);
        if (failDelete)
            throw std::runtime_error("refused by the server");
        co_return;
    }
};

// One call as the server sends it, with its signed decision.
struct ServerCall
{
    QString id;
    QString action;
    QString workspaceID;
    QString args = u"{}"_s;
    std::optional<QString> chatID = u"chat-1"_s;
    std::optional<QString> turnID = u"turn-1"_s;
    // Seconds after the rig's now; none for a call without deadline.
    std::optional<double> deadlineIn;
    // Seconds after now when the decision expires.
    double decisionFor = 60;
    // Signed by a key the device does not know.
    bool forged = false;
};

// The local environment against the server double, which registers the device and plays the
// link's peer; a temporary home with a working folder in it, the real runner and launcher.
// Time stands still at `now` unless a test moves it; the link's waits are the test's to release.
struct EnvironmentRig
{
    static constexpr milliseconds firstRetry{1'100};

    ServerDouble server;
    QTemporaryDir home;
    QString homePath = *realPath(home.path());
    QString storage = homePath + u"/.local/share/Velmorix"_s;
    QString project = homePath + u"/project"_s;
    DeviceKey deviceKey = DeviceKey::makeSoftware();
    DecisionSigner serverSigner;
    DecisionSigner otherSigner;
    std::shared_ptr<TokenSequence> tokens =
        std::make_shared<TokenSequence>(QStringList{u"token-1"_s, u"token-2"_s, u"token-3"_s});
    std::shared_ptr<RecordingProvisioning> provisioning = std::make_shared<RecordingProvisioning>();
    std::shared_ptr<ScreenActionPerforming> screen;
    // The host's sandbox over this home, or the stand-in where no tier works.
    std::shared_ptr<SandboxLaunch> sandbox = hostSandbox();
    ManualSleeper sleeps;
    std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>(
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC));
    int journalPreview = 50;
    std::unique_ptr<LocalEnvironment> environment;
    WebSocketPeer *peer = nullptr;
    // Messages next() has given, by connection and place.
    QSet<QPair<WebSocketPeer *, qsizetype>> taken;

    EnvironmentRig()
    {
        QDir().mkpath(project);
        server.on("POST", u"/api/v1/devices").reply(ScriptedReply::json(200, registration()));
        server.acceptWebSocket(u"/link");
    }

    ~EnvironmentRig()
    {
        if (environment) {
            runToEnd(environment->shutdown({}));
            environment.reset();
        }
    }

    std::shared_ptr<SandboxLaunch> hostSandbox() const
    {
        auto host = std::make_shared<HostSandbox>(
            QString::fromUtf8(VELMORIX_SANDBOX_LAUNCHER), homePath + u"/.cache/Velmorix"_s,
            protectedPaths({homePath, {}, {}}) + QStringList{storage});
        if (host->tier() == "none"_L1)
            return std::make_shared<PlainRunSandbox>();
        return host;
    }

    QByteArray registration() const
    {
        return JSONValue::object({{u"id", u"dev-1"},
                                  {u"runner_id", u"runner-1"},
                                  {u"server_key", serverSigner.serverKey().toJSON()},
                                  {u"connect_url", server.webSocketUrl(u"/link").toString()}})
            .encode();
    }

    LocalEnvironment::Configuration configuration() const
    {
        LocalEnvironment::Configuration configuration = LocalEnvironment::Configuration::standard(
            *ServerAddress::parse(server.baseUrl().toString()), u"2.1.0"_s, u"user-1"_s);
        configuration.storageDirectory = storage;
        configuration.homeDirectory = homePath;
        configuration.device = {
            u"Рабочий"_s, u"ThinkPad"_s, u"12"_s, u"2.1.0"_s, {u"files"_s, u"commands"_s}};
        configuration.commandEnvironment = {{u"PATH"_s, u"/usr/bin:/bin"_s}, {u"HOME"_s, homePath}};
        configuration.protectedPlaces = {homePath, {}, {}};
        configuration.temporaryDirectories = {homePath + u"/.cache/Velmorix/git-tmp"_s};
        configuration.launcherPath = QString::fromUtf8(VELMORIX_SANDBOX_LAUNCHER);
        configuration.sandbox = sandbox;
        configuration.journalPreview = journalPreview;
        return configuration;
    }

    LocalEnvironment &make()
    {
        DeviceLink::Timing timing{[now = now] { return *now; }, sleeps.sleeper(),
                                  [] { return 0.5; }};
        LocalEnvironment::Collaborators collaborators{
            tokens,
            deviceKey,
            provisioning,
            screen,
            std::make_shared<WebSocketDeviceTransport>(),
            std::make_shared<NetworkAccessTransport>(NetworkAccessTransport::Proxy::None),
            std::move(timing),
            {}};
        environment = runToEnd(LocalEnvironment::create(configuration(), collaborators, {}));
        return *environment;
    }

    // Built, started and online with the server double as its peer.
    LocalEnvironment &online()
    {
        make();
        runToEnd(environment->start({}));
        connectPeer();
        return *environment;
    }

    // Answers the next connection's challenge and readies it.
    void connectPeer()
    {
        peer = server.waitForWebSocket();
        ASSERT_NE(peer, nullptr);
        peer->sendText(uR"({"type":"challenge","nonce":"n-1"})"_s);
        ASSERT_TRUE(peer->waitForMessage());
        peer->sendText(uR"({"type":"ready","device_id":"dev-1"})"_s);
        ASSERT_TRUE(runEventsUntil(
            [this] { return environment->state().link.kind == LinkState::Kind::Online; }));
    }

    // Cuts the link's connection without a close frame and waits until the link knows.
    void dropLink()
    {
        peer->drop();
        ASSERT_TRUE(runEventsUntil(
            [this] { return environment->state().link.kind == LinkState::Kind::Offline; }));
    }

    // Lets the link's first retry happen and readies the new connection.
    void reconnect()
    {
        sleeps.release(firstRetry);
        connectPeer();
    }

    // Shuts the environment down and builds a new one over the same storage, as after a restart.
    void restart()
    {
        runToEnd(environment->shutdown({}));
        environment.reset();
        peer = nullptr;
        online();
    }

    WorkspaceFolder addProject(FolderMode mode, const QString &workspaceID = u"ws-1"_s)
    {
        return runToEnd(environment->addFolder(project, workspaceID, u"project"_s, mode, {}));
    }

    QString decision(const ServerCall &call) const
    {
        const double seconds = double(now->toSecsSinceEpoch());
        JSONValue::Object payload;
        payload.insert(u"iss"_s, u"velmorix"_s);
        payload.insert(u"aud"_s, u"dev-1"_s);
        payload.insert(u"call"_s, call.id);
        payload.insert(u"act"_s, call.action);
        payload.insert(u"ws"_s, call.workspaceID);
        payload.insert(u"args"_s, AccessDecisionVerifier::argumentsDigest(call.args));
        payload.insert(u"exp"_s, seconds + call.decisionFor);
        payload.insert(u"iat"_s, seconds - 1);
        const DecisionSigner &signer = call.forged ? otherSigner : serverSigner;
        const JSONValue header =
            JSONValue::object({{u"alg", u"ES256"}, {u"kid", serverSigner.kid}});
        return signer.token(header, JSONValue(std::move(payload)));
    }

    QString callText(const ServerCall &call) const
    {
        JSONValue::Object message;
        message.insert(u"type"_s, u"call"_s);
        message.insert(u"id"_s, call.id);
        message.insert(u"action"_s, call.action);
        message.insert(u"workspace_id"_s, call.workspaceID);
        message.insert(u"args"_s, call.args);
        message.insert(u"decision"_s, decision(call));
        if (call.chatID)
            message.insert(u"chat_id"_s, *call.chatID);
        if (call.turnID)
            message.insert(u"turn_id"_s, *call.turnID);
        if (call.deadlineIn)
            message.insert(u"deadline"_s, double(now->toSecsSinceEpoch()) + *call.deadlineIn);
        return QString::fromUtf8(JSONValue(std::move(message)).encode());
    }

    void send(const ServerCall &call) { peer->sendText(callText(call)); }

    // The device's first message of `type` (for `callID` when given) not yet taken, waiting for
    // it when none has come; messages of other kinds stay for later.
    std::optional<JSONValue> next(const QString &type, const QString &callID = {})
    {
        while (true) {
            const QList<WebSocketMessage> &received = peer->received();
            for (qsizetype i = 0; i < received.size(); ++i) {
                if (taken.contains({peer, i}))
                    continue;
                const JSONValue value = JSONValue::parseText(received[i].text());
                if (value[u"type"].stringValue() != type)
                    continue;
                if (!callID.isEmpty() && value[u"id"].stringValue() != callID &&
                    value[u"entry"][u"call_id"].stringValue() != callID)
                    continue;
                taken.insert({peer, i});
                return value;
            }
            if (!peer->waitForMessage())
                return std::nullopt;
        }
    }

    // Every message of `type` for `callID` the device has sent on the current connection.
    int count(const QString &type, const QString &callID) const
    {
        int found = 0;
        for (const WebSocketMessage &message : peer->received()) {
            const JSONValue value = JSONValue::parseText(message.text());
            if (value[u"type"].stringValue() == type &&
                (value[u"id"].stringValue() == callID ||
                 value[u"entry"][u"call_id"].stringValue() == callID))
                ++found;
        }
        return found;
    }

    bool waitForPending(std::size_t size)
    {
        return runEventsUntil(
            [this, size] { return environment->state().pendingRequests.size() == size; });
    }

    bool waitForPhase(const QString &callID, RunningAction::Phase::Kind kind)
    {
        return runEventsUntil([this, callID, kind] {
            for (const RunningAction &action : environment->state().runningActions) {
                if (action.id == callID && action.phase.kind == kind)
                    return true;
            }
            return false;
        });
    }

    QString at(const QString &relative) const { return project + u'/' + relative; }
};

// A command that waits until the test creates `name` in the working folder.
inline QString waitingCommand(const QString &name, const QString &then = u"echo done"_s)
{
    return u"while [ ! -e "_s + name + u" ]; do sleep 0.02; done; "_s + then;
}

inline QString argsOf(const JSONValue &arguments)
{
    return QString::fromUtf8(arguments.encode());
}

} // namespace
} // namespace velmorix::local::testing
