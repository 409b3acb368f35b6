#include "chat/conversation/ConversationModel.h"
#include "chat/library/ChatLibraryModel.h"
#include "tests/ui/appmodel/AppModelTesting.h"
#include "ui/conversation/ConversationPresenter.h"
#include "ui/shell/SectionRegistry.h"
#include "ui/shell/SidebarModel.h"
#include "ui/voice/ComposerVoice.h"
#include "ui/voice/VoiceAudioEngine.h"

#include <QtTest/QSignalSpy>

namespace velmorix::ui {
namespace {

const QString turnPath = u"/api/chat/agent"_s;
const QString statusesPath = u"/api/v1/chats/statuses"_s;
const QString newChatPath = u"/api/v1/chats/new"_s;

SseEvent turnEvent(const QByteArray &json)
{
    return SseEvent{.data = json};
}

// A signed-in session at a server with three chats, each with a short history, whose turns the
// test scripts.
class AppModelChatTest : public AppModelFixture
{
protected:
    AppModelChatTest()
    {
        script.server.on("GET", u"/api/v1/chats/list")
            .reply(ScriptedReply::json(200, R"([{"id":"chat-1","title":"Первый"},)"
                                            R"({"id":"chat-2","title":"Второй"},)"
                                            R"({"id":"chat-3","title":"Третий"}])"));
        for (const QString &id : {u"chat-1"_s, u"chat-2"_s, u"chat-3"_s}) {
            script.server.on("GET", QString(u"/api/v1/chats/" + id))
                .reply(ScriptedReply::json(
                    200, R"({"id":")" + id.toUtf8() +
                             R"(","title":"Чат","chat":{"messages":[)"
                             R"({"id":"u1","role":"user","content":"Вопрос"},)"
                             R"({"id":"a1","role":"assistant","content":"Ответ"}],)"
                             R"("has_more":false}})"));
        }
        script.server.on("GET", statusesPath).reply(ScriptedReply::json(200, R"({"statuses":{}})"));
        storeSession(script);
        makeModel(script).start();
        EXPECT_TRUE(runUntilMainLoaded());
    }

    const QList<RecordedRequest> requestsTo(const QString &path) const
    {
        return script.server.requestsTo(path);
    }

    chat::ConversationModel *conversation() const { return model->conversation(); }

    // A turn whose stream stays open until the test ends it.
    void holdTurns()
    {
        script.server.on("POST", turnPath)
            .reply(ScriptedReply::eventStream({turnEvent(R"({"type":"start","messageId":"m1"})")})
                       .keptOpen());
    }

    bool runUntilIdle()
    {
        return runEventsUntil([this] {
            return conversation() && !conversation()->isTurnActive() &&
                   !model->isLoadingConversation();
        });
    }

