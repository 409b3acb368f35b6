#include "chat/library/ChatAgentsService.h"
#include "chat/library/ChatsService.h"
#include "chat/library/ModelsService.h"
#include "chat/library/ProjectsService.h"
#include "chat/library/WorkspacesService.h"
#include "core/account/AccountService.h"
#include "tests/chat/library/ChatLibraryTesting.h"
#include "tests/chat/turn/TurnServiceTesting.h"
#include "tests/support/ServerDouble.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Scope = ChatAgent::Scope;

// Lets every posted resumption run, without waiting for anything new.
void settleEvents()
{
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

// --- load ----------------------------------------------------------------------------------------

class ChatLibraryLoadTest : public LibraryFixture
{};

TEST_F(ChatLibraryLoadTest, FillsEveryPartOfTheCatalogue)
{
    answerLoad(chatsNamed({u"a"_s, u"b"_s}), userNamed(u"Анна"_s, true));
    FeatureAccess access;
    access.organizationID = u"org"_s;
    account->access.answerWith(access);
    FeatureFlags flags;
    flags.enabled.insert(u"agents"_s);
    account->flags.answerWith(flags);
    models->list.answerWith(
        {modelNamed(u"auto"_s), modelNamed(u"img"_s, ChatModelOption::Kind::Image)});
    projects->list.answerWith({ChatProject{.id = u"p1"_s}});
    workspaces->list.answerWith({workspaceNamed(u"w1"_s)});
    agents->lists[Scope::Mine].answerWith({agentNamed(u"m1"_s)});
    agents->lists[Scope::System].answerWith({agentNamed(u"s1"_s)});
    auto library = makeLibrary();
    QSignalSpy loading(library.get(), &ChatLibraryModel::isLoadingChanged);

    runToEnd(library->load());

    EXPECT_EQ(idsOf(library->chats()), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(library->chatList()->rowCount(), 2);
    ASSERT_TRUE(library->user());
    EXPECT_EQ(library->user()->name, u"Анна"_s);
    EXPECT_EQ(library->access(), access);
    EXPECT_EQ(library->flags(), flags);
    EXPECT_EQ(library->models().size(), 2u);
    EXPECT_EQ(library->projects().size(), 1u);
    EXPECT_EQ(library->workspaces().size(), 1u);
    EXPECT_EQ(idsOf(library->agents(Scope::Mine)), QStringList{u"m1"_s});
    EXPECT_TRUE(library->agents(Scope::Shared).empty());
    EXPECT_EQ(idsOf(library->agents(Scope::System)), QStringList{u"s1"_s});
    EXPECT_FALSE(library->notice());
    EXPECT_FALSE(library->isLoading());
    EXPECT_EQ(loading.count(), 2);
}

TEST_F(ChatLibraryLoadTest, AsksAllTenRequestsBeforeAnyAnswer)
{
    auto library = makeLibrary();
    QCoro::Task<> load = library->load();

    // Nothing has answered, yet every request is out: they run side by side.
    EXPECT_EQ(account->user.count(), 1u);
    EXPECT_EQ(account->access.count(), 1u);
    EXPECT_EQ(account->flags.count(), 1u);
    EXPECT_EQ(chats->list.count(), 1u);
    EXPECT_EQ(models->list.count(), 1u);
    EXPECT_EQ(projects->list.count(), 1u);
    EXPECT_EQ(workspaces->list.count(), 1u);
    for (const Scope scope : {Scope::Mine, Scope::Shared, Scope::System}) {
        EXPECT_EQ(agents->lists[scope].count(), 1u);
    }
    EXPECT_TRUE(library->isLoading());

    // Answers in reverse order are held back until the user, first in line, has come.
    for (const Scope scope : {Scope::System, Scope::Shared, Scope::Mine})
        agents->lists[scope].last().succeed({agentNamed(u"x"_s)});
    workspaces->list.last().succeed({});
    projects->list.last().succeed({});
    models->list.last().succeed({});
    chats->list.last().succeed(chatsNamed({u"a"_s}));
    account->flags.last().succeed({});
    account->access.last().succeed({});
    settleEvents();
    EXPECT_TRUE(library->chats().empty());
    EXPECT_TRUE(library->isLoading());

    account->user.last().succeed(userNamed(u"Анна"_s));
    runToEnd(std::move(load));
    EXPECT_EQ(idsOf(library->chats()), QStringList{u"a"_s});
    EXPECT_EQ(idsOf(library->allAgents()), QStringList{u"x"_s});
    EXPECT_FALSE(library->isLoading());
}

TEST_F(ChatLibraryLoadTest, SecondLoadDuringTheFirstReturnsAtOnce)
{
    auto library = makeLibrary();
    QCoro::Task<> first = library->load();

    runToEnd(library->load());

    EXPECT_EQ(chats->list.count(), 1u);
    EXPECT_EQ(account->user.count(), 1u);
    EXPECT_TRUE(library->isLoading());
    library.reset();
}

TEST_F(ChatLibraryLoadTest, OnlyTheChatListFailing)
{
    auto library = loadedLibrary({u"old"_s});
    answerLoad({}, userNamed(u"Новая"_s));
    chats->list.failWith(offline());
    models->list.answerWith({modelNamed(u"gpt"_s)});
    workspaces->list.answerWith({workspaceNamed(u"w"_s)});

    runToEnd(library->load());

    EXPECT_EQ(idsOf(library->chats()), QStringList{u"old"_s});
    EXPECT_EQ(library->user()->name, u"Новая"_s);
    EXPECT_EQ(library->models().front().id, u"gpt"_s);
    EXPECT_EQ(library->workspaces().size(), 1u);
    ASSERT_TRUE(library->notice());
    EXPECT_EQ(library->notice()->kind, ConversationNotice::Kind::ConnectionLost);
    EXPECT_EQ(library->notice()->message, connectionFailureMessage(ConnectionFailure::Offline));
}

TEST_F(ChatLibraryLoadTest, SharedAgentsFailingKeepTheOldSharedList)
{
    answerLoad({});
    agents->lists[Scope::Mine].answerWith({agentNamed(u"m-old"_s)});
    agents->lists[Scope::Shared].answerWith({agentNamed(u"sh-old"_s)});
    auto library = makeLibrary();
    runToEnd(library->load());

    agents->lists[Scope::Mine].answerWith({agentNamed(u"m-new"_s)});
    agents->lists[Scope::Shared].failWith(offline());
    agents->lists[Scope::System].answerWith({agentNamed(u"s-new"_s)});
    runToEnd(library->load());

    EXPECT_EQ(idsOf(library->agents(Scope::Mine)), QStringList{u"m-new"_s});
    EXPECT_EQ(idsOf(library->agents(Scope::Shared)), QStringList{u"sh-old"_s});
    EXPECT_EQ(idsOf(library->agents(Scope::System)), QStringList{u"s-new"_s});
    // Agents, like access, flags, projects and workspaces, fail without a word.
    EXPECT_FALSE(library->notice());
}

TEST_F(ChatLibraryLoadTest, ANewLoadClearsTheNotice)
{
    answerLoad({});
    chats->list.failWith(offline());
    auto library = makeLibrary();
    runToEnd(library->load());
    ASSERT_TRUE(library->notice());

    chats->list.answerWith({});
    runToEnd(library->load());
    EXPECT_FALSE(library->notice());
}

struct FailureCase
{
    const char *name;
    std::exception_ptr user;
    std::exception_ptr chats;
    std::exception_ptr models;
    std::optional<ConversationNotice::Kind> notice;
};

class ChatLibraryFailureTest : public LibraryFixture,
                               public ::testing::WithParamInterface<FailureCase>
{};

TEST_P(ChatLibraryFailureTest, ReportsOneNoticeForTheLoad)
{
    const FailureCase &failure = GetParam();
    answerLoad({});
    account->user.failure = failure.user;
    chats->list.failure = failure.chats;
    models->list.failure = failure.models;
    auto library = makeLibrary();

    runToEnd(library->load());

    EXPECT_EQ(library->notice() ? std::optional(library->notice()->kind) : std::nullopt,
              failure.notice);
    if (failure.notice == ConversationNotice::Kind::SignInRequired) {
        EXPECT_EQ(library->notice()->message, u"Вход истёк. Войдите заново."_s);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ChatLibraryFailureTest,
    ::testing::Values(
        FailureCase{"connectionThenSignedOut", std::make_exception_ptr(offline()),
                    std::make_exception_ptr(AccessTokenError()), nullptr,
                    ConversationNotice::Kind::SignInRequired},
        FailureCase{"signedOutThenConnection", std::make_exception_ptr(AccessTokenError()),
                    std::make_exception_ptr(offline()), nullptr,
                    ConversationNotice::Kind::SignInRequired},
        FailureCase{"signedOutLast", nullptr, std::make_exception_ptr(offline()),
                    std::make_exception_ptr(AccessTokenError()),
                    ConversationNotice::Kind::SignInRequired},
        FailureCase{"firstErrorOtherwise", std::make_exception_ptr(offline()), nullptr,
                    std::make_exception_ptr(APIError::malformedResponse()),
                    ConversationNotice::Kind::ConnectionLost},
        FailureCase{"cancellationSkipped", std::make_exception_ptr(CancellationError()), nullptr,
                    std::make_exception_ptr(offline()), ConversationNotice::Kind::ConnectionLost},
        FailureCase{"onlyCancellations", std::make_exception_ptr(CancellationError()),
                    std::make_exception_ptr(CancellationError()), nullptr, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// --- statuses and the refresher ------------------------------------------------------------------

class ChatLibraryStatusTest : public LibraryFixture
{};

TEST_F(ChatLibraryStatusTest, MergesTheReplyIntoTheListedChats)
{
    auto library = loadedLibrary({u"a"_s, u"b"_s, u"c"_s});
    const ChatStatus oldA = library->chats()[0].status;
    const ChatStatus running = statusOf(ChatRunStatus::Running);
    const ChatStatus done = statusOf(ChatRunStatus::Completed, ChatDisplayStatus::Done);
    chats->statuses.answerWith({{u"a"_s, oldA}, {u"b"_s, running}, {u"gone"_s, done}});
    QSignalSpy changed(library->chatList(), &QAbstractItemModel::dataChanged);

    runToEnd(library->refreshStatuses());

    ASSERT_EQ(chats->statusRequests.size(), 1u);
    EXPECT_EQ(chats->statusRequests[0], (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(library->chats()[0].status, oldA);
    EXPECT_EQ(library->chats()[1].status, running);
    // Absent from the reply: kept.
    EXPECT_EQ(library->chats()[2].status, ChatStatus());
    EXPECT_EQ(idsOf(library->chats()), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
    // Only the row whose status really changed is told.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 1);
    EXPECT_EQ(
        library->chatList()->data(library->chatList()->index(1), ChatListModel::RunStatusRole),
        QVariant(u"running"_s));
}

TEST_F(ChatLibraryStatusTest, AppliesTheReplyToTheListAsItIsWhenItArrives)
{
    auto library = loadedLibrary({u"a"_s, u"b"_s});
    QCoro::Task<> refresh = library->refreshStatuses();
    chats->list.answerWith(chatsNamed({u"b"_s, u"new"_s}));
    runToEnd(library->reloadChats());

    chats->statuses.last().succeed(
        {{u"a"_s, statusOf(ChatRunStatus::Running)}, {u"b"_s, statusOf(ChatRunStatus::Failed)}});
    runToEnd(std::move(refresh));

    EXPECT_EQ(idsOf(library->chats()), (QStringList{u"b"_s, u"new"_s}));
    EXPECT_EQ(library->chats()[0].status.run, ChatRunStatus::Failed);
    EXPECT_EQ(library->chats()[1].status, ChatStatus());
}

TEST_F(ChatLibraryStatusTest, AnEmptyListAsksNothing)
{
    auto library = loadedLibrary({});
    runToEnd(library->refreshStatuses());
    EXPECT_TRUE(chats->statusRequests.empty());
}

TEST_F(ChatLibraryStatusTest, AFailureChangesNothingAndShowsNothing)
{
    auto library = loadedLibrary({u"a"_s});
    chats->statuses.failWith(offline());
    runToEnd(library->refreshStatuses());
    EXPECT_EQ(library->chats()[0].status, ChatStatus());
    EXPECT_FALSE(library->notice());
}

TEST_F(ChatLibraryStatusTest, RefresherAsksOncePerIntervalAfterTheFirstInterval)
{
    auto library = loadedLibrary({u"a"_s});
    chats->statuses.answerWith({{u"a"_s, statusOf(ChatRunStatus::Running)}});

    library->startRefreshing();
    EXPECT_TRUE(library->isRefreshing());
    ASSERT_EQ(sleeper.requested().size(), 1u);
    EXPECT_EQ(sleeper.requested()[0], interval);
    EXPECT_TRUE(chats->statusRequests.empty());

    for (std::size_t round = 1; round <= 3; ++round) {
        sleeper.release();
        ASSERT_TRUE(runEventsUntil([&] { return sleeper.heldCount() == 1; }));
        EXPECT_EQ(chats->statusRequests.size(), round);
        EXPECT_EQ(sleeper.requested().size(), round + 1);
    }
    EXPECT_TRUE(library->chats()[0].status.isRunning());
}

TEST_F(ChatLibraryStatusTest, TwoStartsGiveOneRefresher)
{
    auto library = loadedLibrary({u"a"_s});
    chats->statuses.answerWith({});
    library->startRefreshing();
    library->startRefreshing();
    EXPECT_EQ(sleeper.heldCount(), 1u);

    sleeper.release();
    ASSERT_TRUE(runEventsUntil([&] { return sleeper.heldCount() == 1; }));
    EXPECT_EQ(chats->statusRequests.size(), 1u);
}

TEST_F(ChatLibraryStatusTest, StoppingWakesTheSleepingRefresherAndEndsIt)
{
    auto library = loadedLibrary({u"a"_s});
    library->stopRefreshing(); // nothing to stop
    library->startRefreshing();
    ASSERT_EQ(sleeper.heldCount(), 1u);

    library->stopRefreshing();
    EXPECT_FALSE(library->isRefreshing());
    ASSERT_TRUE(runEventsUntil([&] { return sleeper.heldCount() == 0; }));
    sleeper.release();
    settleEvents();
    EXPECT_TRUE(chats->statusRequests.empty());

    // A later start is a new refresher.
    library->startRefreshing();
    EXPECT_EQ(sleeper.heldCount(), 1u);
}

TEST_F(ChatLibraryStatusTest, DestroyingTheLibraryEndsItsRefresher)
{
    auto library = loadedLibrary({u"a"_s});
    library->startRefreshing();
    ASSERT_EQ(sleeper.heldCount(), 1u);

    library.reset();
    ASSERT_TRUE(runEventsUntil([&] { return sleeper.heldCount() == 0; }));
    sleeper.release();
    settleEvents();
    EXPECT_TRUE(chats->statusRequests.empty());
}

TEST_F(ChatLibraryStatusTest, DestroyingTheLibraryCancelsARefreshUnderWay)
{
    auto library = loadedLibrary({u"a"_s});
    library->startRefreshing();
    sleeper.release();
    ASSERT_TRUE(runEventsUntil([&] { return chats->statuses.count() == 1; }));

    library.reset();
    ASSERT_TRUE(runEventsUntil([&] { return chats->statuses.last().cancelled; }));
}

// --- chat-list edits -----------------------------------------------------------------------------

class ChatLibraryEditTest : public LibraryFixture
{};

TEST_F(ChatLibraryEditTest, RenameShowsTheTrimmedTitleAtOnce)
{
    auto library = loadedLibrary({u"a"_s, u"b"_s});
    QSignalSpy changed(library->chatList(), &QAbstractItemModel::dataChanged);

    QCoro::Task<> rename = library->renameChat(u"b"_s, u"  Отчёт\n"_s);

    EXPECT_EQ(titlesOf(library->chats())[1], u"Отчёт"_s);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);
    ASSERT_EQ(chats->renames.size(), 1u);
    EXPECT_EQ(chats->renames[0], std::pair(u"b"_s, u"Отчёт"_s));

    chats->rename.last().succeed({});
    runToEnd(std::move(rename));
    EXPECT_EQ(titlesOf(library->chats())[1], u"Отчёт"_s);
    EXPECT_FALSE(library->notice());
}

TEST_F(ChatLibraryEditTest, RenameThatChangesNothingSendsNothing)
{
    auto library = loadedLibrary({u"a"_s});
    const struct
    {
        QString id;
        QString title;
    } cases[] = {
        {u"a"_s, u" \n\t "_s},
        {u"a"_s, u"  Чат a \n"_s},
        {u"missing"_s, u"Новое"_s},
    };
    for (const auto &rename : cases) {
        SCOPED_TRACE(rename.title.toStdString());
        runToEnd(library->renameChat(rename.id, rename.title));
    }
    EXPECT_TRUE(chats->renames.empty());
    EXPECT_EQ(titlesOf(library->chats()), QStringList{u"Чат a"_s});
}

TEST_F(ChatLibraryEditTest, FailedRenameRestoresTheTitleOnlyWhileListed)
{
    auto library = loadedLibrary({u"a"_s, u"b"_s});
    chats->rename.failWith(offline());
    runToEnd(library->renameChat(u"a"_s, u"Новое"_s));
    EXPECT_EQ(titlesOf(library->chats())[0], u"Чат a"_s);
    ASSERT_TRUE(library->notice());

    library->dismissNotice();
    chats->rename = {};
    QCoro::Task<> rename = library->renameChat(u"b"_s, u"Другое"_s);
    chats->list.answerWith(chatsNamed({u"a"_s}));
    runToEnd(library->reloadChats());
    chats->rename.last().failWith(offline());
    runToEnd(std::move(rename));
    EXPECT_EQ(idsOf(library->chats()), QStringList{u"a"_s});
    EXPECT_TRUE(library->notice());
}

TEST_F(ChatLibraryEditTest, EarlierRenameFailingAfterALaterOneSucceededKeepsTheLaterTitle)
{
    auto library = loadedLibrary({u"a"_s});
    QCoro::Task<> first = library->renameChat(u"a"_s, u"Первое"_s);
    QCoro::Task<> second = library->renameChat(u"a"_s, u"Второе"_s);

    chats->rename.at(1).succeed({});
    runToEnd(std::move(second));
    chats->rename.at(0).failWith(offline());
    runToEnd(std::move(first));

    EXPECT_EQ(titlesOf(library->chats()), QStringList{u"Второе"_s});
    EXPECT_TRUE(library->notice());
}

TEST_F(ChatLibraryEditTest, LatestRenameFailingRestoresWhatTheServerIsKnownToHold)
{
    auto library = loadedLibrary({u"a"_s});

    // The first rename is saved, the second fails: the saved one comes back, not the original.
    chats->rename.answerWith({});
    runToEnd(library->renameChat(u"a"_s, u"Первое"_s));
    chats->rename.failWith(offline());
    runToEnd(library->renameChat(u"a"_s, u"Второе"_s));
    EXPECT_EQ(titlesOf(library->chats()), QStringList{u"Первое"_s});

    // Both under way, the later fails first: neither unconfirmed title is shown; once the earlier
    // one is saved, its title is what the server holds.
    chats->rename = {};
    QCoro::Task<> third = library->renameChat(u"a"_s, u"Третье"_s);
    QCoro::Task<> fourth = library->renameChat(u"a"_s, u"Четвёртое"_s);
    chats->rename.at(1).failWith(offline());
    runToEnd(std::move(fourth));
    EXPECT_EQ(titlesOf(library->chats()), QStringList{u"Первое"_s});
    chats->rename.at(0).succeed({});
    runToEnd(std::move(third));
    EXPECT_EQ(titlesOf(library->chats()), QStringList{u"Третье"_s});
}

TEST_F(ChatLibraryEditTest, DeleteRemovesAtOnceAndStaysRemovedWhenSaved)
{
    auto library = loadedLibrary({u"a"_s, u"b"_s, u"c"_s});
    QSignalSpy removed(library->chatList(), &QAbstractItemModel::rowsRemoved);
    QCoro::Task<> deletion = library->deleteChat(u"b"_s);
    EXPECT_EQ(idsOf(library->chats()), (QStringList{u"a"_s, u"c"_s}));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);

    chats->remove.last().succeed({});
    runToEnd(std::move(deletion));
    EXPECT_EQ(idsOf(library->chats()), (QStringList{u"a"_s, u"c"_s}));
    EXPECT_FALSE(library->notice());

    runToEnd(library->deleteChat(u"missing"_s));
    EXPECT_EQ(chats->removed, QStringList{u"b"_s});
}

TEST_F(ChatLibraryEditTest, FailedDeleteComesBackWhereItWasOrAtTheEnd)
{
    const struct
    {
        const char *name;
        std::optional<QStringList> reloaded;
        QStringList expected;
    } cases[] = {
        {"unchanged", std::nullopt, {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}},
        {"shrunk", QStringList{u"a"_s, u"b"_s}, {u"a"_s, u"b"_s, u"c"_s}},
        {"brought back", QStringList{u"c"_s, u"a"_s}, {u"c"_s, u"a"_s}},
    };
    for (const auto &deletion : cases) {
        SCOPED_TRACE(deletion.name);
        chats->remove = {};
        auto library = loadedLibrary({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s});
        QCoro::Task<> task = library->deleteChat(u"c"_s);
        if (deletion.reloaded) {
            chats->list.answerWith(chatsNamed(*deletion.reloaded));
            runToEnd(library->reloadChats());
        }
        QSignalSpy inserted(library->chatList(), &QAbstractItemModel::rowsInserted);
        chats->remove.last().failWith(offline());
        runToEnd(std::move(task));
        EXPECT_EQ(idsOf(library->chats()), deletion.expected);
        const bool broughtBack = deletion.reloaded && deletion.reloaded->contains(u"c"_s);
        EXPECT_EQ(inserted.count(), broughtBack ? 0 : 1);
        EXPECT_TRUE(library->notice());
    }
}

TEST_F(ChatLibraryEditTest, FailedPinToggleChangesNothingButTheNotice)
{
    auto library = loadedLibrary({u"a"_s, u"b"_s});
    chats->pin.failWith(offline());
    runToEnd(library->togglePin(u"b"_s));
    EXPECT_FALSE(library->chats()[1].isPinned);
    EXPECT_EQ(chats->list.count(), 0u);
    EXPECT_TRUE(library->notice());
}

TEST_F(ChatLibraryEditTest, PinToggleTakesTheServersStateThenItsOrder)
{
    auto library = loadedLibrary({u"a"_s, u"b"_s});
    QCoro::Task<> toggle = library->togglePin(u"b"_s);
    chats->pin.last().succeed(true);
    ASSERT_TRUE(runEventsUntil([&] { return chats->list.count() == 1; }));
    EXPECT_TRUE(library->chats()[1].isPinned);

    ChatInfo pinned = chatNamed(u"b"_s);
    pinned.isPinned = true;
    chats->list.last().succeed({pinned, chatNamed(u"a"_s)});
    runToEnd(std::move(toggle));
    EXPECT_EQ(idsOf(library->chats()), (QStringList{u"b"_s, u"a"_s}));
    EXPECT_FALSE(library->notice());
}

TEST_F(ChatLibraryEditTest, MarkViewedSetsTheStatusAndFailsSilently)
{
    auto library = loadedLibrary({u"a"_s});
    const ChatStatus viewed = statusOf(ChatRunStatus::Completed, ChatDisplayStatus::Viewed);
    chats->viewed.answerWith(viewed);
    runToEnd(library->markViewed(u"a"_s));
    EXPECT_EQ(library->chats()[0].status, viewed);

    chats->viewed.failWith(offline());
    runToEnd(library->markViewed(u"a"_s));
    EXPECT_EQ(library->chats()[0].status, viewed);
    EXPECT_FALSE(library->notice());
}

TEST_F(ChatLibraryEditTest, AReloadFailureKeepsTheListAndShowsTheNotice)
{
    auto library = loadedLibrary({u"a"_s});
    chats->list.failWith(AccessTokenError());
    runToEnd(library->reloadChats());
    EXPECT_EQ(idsOf(library->chats()), QStringList{u"a"_s});
    ASSERT_TRUE(library->notice());
    EXPECT_EQ(library->notice()->kind, ConversationNotice::Kind::SignInRequired);
}

TEST_F(ChatLibraryEditTest, DestroyingTheLibraryCancelsItsEdits)
{
    auto library = loadedLibrary({u"a"_s});
    QCoro::Task<> rename = library->renameChat(u"a"_s, u"Новое"_s);
    library.reset();
    ASSERT_TRUE(runEventsUntil([&] { return chats->rename.last().cancelled; }));
    EXPECT_NO_THROW(runToEnd(std::move(rename)));
}

// --- agents, new chats, containers, workspaces ---------------------------------------------------

class ChatLibraryCatalogueTest : public LibraryFixture
{};

TEST_F(ChatLibraryCatalogueTest, AllAgentsListsEachAgentOnceInItsEarliestScope)
{
    answerLoad({});
    agents->lists[Scope::Mine].answerWith({agentNamed(u"a"_s), agentNamed(u"b"_s, u"mine"_s)});
    agents->lists[Scope::Shared].answerWith({agentNamed(u"c"_s), agentNamed(u"a"_s)});
    agents->lists[Scope::System].answerWith(
        {agentNamed(u"b"_s, u"system"_s), agentNamed(u"d"_s), agentNamed(u"c"_s)});
    auto library = makeLibrary();
    runToEnd(library->load());

    const std::vector<ChatAgent> all = library->allAgents();
    EXPECT_EQ(idsOf(all), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    EXPECT_EQ(all[1].name, u"mine"_s);
}

TEST_F(ChatLibraryCatalogueTest, StartAgentChatAsksForANewChatAndLeavesTheList)
{
    auto library = loadedLibrary({u"a"_s});
    agents->started.answerWith(chatNamed(u"new"_s, u"Новый чат"_s));
    const ChatInfo chat = runToEnd(library->startAgentChat(u"agent-1"_s));
    EXPECT_EQ(chat.id, u"new"_s);
    ASSERT_EQ(agents->startRequests.size(), 1u);
    EXPECT_EQ(agents->startRequests[0], std::pair(u"agent-1"_s, u"Новый чат"_s));
    EXPECT_EQ(idsOf(library->chats()), QStringList{u"a"_s});

    agents->started.failWith(offline());
    EXPECT_THROW(runToEnd(library->startAgentChat(u"agent-1"_s)), APIError);
    EXPECT_FALSE(library->notice());
}

TEST_F(ChatLibraryCatalogueTest, ContainerChatsAreTheFirstPageStoredNowhere)
{
    auto library = loadedLibrary({u"a"_s});
    projects->chats.answerWith(chatsNamed({u"p"_s}));
    agents->chats.answerWith(chatsNamed({u"g"_s}));
    workspaces->chats.answerWith(chatsNamed({u"w"_s}));

    EXPECT_EQ(idsOf(runToEnd(library->projectChats(u"p1"_s))), QStringList{u"p"_s});
    EXPECT_EQ(idsOf(runToEnd(library->agentChats(u"g1"_s))), QStringList{u"g"_s});
    EXPECT_EQ(idsOf(runToEnd(library->workspaceChats(u"w1"_s))), QStringList{u"w"_s});
    EXPECT_EQ(projects->chatRequests.front(), std::pair(u"p1"_s, 1));
    EXPECT_EQ(agents->chatRequests.front(), std::pair(u"g1"_s, 1));
    EXPECT_EQ(workspaces->chatRequests.front(), std::pair(u"w1"_s, 1));
    EXPECT_EQ(idsOf(library->chats()), QStringList{u"a"_s});

    projects->chats.failWith(offline());
    EXPECT_THROW(runToEnd(library->projectChats(u"p1"_s)), APIError);
}

TEST_F(ChatLibraryCatalogueTest, CreatedWorkspaceReplacesOneWithItsIdAndComesFirst)
{
    answerLoad({});
    workspaces->list.answerWith(
        {workspaceNamed(u"w1"_s), workspaceNamed(u"w2"_s, u"старое"_s), workspaceNamed(u"w3"_s)});
    auto library = makeLibrary();
    runToEnd(library->load());

    workspaces->created.answerWith(workspaceNamed(u"w2"_s, u"новое"_s));
    const CodeWorkspace created = runToEnd(library->createWorkspace(u"новое"_s, u"r1"_s));
    EXPECT_EQ(created.name, u"новое"_s);
    EXPECT_EQ(workspaces->createRequests.front(),
              std::pair(u"новое"_s, std::optional<QString>(u"r1"_s)));
    ASSERT_EQ(library->workspaces().size(), 3u);
    EXPECT_EQ(library->workspaces()[0], created);
    EXPECT_EQ(library->workspaces()[1].id, u"w1"_s);
    EXPECT_EQ(library->workspaces()[2].id, u"w3"_s);

    workspaces->created.failWith(offline());
    EXPECT_THROW(runToEnd(library->createWorkspace(u"ещё"_s, std::nullopt)), APIError);
    EXPECT_EQ(library->workspaces().size(), 3u);
}

TEST_F(ChatLibraryCatalogueTest, DeletedWorkspaceGoesOnlyWhenTheServerAgrees)
{
    answerLoad({});
    workspaces->list.answerWith({workspaceNamed(u"w1"_s), workspaceNamed(u"w2"_s)});
    auto library = makeLibrary();
    runToEnd(library->load());

    workspaces->removal.failWith(offline());
    EXPECT_THROW(runToEnd(library->deleteWorkspace(u"w1"_s)), APIError);
    EXPECT_EQ(library->workspaces().size(), 2u);

    workspaces->removal.answerWith({});
    runToEnd(library->deleteWorkspace(u"w1"_s));
    ASSERT_EQ(library->workspaces().size(), 1u);
    EXPECT_EQ(library->workspaces()[0].id, u"w2"_s);
}

TEST_F(ChatLibraryCatalogueTest, NewChatIDIsALowerCaseVersionFourUUID)
{
    static const QRegularExpression form(
        u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
    const QString first = ChatLibraryModel::newChatID();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, ChatLibraryModel::newChatID());
}

TEST(ChatLibraryLiveServicesTest, BuildsTheLiveServicesOverOneClient)
{
    ServerDouble server;
    const APIClient client = clientOf(server);
    const ChatLibraryModel::Services services = ChatLibraryModel::Services::live(client);

    EXPECT_TRUE(std::dynamic_pointer_cast<ChatsService>(services.chats));
    EXPECT_TRUE(std::dynamic_pointer_cast<ProjectsService>(services.projects));
    EXPECT_TRUE(std::dynamic_pointer_cast<AgentsService>(services.agents));
    EXPECT_TRUE(std::dynamic_pointer_cast<ModelsService>(services.models));
    EXPECT_TRUE(std::dynamic_pointer_cast<WorkspacesService>(services.workspaces));
    EXPECT_TRUE(std::dynamic_pointer_cast<AccountService>(services.account));

    // Each reaches the same server: a load asks it ten times.
    ChatLibraryModel library(services, std::make_shared<MemoryModelPreference>(),
                             std::chrono::minutes(1), FakeSleeper().sleeper());
    runToEnd(library.load());
    EXPECT_EQ(server.requests().size(), 10);
}

} // namespace
} // namespace velmorix::chat
