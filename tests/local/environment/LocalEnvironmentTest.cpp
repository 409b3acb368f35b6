#include "local/environment/LocalEnvironment.h"

#include "local/checkpoints/JournalEntry.h"
#include "local/rules/DefaultFolderStore.h"
#include "local/rules/PermissionRule.h"
#include "tests/local/environment/EnvironmentRig.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace velmorix::local {
namespace {

using testing::argsOf;
using testing::EnvironmentRig;
using testing::readFile;
using testing::ServerCall;
using testing::waitingCommand;
using testing::writeFile;
using Phase = RunningAction::Phase::Kind;

QString execArgs(const QString &command)
{
    return argsOf(JSONValue::object({{u"cmd", command}}));
}

QString errorCode(const JSONValue &result)
{
    return result[u"error"][u"code"].stringValue().value_or(QString());
}

TEST(LocalEnvironmentTest, AnAskedCommandWaitsForThePersonAndRunsOnceAllowed)
{
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.online();
    rig.addProject(FolderMode::Ask);
    ASSERT_TRUE(rig.next(u"state"_s));

    rig.send({u"call-1"_s, u"exec"_s, u"ws-1"_s, execArgs(u"echo made > made.txt; echo hi"_s)});
    ASSERT_TRUE(rig.next(u"accepted"_s, u"call-1"_s));
    const std::optional<JSONValue> waiting = rig.next(u"progress"_s, u"call-1"_s);
    ASSERT_TRUE(waiting);
    EXPECT_EQ((*waiting)[u"state"].stringValue(), u"waiting_user"_s);
    EXPECT_EQ((*waiting)[u"request"][u"command"].stringValue(), u"echo made > made.txt; echo hi"_s);
    EXPECT_EQ((*waiting)[u"request"][u"folder"].stringValue(), u"~/project"_s);
    ASSERT_TRUE(rig.waitForPending(1));
    EXPECT_FALSE(QFile::exists(rig.at(u"made.txt"_s)));
    const ApprovalRequest request = environment.state().pendingRequests.front();
    EXPECT_EQ(request.callID, u"call-1"_s);
    EXPECT_TRUE(rig.waitForPhase(u"call-1"_s, Phase::WaitingForApproval));

    EXPECT_TRUE(environment.answerApproval(request.id, ApprovalAnswer::AllowOnce));
    const std::optional<JSONValue> running = rig.next(u"progress"_s, u"call-1"_s);
    ASSERT_TRUE(running);
    EXPECT_EQ((*running)[u"state"].stringValue(), u"running"_s);
    const std::optional<JSONValue> result = rig.next(u"result"_s, u"call-1"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)[u"ok"].boolValue(), true) << result->encode().toStdString();
    EXPECT_EQ((*result)[u"data"][u"exit_code"].intValue(), 0);
    EXPECT_EQ(readFile(rig.at(u"made.txt"_s)), "made\n");
    const std::optional<JSONValue> journal = rig.next(u"journal"_s, u"call-1"_s);
    ASSERT_TRUE(journal);
    EXPECT_EQ((*journal)[u"entry"][u"outcome"].stringValue(), u"ok"_s);
    EXPECT_EQ((*journal)[u"entry"][u"approved_by"].stringValue(), u"user"_s);

    // A second answer finds nothing; the state shows the finished call in the journal only.
    EXPECT_FALSE(environment.answerApproval(request.id, ApprovalAnswer::AllowOnce));
    ASSERT_TRUE(runEventsUntil([&] { return environment.state().runningActions.empty(); }));
    EXPECT_TRUE(environment.state().pendingRequests.empty());
    ASSERT_FALSE(environment.state().recentJournal.empty());
    EXPECT_EQ(environment.state().recentJournal.front().callID, u"call-1"_s);
    EXPECT_EQ(environment.state().recentJournal.front().folder, u"~/project"_s);
}

