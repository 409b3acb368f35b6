#include "chat/library/DefaultsModelPreference.h"
#include "tests/chat/library/ChatLibraryTesting.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Kind = ChatModelOption::Kind;

// --- model choice --------------------------------------------------------------------------------

class ChatLibraryModelChoiceTest : public LibraryFixture
{
protected:
    std::unique_ptr<ChatLibraryModel> libraryOffering(std::vector<ChatModelOption> offered)
    {
        answerLoad({});
        models->list.answerWith(std::move(offered));
        auto library = makeLibrary();
        runToEnd(library->load());
        return library;
    }
};

TEST_F(ChatLibraryModelChoiceTest, ModelInEffectFollowsTheRules)
{
    const struct
    {
        const char *name;
        std::vector<ChatModelOption> offered;
        std::optional<QString> preferred;
        std::optional<QString> selected;
    } cases[] = {
        {"nothing offered", {}, u"gpt"_s, std::nullopt},
        {"only media models",
         {modelNamed(u"img"_s, Kind::Image), modelNamed(u"vid"_s, Kind::Video),
          modelNamed(u"edit"_s, Kind::VideoEditing)},
         u"img"_s,
         std::nullopt},
        {"preference wins over auto",
         {modelNamed(u"auto"_s), modelNamed(u"gpt"_s)},
         u"gpt"_s,
         u"gpt"_s},
        {"unlisted preference gives auto",
         {modelNamed(u"gpt"_s), modelNamed(u"auto"_s)},
         u"gone"_s,
         u"auto"_s},
        {"no preference gives auto", {modelNamed(u"gpt"_s), modelNamed(u"auto"_s)}, {}, u"auto"_s},
        {"otherwise the first chat model",
         {modelNamed(u"img"_s, Kind::Image), modelNamed(u"gpt"_s), modelNamed(u"claude"_s)},
         u"gone"_s,
         u"gpt"_s},
        {"a media model is never the chat model",
         {modelNamed(u"img"_s, Kind::Image), modelNamed(u"gpt"_s)},
         u"img"_s,
         u"gpt"_s},
    };
    for (const auto &rule : cases) {
        SCOPED_TRACE(rule.name);
        preference->stored = rule.preferred;
        auto library = libraryOffering(rule.offered);
        EXPECT_EQ(library->preferredModelID(), rule.preferred);
        EXPECT_EQ(library->selectedModelID(), rule.selected);
        EXPECT_EQ(library->sendContext().model, rule.selected.value_or(u"auto"_s));
    }
}

TEST_F(ChatLibraryModelChoiceTest, ChatModelsAreTheChatKindInListOrder)
{
    auto library = libraryOffering({modelNamed(u"b"_s), modelNamed(u"img"_s, Kind::Image),
                                    modelNamed(u"a"_s), modelNamed(u"v"_s, Kind::Video)});
    QStringList ids;
    for (const ChatModelOption &model : library->chatModels())
        ids.append(model.id);
    EXPECT_EQ(ids, (QStringList{u"b"_s, u"a"_s}));
}

TEST_F(ChatLibraryModelChoiceTest, ChoosingRemembersOnlyAListedChatModelThatIsNew)
{
    preference->stored = u"gpt"_s;
    auto library = libraryOffering(
        {modelNamed(u"auto"_s), modelNamed(u"gpt"_s), modelNamed(u"img"_s, Kind::Image)});
    QSignalSpy selected(library.get(), &ChatLibraryModel::selectedModelChanged);

    for (const QString &refused : {u"img"_s, u"unknown"_s, u"gpt"_s})
        library->selectModel(refused);
    EXPECT_TRUE(preference->writes.isEmpty());
    EXPECT_EQ(library->preferredModelID(), u"gpt"_s);
    EXPECT_EQ(selected.count(), 0);

    library->selectModel(u"auto"_s);
    EXPECT_EQ(preference->writes, QStringList{u"auto"_s});
    EXPECT_EQ(library->preferredModelID(), u"auto"_s);
    EXPECT_EQ(library->selectedModelID(), u"auto"_s);
    EXPECT_EQ(selected.count(), 1);
}

TEST_F(ChatLibraryModelChoiceTest, SendContextCarriesTheChatsContainersAndTheChoices)
{
    preference->stored = u"gpt"_s;
    answerLoad({}, userNamed(u"Анна"_s, false, true, true));
    models->list.answerWith({modelNamed(u"gpt"_s)});
    auto library = makeLibrary();
    runToEnd(library->load());

    ChatInfo chat = chatNamed(u"c"_s);
    chat.projectID = u"p"_s;
    chat.agentID = u"g"_s;
    chat.workspaceID = u"w"_s;
    SendContext expected;
    expected.model = u"gpt"_s;
    expected.projectID = u"p"_s;
    expected.agentID = u"g"_s;
    expected.workspaceID = u"w"_s;
    expected.isMaskingEnabled = true;
    EXPECT_EQ(library->sendContext(chat), expected);

    SendContext fresh;
    fresh.model = u"gpt"_s;
    fresh.isMaskingEnabled = true;
    EXPECT_EQ(library->sendContext(), fresh);
}