    ServerScript script;
};

TEST_F(AppModelChatTest, SidebarListsTheLibrarysChats)
{
    QStringList ids;
    for (const ChatSummary &chat : model->sidebar()->chats())
        ids.append(chat.id);
    EXPECT_EQ(ids, (QStringList{u"chat-1"_s, u"chat-2"_s, u"chat-3"_s}));
}

TEST_F(AppModelChatTest, OpeningAChatLoadsOnePageAndOneStatusAndReopeningKeepsIt)
{
    const qsizetype statusesBefore = requestsTo(statusesPath).size();
    model->setSelection(u"chat"_s, u"chat-2"_s);
    ASSERT_TRUE(conversation());
    EXPECT_EQ(conversation()->chatID(), u"chat-2"_s);
    ASSERT_TRUE(model->presenter());
    ASSERT_TRUE(runEventsUntil([this, statusesBefore] {
        return conversation()->messages().size() == 2 &&
               requestsTo(statusesPath).size() == statusesBefore + 1;
    }));
    EXPECT_EQ(requestsTo(u"/api/v1/chats/chat-2"_s).size(), 1);
    EXPECT_EQ(requestsTo(statusesPath).constLast().queryValue(u"ids"),
              std::optional<QString>(u"chat-2"_s));
    EXPECT_FALSE(model->isLoadingConversation());

    chat::ConversationModel *opened = conversation();
    model->openChat(u"chat-2"_s);
    runSomeTurns();
    EXPECT_EQ(conversation(), opened);
    EXPECT_EQ(requestsTo(u"/api/v1/chats/chat-2"_s).size(), 1);
}

TEST_F(AppModelChatTest, SendPostsOneTurnSelectsTheNewChatAndStopCancelsIt)
{
    holdTurns();
    model->setDraft(u"  Привет  "_s);
    model->send();
    EXPECT_TRUE(model->draft().isEmpty());
    const QString chatID = conversation()->chatID();
    ASSERT_TRUE(runEventsUntil([this, chatID] {
        return model->selectionKind() == u"chat" && model->selectionID() == chatID;
    }));
    ASSERT_EQ(requestsTo(turnPath).size(), 1);
    EXPECT_TRUE(model->isConversationRunning());

    const QString cancelPath = turnPath + u'/' + chatID + u"/cancel"_s;
    script.server.on("POST", cancelPath).reply(ScriptedReply::json(200, R"({"status":true})"));
    model->stopAll();
    ASSERT_TRUE(runEventsUntil([&] { return requestsTo(cancelPath).size() == 1; }));
    runSomeTurns();
    EXPECT_EQ(requestsTo(cancelPath).size(), 1);
    EXPECT_EQ(requestsTo(turnPath).size(), 1);
}

TEST_F(AppModelChatTest, BlankDraftSendsNothing)
{
    holdTurns();
    model->setDraft(u" \n\t "_s);
    model->send();
    runSomeTurns();
    EXPECT_TRUE(requestsTo(turnPath).isEmpty());
    EXPECT_EQ(model->draft(), u" \n\t "_s);
}

TEST_F(AppModelChatTest, BusyChatGivesTheTextBackToTheComposer)
{
    script.server.on("POST", turnPath)
        .reply(
            ScriptedReply::json(409, R"({"detail":{"code":"chat_busy","message":"Чат занят"}})"));
    model->setDraft(u"Мой вопрос"_s);
    model->send();
    EXPECT_TRUE(model->draft().isEmpty());
    ASSERT_TRUE(runEventsUntil([this] { return model->draft() == u"Мой вопрос"_s; }));
    EXPECT_EQ(model->conversationNotice(), u"Чат занят"_s);
    runSomeTurns();
    EXPECT_EQ(model->draft(), u"Мой вопрос"_s);
}

TEST_F(AppModelChatTest, TwoQuickSendsToAPendingAgentMakeOneChat)
{
    script.server.on("POST", newChatPath)
        .reply(ScriptedReply::json(200, R"({"id":"chat-9","title":"Новый чат"})"));
    holdTurns();
    model->newAgentChat(u"agent-1"_s);
    EXPECT_EQ(conversation(), nullptr);
    EXPECT_EQ(model->chatTitle(), u"Новый чат"_s);
    EXPECT_TRUE(model->promptSuggestions().empty());

    model->setDraft(u"Первое"_s);
    model->send();
    model->setDraft(u"Второе"_s);
    model->send();
    ASSERT_TRUE(runEventsUntil([this] { return requestsTo(turnPath).size() >= 1; }));
    runSomeTurns();

    EXPECT_EQ(requestsTo(newChatPath).size(), 1);
    ASSERT_TRUE(conversation());
    EXPECT_EQ(conversation()->chatID(), u"chat-9"_s);
    EXPECT_FALSE(model->pendingAgentID());
    // The second text went as a turn or came back; it was not lost.
    EXPECT_TRUE(requestsTo(turnPath).size() == 2 || model->draft() == u"Второе"_s);
}

TEST_F(AppModelChatTest, FailedAgentChatKeepsItPendingAndGivesTheTextBack)
{
    script.server.on("POST", newChatPath).reply(ScriptedReply::status(500));
    model->newAgentChat(u"agent-1"_s);
    model->setDraft(u"Здравствуйте"_s);
    model->send();
    ASSERT_TRUE(runEventsUntil([this] { return model->draft() == u"Здравствуйте"_s; }));
    EXPECT_FALSE(model->alert().isEmpty());
    EXPECT_EQ(model->pendingAgentID(), std::optional<QString>(u"agent-1"_s));
    EXPECT_EQ(conversation(), nullptr);
    EXPECT_TRUE(requestsTo(turnPath).isEmpty());
}

TEST_F(AppModelChatTest, DeletingTheOpenChatStartsANewOneOnceConfirmed)
{
    script.server.on("DELETE", u"/api/v1/chats/chat-2").reply(ScriptedReply::json(200, "{}"));
    model->setSelection(u"chat"_s, u"chat-2"_s);
    ASSERT_TRUE(runUntilIdle());
    model->deleteChat(u"chat-2"_s);
    ASSERT_TRUE(runEventsUntil([this] { return conversation()->chatID() != u"chat-2"_s; }));
    EXPECT_TRUE(model->selectionKind().isEmpty());
    EXPECT_TRUE(conversation()->messages().empty());
}

TEST_F(AppModelChatTest, ARefusedDeletionKeepsTheOpenChat)
{
    script.server.on("DELETE", u"/api/v1/chats/chat-2").reply(ScriptedReply::json(500, "{}"));
    model->setSelection(u"chat"_s, u"chat-2"_s);
    ASSERT_TRUE(runUntilIdle());
    chat::ConversationModel *opened = conversation();
    model->deleteChat(u"chat-2"_s);
    // The library puts the row back and says why.
    ASSERT_TRUE(runEventsUntil([this] {
        return model->library()->notice().has_value() &&
               model->library()->chatList()->indexOf(u"chat-2"_s) >= 0;
    }));
    runSomeTurns();
    EXPECT_EQ(conversation(), opened);
    EXPECT_EQ(model->selectionID(), u"chat-2"_s);
}

class AppModelSectionsTest : public AppModelFixture
{};

TEST_F(AppModelSectionsTest, TheRailOffersLandedSectionsOnlyOnceSignedIn)
{
    ServerScript script;
    storeSession(script);
    AppModel &appModel = makeModel(script);
    appModel.sections()->registerSection(u"projects"_s, QUrl(u"qrc:/p.qml"_s), {});
    EXPECT_TRUE(appModel.sections()->availableSections().empty());

    appModel.start();
    ASSERT_TRUE(runUntilMainLoaded());
    // No feature decisions: every enabled section may show, of which one has landed.
    QStringList ids;
    for (const AppSection &section : appModel.sections()->availableSections())
        ids.append(section.id);
    EXPECT_EQ(ids, QStringList{u"projects"_s});
}

TEST(AppModelNoticeTest, FirstSourceThatSpeaksWins)
{
    using Sources = AppModel::NoticeSources;
    struct Case
    {
        const char *name;
        Sources sources;
        QString notice;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"the conversation's notice hides the upload",
         {.conversationNotice = u"Чат занят"_s, .isUploading = true, .libraryNotice = u"Сеть"_s},
         u"Чат занят"_s},
        {"reconnecting over the upload",
         {.phaseStatus = u"Связь прервалась. Подключаемся снова: попытка 2 из 5."_s,
          .isUploading = true},
         u"Связь прервалась. Подключаемся снова: попытка 2 из 5."_s},
        {"upload over the library",
         {.isUploading = true, .libraryNotice = u"Сеть"_s},
         u"Загружаем файл…"_s},
        {"requests over the pause",
         {.hasPermissionRequests = true, .isPaused = true},
         u"Агент ждёт разрешения — ответ в панели «Ход работы»."_s},
        {"the library last",
         {.libraryNotice = u"Не удалось обновить список."_s},
         u"Не удалось обновить список."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppModel::noticeFor(c.sources), c.notice);
    }
}

// --- voice -----------------------------------------------------------------------------------

TEST_F(AppModelChatTest, VoiceEntryLivesFromTheMainScreenToSignOut)
{
    ASSERT_TRUE(model->voice());
    QSignalSpy changed(model.get(), &AppModel::voiceChanged);
    script.server.on("POST", OAuthClient::revokePath).reply(ScriptedReply::status(200));
    model->signOut();
    ASSERT_TRUE(runUntilScreen(AppModel::Screen::SignIn));
    EXPECT_EQ(model->voice(), nullptr);
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(AppModelChatTest, VoiceModeFollowsTheOpenChat)
{
    // A fresh chat of the person's own may talk.
    EXPECT_TRUE(model->isVoiceModeAvailable());
    EXPECT_TRUE(model->voice()->isVoiceModeAvailable());

    // What the entry says at each of its notices.
    QList<bool> told;
    QObject::connect(model->voice(), &ComposerVoice::availabilityChanged,
                     [&] { told.append(model->voice()->isVoiceModeAvailable()); });
    model->newAgentChat(u"agent-1"_s);
    EXPECT_FALSE(model->voice()->isVoiceModeAvailable());
    EXPECT_EQ(told, QList<bool>{false});

    // Loading is no time to open a conversation; the loaded chat is.
    model->setSelection(u"chat"_s, u"chat-2"_s);
    EXPECT_FALSE(model->isVoiceModeAvailable());
    ASSERT_TRUE(runEventsUntil([this] { return model->isVoiceModeAvailable(); }));
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.constLast());
    // Each notice is a change.
    for (qsizetype i = 1; i < told.size(); ++i)
        EXPECT_NE(told[i], told[i - 1]);
}

TEST_F(AppModelChatTest, VoiceScopeIsTheOpenChatAndEachConversationHasItsOwnEngine)
{
    int engines = 0;
    const std::unique_ptr<ComposerVoice> voice =
        AppModel::makeVoice(model->stack()->api, model.get(), [&engines](bool conversation) {
            ++engines;
            return std::make_shared<VoiceAudioEngine>(conversation
                                                          ? VoiceAudioEngine::Mode::Conversation
                                                          : VoiceAudioEngine::Mode::Dictation);
        });
    EXPECT_EQ(engines, 1);

    model->setSelection(u"chat"_s, u"chat-2"_s);
    ASSERT_TRUE(runEventsUntil([this] { return model->isVoiceModeAvailable(); }));
    voice->toggleDictation();
    EXPECT_EQ(voice->dictationScope(), std::optional<QString>(u"chat-2"_s));
    ASSERT_TRUE(runEventsUntil([&] { return voice->dictationPhase() == u"idle"; }));

    model->setSelection(u"chat"_s, u"chat-3"_s);
    ASSERT_TRUE(runEventsUntil([this] { return model->isVoiceModeAvailable(); }));
    voice->toggleDictation();
    EXPECT_EQ(voice->dictationScope(), std::optional<QString>(u"chat-3"_s));
    ASSERT_TRUE(runEventsUntil([&] { return voice->dictationPhase() == u"idle"; }));

    voice->openConversation();
    ASSERT_TRUE(voice->conversation());
    voice->closeConversation();
    voice->openConversation();
    ASSERT_TRUE(voice->conversation());
    EXPECT_EQ(engines, 3);
    voice->closeConversation();
}

TEST_F(AppModelChatTest, VoiceEntryOutlivingTheAppModelDoesNothing)
{
    const std::unique_ptr<ComposerVoice> voice =
        AppModel::makeVoice(model->stack()->api, model.get());
    ASSERT_TRUE(voice->isVoiceModeAvailable());
    model.reset();
    EXPECT_FALSE(voice->isVoiceModeAvailable());
    voice->openConversation();
    EXPECT_EQ(voice->conversation(), nullptr);
    voice->toggleDictation();
    EXPECT_EQ(voice->dictationScope(), std::optional<QString>(QString()));
    voice->stopAll();
}

} // namespace
} // namespace velmorix::ui