// What the person's answer, or its absence, makes of a call that asked.
TEST(LocalEnvironmentTest, TheAnswerDecidesTheCall)
{
    struct Row
    {
        const char *name;
        ServerCall call;
        std::optional<ApprovalAnswer> answer;
        QString code;
    };
    const QList<Row> rows{
        {"refused secret read",
         {u"read"_s, u"read_file"_s, u"ws-1"_s, argsOf(JSONValue::object({{u"path", u".env"}}))},
         ApprovalAnswer::Deny,
         u"secret_blocked"_s},
        {"refused write",
         {u"write"_s, u"write_file"_s, u"ws-1"_s,
          argsOf(JSONValue::object({{u"path", u"new.txt"}, {u"content", u"x"}}))},
         ApprovalAnswer::Deny,
         u"denied"_s},
        // Within the deadline's margin, so it is asked, but its request has already expired.
        {"deadline passed",
         {u"late"_s, u"exec"_s, u"ws-1"_s, execArgs(u"touch ran"_s), {}, {}, -10},
         std::nullopt,
         u"approval_timeout"_s},
        {"allowed always",
         {u"always"_s, u"exec"_s, u"ws-1"_s, execArgs(u"touch ran"_s)},
         ApprovalAnswer::AllowAlwaysInFolder,
         QString()},
    };
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.online();
    rig.addProject(FolderMode::Ask);
    ASSERT_TRUE(writeFile(rig.at(u".env"_s), "TOKEN=1\n"));

    for (const Row &row : rows) {
        rig.send(row.call);
        const std::optional<JSONValue> waiting = rig.next(u"progress"_s, row.call.id);
        ASSERT_TRUE(waiting) << row.name;
        EXPECT_EQ((*waiting)[u"state"].stringValue(), u"waiting_user"_s) << row.name;
        if (row.answer) {
            ASSERT_TRUE(rig.waitForPending(1)) << row.name;
            environment.answerApproval(environment.state().pendingRequests.front().id, *row.answer);
        }
        const std::optional<JSONValue> result = rig.next(u"result"_s, row.call.id);
        ASSERT_TRUE(result) << row.name;
        EXPECT_EQ(errorCode(*result), row.code) << row.name;
    }
    EXPECT_FALSE(QFile::exists(rig.at(u"new.txt"_s)));
    // The command now has a rule of its own and runs without asking.
    ASSERT_EQ(environment.rules(u"ws-1"_s).size(), 1u);
    rig.send({u"again"_s, u"exec"_s, u"ws-1"_s, execArgs(u"touch ran"_s)});
    const std::optional<JSONValue> again = rig.next(u"result"_s, u"again"_s);
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)[u"ok"].boolValue(), true);
    EXPECT_EQ(rig.count(u"progress"_s, u"again"_s), 0);
}

TEST(LocalEnvironmentTest, AWaitingRequestIsToldAgainAfterAReconnection)
{
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.online();
    rig.addProject(FolderMode::Ask);
    rig.send({u"call-1"_s, u"exec"_s, u"ws-1"_s, execArgs(u"touch ran"_s), {}, {}, 100});
    const std::optional<JSONValue> waiting = rig.next(u"progress"_s, u"call-1"_s);
    ASSERT_TRUE(waiting);
    // The call's deadline comes before the request's own lifetime ends.
    EXPECT_EQ((*waiting)[u"request"][u"expires_at"].intValue(), rig.now->toSecsSinceEpoch() + 100);

    rig.dropLink();
    rig.reconnect();
    const std::optional<JSONValue> again = rig.next(u"progress"_s, u"call-1"_s);
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)[u"request"], (*waiting)[u"request"]);
    ASSERT_EQ(environment.state().pendingRequests.size(), 1u);
}

TEST(LocalEnvironmentTest, ResultAndJournalOfACallFinishedOfflineArriveAfterTheReconnection)
{
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.online();
    rig.addProject(FolderMode::Full);
    rig.send({u"call-1"_s, u"exec"_s, u"ws-1"_s, execArgs(waitingCommand(u"go"_s))});
    ASSERT_TRUE(rig.next(u"accepted"_s, u"call-1"_s));
    ASSERT_TRUE(rig.waitForPhase(u"call-1"_s, Phase::Running));

    rig.dropLink();
    ASSERT_TRUE(writeFile(rig.at(u"go"_s), {}));
    ASSERT_TRUE(runEventsUntil([&] { return environment.state().runningActions.empty(); }));
    ASSERT_TRUE(runEventsUntil([&] { return !environment.state().recentJournal.empty(); }));

    rig.reconnect();
    const std::optional<JSONValue> result = rig.next(u"result"_s, u"call-1"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)[u"data"][u"stdout"].stringValue().value_or(QString()).trimmed(), u"done"_s);
    ASSERT_TRUE(rig.next(u"journal"_s, u"call-1"_s));
}