// --- the remembered model in the settings --------------------------------------------------------

class DefaultsModelPreferenceTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    }
    void TearDown() override
    {
        // Back to the test run's own (already private) configuration folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           qEnvironmentVariable("XDG_CONFIG_HOME"));
    }

    QTemporaryDir folder;
};

TEST_F(DefaultsModelPreferenceTest, RemembersTheModelUnderItsKey)
{
    DefaultsModelPreference store(u"ru.velmorix.test.models"_s);
    EXPECT_EQ(store.lastModel(), std::nullopt);

    store.setLastModel(u"gpt"_s);
    EXPECT_EQ(DefaultsModelPreference(u"ru.velmorix.test.models"_s).lastModel(), u"gpt"_s);
    const QSettings suite(u"Velmorix"_s, u"ru.velmorix.test.models"_s);
    EXPECT_TRUE(suite.fileName().startsWith(folder.path()));
    EXPECT_EQ(suite.value(u"chat.lastModel"_s).toString(), u"gpt"_s);

    // Another suite, and the standard user defaults, hold their own value.
    EXPECT_EQ(DefaultsModelPreference(u"ru.velmorix.test.other"_s).lastModel(), std::nullopt);
    EXPECT_EQ(DefaultsModelPreference().lastModel(), std::nullopt);
    DefaultsModelPreference().setLastModel(u"auto"_s);
    EXPECT_EQ(DefaultsModelPreference().lastModel(), u"auto"_s);
    EXPECT_EQ(QSettings(u"Velmorix"_s, u"ru.velmorix.mac"_s).value(u"chat.lastModel"_s), u"auto"_s);
    EXPECT_EQ(store.lastModel(), u"gpt"_s);
}

TEST_F(DefaultsModelPreferenceTest, AnEmptyValueIsNone)
{
    QSettings(u"Velmorix"_s, u"ru.velmorix.test.empty"_s).setValue(u"chat.lastModel"_s, QString());
    EXPECT_EQ(DefaultsModelPreference(u"ru.velmorix.test.empty"_s).lastModel(), std::nullopt);
}

TEST_F(DefaultsModelPreferenceTest, TheLibraryReadsItOnceAndWritesEachChoice)
{
    auto store = std::make_shared<DefaultsModelPreference>(u"ru.velmorix.test.library"_s);
    store->setLastModel(u"gpt"_s);
    answerLoad({});
    models->list.answerWith(
        {modelNamed(u"auto"_s), modelNamed(u"gpt"_s), modelNamed(u"img"_s, Kind::Image)});
    ChatLibraryModel library(services(), store, std::chrono::minutes(1), FakeSleeper().sleeper());
    EXPECT_EQ(library.preferredModelID(), u"gpt"_s);
    runToEnd(library.load());

    library.selectModel(u"img"_s);
    EXPECT_EQ(store->lastModel(), u"gpt"_s);
    library.selectModel(u"auto"_s);
    EXPECT_EQ(store->lastModel(), u"auto"_s);
}

// --- masking -------------------------------------------------------------------------------------

class ChatLibraryMaskingTest : public LibraryFixture
{};

TEST_F(ChatLibraryMaskingTest, StateFollowsTheUsersFlags)
{
    auto library = makeLibrary();
    EXPECT_FALSE(library->isMaskingEnabled());
    EXPECT_FALSE(library->canDisableMasking());

    const struct
    {
        SessionUser user;
        bool enabled;
    } cases[] = {
        {userNamed(u"on"_s, true, false, false), true},
        {userNamed(u"required"_s, false, true, true), true},
        {userNamed(u"off"_s, false, true, false), false},
    };
    for (const auto &state : cases) {
        SCOPED_TRACE(state.user.name.toStdString());
        auto loaded = loadedLibrary({}, state.user);
        EXPECT_EQ(loaded->isMaskingEnabled(), state.enabled);
        EXPECT_EQ(loaded->canDisableMasking(), state.user.canDisableMasking);
    }
}