TEST(LocalEnvironmentTest, ACallDeliveredAgainIsAnsweredOnceAlsoAfterARestart)
{
    EnvironmentRig rig;
    rig.online();
    rig.addProject(FolderMode::Full);
    const ServerCall call{u"call-1"_s, u"exec"_s, u"ws-1"_s, execArgs(u"echo run >> runs.txt"_s),
                          {},          {},        {},        7200};

    rig.send(call);
    ASSERT_TRUE(rig.next(u"result"_s, u"call-1"_s));
    rig.send(call);
    rig.send({u"call-2"_s, u"usage"_s, u"ws-1"_s});
    ASSERT_TRUE(rig.next(u"result"_s, u"call-2"_s));
    EXPECT_EQ(rig.count(u"accepted"_s, u"call-1"_s), 1);
    EXPECT_EQ(rig.count(u"result"_s, u"call-1"_s), 1);

    // Kept on disk, private, until the decision's expiry and its margin, at least an hour.
    const QDir seen(rig.storage + u"/seen-calls"_s);
    const QStringList files = seen.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(testing::modeOf(seen.filePath(files.front())), 0600);
    const JSONValue stored = JSONValue::parseData(readFile(seen.filePath(files.front())));
    EXPECT_EQ(stored[u"call-1"].intValue(), rig.now->toSecsSinceEpoch() + 7230);
    EXPECT_EQ(stored[u"call-2"].intValue(), rig.now->toSecsSinceEpoch() + 3600);

    rig.restart();
    rig.send(call);
    rig.send({u"call-3"_s, u"usage"_s, u"ws-1"_s});
    ASSERT_TRUE(rig.next(u"result"_s, u"call-3"_s));
    EXPECT_EQ(rig.count(u"accepted"_s, u"call-1"_s), 0);
    EXPECT_EQ(rig.count(u"result"_s, u"call-1"_s), 0);
    EXPECT_EQ(readFile(rig.at(u"runs.txt"_s)), "run\n");

    // Past its time a call is new again (with a decision that is still valid then).
    *rig.now = rig.now->addSecs(3601);
    rig.send({u"call-2"_s, u"usage"_s, u"ws-1"_s});
    ASSERT_TRUE(rig.next(u"result"_s, u"call-2"_s));
    *rig.now = rig.now->addSecs(3630);
    rig.send(call);
    ASSERT_TRUE(rig.next(u"result"_s, u"call-1"_s));
    EXPECT_EQ(readFile(rig.at(u"runs.txt"_s)), "run\nrun\n");
}

TEST(LocalEnvironmentTest, AWriteIsCheckpointedAndRolledBack)
{
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.online();
    rig.addProject(FolderMode::AutoEdit);
    ASSERT_TRUE(writeFile(rig.at(u"notes.txt"_s), "before\n"));

    rig.send({u"call-1"_s, u"write_file"_s, u"ws-1"_s,
              argsOf(JSONValue::object({{u"path", u"notes.txt"}, {u"content", u"after\n"}}))});
    const std::optional<JSONValue> result = rig.next(u"result"_s, u"call-1"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)[u"ok"].boolValue(), true);
    EXPECT_EQ(readFile(rig.at(u"notes.txt"_s)), "after\n");

    const std::vector<CheckpointTurn> turns = runToEnd(environment.checkpoints(u"ws-1"_s, {}));
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_TRUE(runToEnd(environment.checkpoints(u"other"_s, {})).empty());
    const RollbackReport report = runToEnd(environment.rollback(turns.front().id, false, {}));
    EXPECT_TRUE(report.failed.empty());
    EXPECT_EQ(readFile(rig.at(u"notes.txt"_s)), "before\n");
}

TEST(LocalEnvironmentTest, StopEndsTheOtherCallsOfItsWorkspaceOnly)
{
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.online();
    rig.addProject(FolderMode::Full, u"ws-1"_s);
    const QString other = rig.homePath + u"/other"_s;
    QDir().mkpath(other);
    runToEnd(environment.addFolder(other, u"ws-2"_s, {}, FolderMode::Full, {}));

    rig.send({u"long-1"_s, u"exec"_s, u"ws-1"_s, execArgs(waitingCommand(u"never"_s))});
    rig.send({u"long-2"_s, u"exec"_s, u"ws-2"_s, execArgs(waitingCommand(u"go"_s))});
    ASSERT_TRUE(rig.waitForPhase(u"long-1"_s, Phase::Running));
    ASSERT_TRUE(rig.waitForPhase(u"long-2"_s, Phase::Running));
    // Started in the same instant: listed by identifier.
    ASSERT_EQ(environment.state().runningActions.size(), 2u);
    EXPECT_EQ(environment.state().runningActions[0].id, u"long-1"_s);
    EXPECT_EQ(environment.state().runningActions[1].id, u"long-2"_s);
    rig.send({u"stop-1"_s, u"stop"_s, u"ws-1"_s});

    const std::optional<JSONValue> stopped = rig.next(u"result"_s, u"long-1"_s);
    ASSERT_TRUE(stopped);
    EXPECT_EQ(errorCode(*stopped), u"cancelled"_s);
    const std::optional<JSONValue> stop = rig.next(u"result"_s, u"stop-1"_s);
    ASSERT_TRUE(stop);
    EXPECT_EQ((*stop)[u"data"], JSONValue::object({{u"ok", true}}));
    ASSERT_TRUE(runEventsUntil([&] { return environment.state().runningActions.size() == 1; }));
    EXPECT_EQ(environment.state().runningActions.front().id, u"long-2"_s);

    ASSERT_TRUE(writeFile(other + u"/go"_s, {}));
    const std::optional<JSONValue> finished = rig.next(u"result"_s, u"long-2"_s);
    ASSERT_TRUE(finished);
    EXPECT_EQ((*finished)[u"ok"].boolValue(), true);
}