TEST_F(ChatLibraryMaskingTest, SavesThatChangeNothingSendNothing)
{
    auto signedOut = makeLibrary();
    runToEnd(signedOut->setMasking(true));

    auto locked = loadedLibrary({}, userNamed(u"locked"_s, true, false));
    runToEnd(locked->setMasking(false));
    EXPECT_TRUE(locked->user()->chatMaskingEnabled);

    auto same = loadedLibrary({}, userNamed(u"same"_s, true, true));
    runToEnd(same->setMasking(true));

    EXPECT_TRUE(account->maskingRequests.empty());
    EXPECT_EQ(signedOut->maskingSaves() + locked->maskingSaves() + same->maskingSaves(), 0);
}

TEST_F(ChatLibraryMaskingTest, TheServersFlagsAreAdopted)
{
    auto library = loadedLibrary({}, userNamed(u"Анна"_s, true, true));
    QCoro::Task<> save = library->setMasking(false);
    EXPECT_FALSE(library->user()->chatMaskingEnabled);
    EXPECT_EQ(account->maskingRequests, std::vector<bool>{false});

    account->masking.last().succeed(MaskingSettings{
        .chatMaskingEnabled = false, .maskingRequired = true, .canDisableMasking = false});
    runToEnd(std::move(save));
    EXPECT_FALSE(library->user()->chatMaskingEnabled);
    EXPECT_TRUE(library->user()->maskingRequired);
    EXPECT_FALSE(library->canDisableMasking());
    EXPECT_TRUE(library->isMaskingEnabled());
    EXPECT_FALSE(library->maskingFailure());
}

TEST_F(ChatLibraryMaskingTest, AFailedSaveGoesBackAndSaysSoUntilTheNextSave)
{
    auto library = loadedLibrary({}, userNamed(u"Анна"_s, false, true));
    account->masking.failWith(offline());
    runToEnd(library->setMasking(true));
    EXPECT_FALSE(library->user()->chatMaskingEnabled);
    EXPECT_EQ(library->maskingFailure(), u"Не удалось сохранить маскирование"_s);
    EXPECT_FALSE(library->notice());

    account->masking = {};
    QCoro::Task<> next = library->setMasking(true);
    EXPECT_FALSE(library->maskingFailure());
    account->masking.last().succeed(
        MaskingSettings{.chatMaskingEnabled = true, .canDisableMasking = true});
    runToEnd(std::move(next));
    EXPECT_TRUE(library->user()->chatMaskingEnabled);
}

TEST_F(ChatLibraryMaskingTest, OnlyTheLastSaveStartedCounts)
{
    auto library = loadedLibrary({}, userNamed(u"Анна"_s, true, true));
    QCoro::Task<> off = library->setMasking(false);
    QCoro::Task<> on = library->setMasking(true);
    EXPECT_EQ(library->maskingSaves(), 2);

    // The first reply says "off": it is dropped.
    account->masking.at(0).succeed(MaskingSettings{.canDisableMasking = true});
    runToEnd(std::move(off));
    EXPECT_TRUE(library->user()->chatMaskingEnabled);

    account->masking.at(1).succeed(
        MaskingSettings{.chatMaskingEnabled = true, .canDisableMasking = true});
    runToEnd(std::move(on));
    EXPECT_TRUE(library->user()->chatMaskingEnabled);
    EXPECT_FALSE(library->maskingFailure());
}

TEST_F(ChatLibraryMaskingTest, AnEarlierSaveFailingRollsNothingBack)
{
    auto library = loadedLibrary({}, userNamed(u"Анна"_s, true, true));
    QCoro::Task<> off = library->setMasking(false);
    QCoro::Task<> on = library->setMasking(true);

    account->masking.at(0).failWith(offline());
    runToEnd(std::move(off));
    EXPECT_TRUE(library->user()->chatMaskingEnabled);
    EXPECT_FALSE(library->maskingFailure());

    account->masking.at(1).succeed(
        MaskingSettings{.chatMaskingEnabled = true, .canDisableMasking = true});
    runToEnd(std::move(on));
    EXPECT_FALSE(library->maskingFailure());
}

TEST_F(ChatLibraryMaskingTest, AFailedSaveKeepsANewerUserRecordALoadStored)
{
    auto library = loadedLibrary({}, userNamed(u"Анна"_s, true, true));
    QCoro::Task<> save = library->setMasking(false);

    SessionUser newer = userNamed(u"Анна Петровна"_s, false, true, true);
    newer.email = u"anna@example.ru"_s;
    account->user.answerWith(newer);
    chats->list.answerWith({});
    runToEnd(library->load());
    ASSERT_EQ(library->user()->name, u"Анна Петровна"_s);

    account->masking.last().failWith(offline());
    runToEnd(std::move(save));

    SessionUser expected = newer;
    expected.chatMaskingEnabled = true; // only the flag the save changed goes back
    EXPECT_EQ(library->user(), expected);
    EXPECT_EQ(library->maskingFailure(), u"Не удалось сохранить маскирование"_s);
}

} // namespace
} // namespace velmorix::chat