TEST(LocalEnvironmentTest, SwitchingChatCommandsOffStopsTheDefaultFoldersCalls)
{
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.online();
    runToEnd(environment.setMode(FolderMode::Full, QString(), {}));
    rig.send({u"chat-1"_s, u"exec"_s, {}, execArgs(waitingCommand(u"never"_s))});
    ASSERT_TRUE(rig.waitForPhase(u"chat-1"_s, Phase::Running));

    runToEnd(environment.setChatCommands(false, {}));
    const std::optional<JSONValue> result = rig.next(u"result"_s, u"chat-1"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ(errorCode(*result), u"cancelled"_s);
    EXPECT_FALSE(environment.state().allowsChatCommands);
}

TEST(LocalEnvironmentTest, ACancelWhileWaitingWithdrawsTheRequest)
{
    EnvironmentRig rig;
    rig.online();
    rig.addProject(FolderMode::Ask);
    rig.send({u"call-1"_s, u"exec"_s, u"ws-1"_s, execArgs(u"touch ran"_s)});
    ASSERT_TRUE(rig.waitForPending(1));

    rig.peer->sendText(uR"({"type":"cancel","id":"call-1"})"_s);
    const std::optional<JSONValue> result = rig.next(u"result"_s, u"call-1"_s);
    ASSERT_TRUE(result);
    EXPECT_EQ(errorCode(*result), u"cancelled"_s);
    EXPECT_EQ((*result)[u"error"][u"message"].stringValue(),
              u"Вызов отменён, пока ждал разрешения."_s);
    EXPECT_TRUE(rig.waitForPending(0));
    EXPECT_FALSE(QFile::exists(rig.at(u"ran"_s)));
}

// Calls refused before anything runs: the answer (none for a call whose deadline has passed, as
// its result expires with it), the journal, and nothing touched the folder.
TEST(LocalEnvironmentTest, RefusedCallsNeverTouchTheDisk)
{
    struct Row
    {
        const char *name;
        ServerCall call;
        QString code;
        QString detail;
        bool answered = true;
    };
    const QString touch = execArgs(u"touch ran"_s);
    const QList<Row> rows{
        {"forged decision",
         {u"c-forged"_s, u"exec"_s, u"ws-1"_s, touch, {}, {}, {}, 60, true},
         u"decision_invalid"_s,
         u"решение о доступе: signature"_s},
        {"chat commands off",
         {u"c-chat"_s, u"exec"_s, {}, touch},
         u"denied"_s,
         DefaultFolder::chatCommandsOffText},
        {"expired deadline",
         {u"c-late"_s, u"exec"_s, u"ws-1"_s, touch, {}, {}, -31},
         u"cancelled"_s,
         u"Срок вызова истёк до начала выполнения."_s,
         false},
        {"arguments not an object",
         {u"c-args"_s, u"exec"_s, u"ws-1"_s, u"[]"_s},
         u"unsupported"_s,
         u"Аргументы вызова — не объект JSON."_s},
        {"workspace without folder",
         {u"c-unknown"_s, u"exec"_s, u"ws-9"_s, touch},
         u"workspace_unknown"_s,
         u"Для этого рабочего пространства на компьютере нет папки: человек должен выбрать её в "
         u"приложении."_s},
    };
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.online();
    rig.addProject(FolderMode::Full);
    runToEnd(environment.setChatCommands(false, {}));
    EXPECT_FALSE(environment.state().allowsChatCommands);

    for (const Row &row : rows) {
        rig.send(row.call);
        ASSERT_TRUE(runEventsUntil([&] {
            const auto &journal = environment.state().recentJournal;
            return !journal.empty() && journal.front().callID == row.call.id;
        })) << row.name;
        const JournalEntry entry = environment.state().recentJournal.front();
        EXPECT_EQ(entry.errorCode, row.code) << row.name;
        EXPECT_EQ(entry.detail, row.detail) << row.name;
        EXPECT_EQ(entry.outcome, row.code == u"denied"_s ? JournalEntry::Outcome::Denied
                                                         : JournalEntry::Outcome::Failed)
            << row.name;
        if (row.answered) {
            const std::optional<JSONValue> result = rig.next(u"result"_s, row.call.id);
            ASSERT_TRUE(result) << row.name;
            EXPECT_EQ(errorCode(*result), row.code) << row.name;
            EXPECT_TRUE(rig.next(u"journal"_s, row.call.id)) << row.name;
        }
    }
    EXPECT_FALSE(QFile::exists(rig.at(u"ran"_s)));
    EXPECT_FALSE(QFile::exists(rig.homePath + u"/Velmorix/ran"_s));
    // A refused decision is not remembered: delivered again, it is answered again.
    rig.send(rows.front().call);
    ASSERT_TRUE(rig.next(u"result"_s, rows.front().call.id));
}

TEST(LocalEnvironmentTest, ShutdownLeavesNoProcessOfAnyCall)
{
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.online();
    rig.addProject(FolderMode::Full);
    rig.send({u"call-1"_s, u"exec"_s, u"ws-1"_s,
              execArgs(u"echo $$ > shell.pid; (setsid sleep 60 & echo $! > child.pid); "
                       u"sleep 60"_s)});
    ASSERT_TRUE(runEventsUntil([&] {
        return !readFile(rig.at(u"child.pid"_s)).trimmed().isEmpty() &&
               !readFile(rig.at(u"shell.pid"_s)).trimmed().isEmpty();
    }));
    const pid_t shell = readFile(rig.at(u"shell.pid"_s)).trimmed().toInt();
    const pid_t child = readFile(rig.at(u"child.pid"_s)).trimmed().toInt();

    runToEnd(environment.shutdown({}));
    EXPECT_EQ(environment.state().link.kind, LinkState::Kind::Stopped);
    EXPECT_TRUE(environment.state().runningActions.empty());
    for (const pid_t pid : {shell, child}) {
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(::kill(pid, 0) != 0 && errno == ESRCH) << pid;
    }
    // The stopped call's result waits in the outbox for the next connection.
    ASSERT_FALSE(environment.state().recentJournal.empty());
    EXPECT_EQ(environment.state().recentJournal.front().errorCode, u"cancelled"_s);
}

TEST(LocalEnvironmentTest, CapacityAndForgetNeedNoFolder)
{
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.online();
    rig.addProject(FolderMode::Ask);
    runToEnd(environment.addRule(PermissionRule::Effect::Allow,
                                 PermissionRule::Command{{u"make"_s}}, u"ws-1"_s, {}));

    rig.send({u"cap"_s, u"capacity"_s, u"ws-9"_s});
    const std::optional<JSONValue> capacity = rig.next(u"result"_s, u"cap"_s);
    ASSERT_TRUE(capacity);
    EXPECT_EQ((*capacity)[u"data"][u"sandbox"].stringValue(), rig.sandbox->tier());

    const JSONValue forgotten = JSONValue::object({{u"ok", true}, {u"purged", false}});
    rig.send({u"forget-9"_s, u"forget"_s, u"ws-9"_s});
    const std::optional<JSONValue> none = rig.next(u"result"_s, u"forget-9"_s);
    ASSERT_TRUE(none);
    EXPECT_EQ((*none)[u"data"], forgotten);
    rig.send({u"forget-1"_s, u"forget"_s, u"ws-1"_s});
    const std::optional<JSONValue> one = rig.next(u"result"_s, u"forget-1"_s);
    ASSERT_TRUE(one);
    EXPECT_EQ((*one)[u"data"], forgotten);
    EXPECT_TRUE(environment.state().folders.empty());
    EXPECT_TRUE(environment.rules(u"ws-1"_s).empty());
    ASSERT_TRUE(runEventsUntil([&] {
        const auto &journal = environment.state().recentJournal;
        return !journal.empty() && journal.front().callID == u"forget-1"_s;
    }));
    EXPECT_EQ(environment.state().recentJournal.front().folder, u"~/project"_s);
}

TEST(LocalEnvironmentTest, TheStateHoldsOnlyTheNewestJournalEntries)
{
    EnvironmentRig rig;
    rig.journalPreview = 2;
    LocalEnvironment &environment = rig.online();
    rig.addProject(FolderMode::Ask);
    for (const QString &id : {u"u-1"_s, u"u-2"_s, u"u-3"_s}) {
        rig.send({id, u"usage"_s, u"ws-1"_s});
        ASSERT_TRUE(rig.next(u"journal"_s, id));
    }
    ASSERT_TRUE(runEventsUntil([&] {
        const auto &journal = environment.state().recentJournal;
        return !journal.empty() && journal.front().callID == u"u-3"_s;
    }));
    ASSERT_EQ(environment.state().recentJournal.size(), 2u);
    EXPECT_EQ(environment.state().recentJournal[1].callID, u"u-2"_s);
    EXPECT_EQ(runToEnd(environment.recentJournal(10, {})).size(), 3u);
    EXPECT_TRUE(runToEnd(environment.recentJournal(0, {})).empty());

    // A new environment over the same storage starts with the newest of the file.
    rig.restart();
    ASSERT_EQ(rig.environment->state().recentJournal.size(), 2u);
    EXPECT_EQ(rig.environment->state().recentJournal.front().callID, u"u-3"_s);
}

TEST(LocalEnvironmentTest, TheDeviceReportsItsActivityAndOffersTheScreenBetweenCalls)
{
    EnvironmentRig rig;
    LocalEnvironment &environment = rig.online();
    rig.addProject(FolderMode::Full);
    const auto nextState = [&rig] {
        const std::optional<JSONValue> message = rig.next(u"state"_s);
        return message ? (*message)[u"state"].stringValue().value_or(QString()) : QString();
    };
    EXPECT_EQ(nextState(), u"online"_s);
    environment.setScreenLocked(true);
    EXPECT_EQ(nextState(), u"locked"_s);
    environment.setScreenLocked(true);
    environment.setScreenLocked(false);
    EXPECT_EQ(nextState(), u"online"_s);

    rig.send({u"call-1"_s, u"exec"_s, u"ws-1"_s, execArgs(waitingCommand(u"go"_s))});
    EXPECT_EQ(nextState(), u"busy"_s);
    environment.setScreenAvailable(true);
    ASSERT_TRUE(rig.waitForPhase(u"call-1"_s, Phase::Running));
    EXPECT_TRUE(rig.peer->isConnected());

    // The new capability goes out once the call has ended: the link connects again with it.
    ASSERT_TRUE(writeFile(rig.at(u"go"_s), {}));
    rig.connectPeer();
    const JSONValue hello = JSONValue::parseText(rig.peer->received().front().text());
    EXPECT_EQ(hello[u"capabilities"].stringArray(),
              (QStringList{u"files"_s, u"commands"_s, u"screen"_s}));
    EXPECT_EQ(nextState(), u"online"_s);
}

} // namespace
} // namespace velmorix::local
