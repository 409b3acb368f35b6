#pragma once

#include "chat/conversation/ConversationPhase.h"
#include "chat/turn/ChatMessage.h"
#include "chat/turn/ConversationNotice.h"
#include "chat/wire/AgentQuestion.h"
#include "chat/wire/ChatHistoryPage.h"
#include "chat/wire/MediaPause.h"
#include "core/async/TaskHandle.h"

#include <QCoro/QCoroTask>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velmorix::chat {

class ChatsServicing;
class ConversationMessages;
struct StoredMessage;

// One open chat's history paged from the newest end: the first load, earlier pages by cursor,
// and the reload once a turn has ended. It reads and writes the conversation only through its
// Host. Lives on the main thread.
//
// A load that waited drops its result when the host's generation moved or its phase changed
// meanwhile; an earlier page is dropped when a newer page replaced the front of the list.
class ConversationHistory
{
public:
    static constexpr int pageSize = 15;

    // What the history reads and writes of the conversation it pages.
    struct Host
    {
        ConversationMessages &messages;
        // The raw text of shown messages by id: a page adds its own and drops what left the list.
        QHash<QString, QString> &rawContent;
        // Raised by each new stream and by stop.
        const int &generation;
        const ConversationPhase &phase;
        // A new chat has no history to load until a page or a send made it known.
        const bool &isNew;
        const std::optional<AgentQuestion> &pendingQuestion;
        const std::optional<MediaPause> &pendingMedia;
        std::function<void(ConversationPhase)> setPhase;
        std::function<void(std::optional<ConversationNotice>)> setNotice;
        // A page names the chat: its title, what it fills into the context, and that it exists.
        std::function<void(const ChatInfo &)> adoptChat;
        std::function<void(std::optional<AgentQuestion>)> setPendingQuestion;
        std::function<void(std::optional<MediaPause>)> setPendingMedia;
        // Takes over the chat's running turn, if any, once the first page is shown.
        std::function<QCoro::Task<>(std::stop_token)> attach;
        std::function<void()> hasEarlierMessagesChanged;
        std::function<void()> isLoadingEarlierChanged;
    };

    ConversationHistory(QString chatID, std::shared_ptr<ChatsServicing> chats, Host host);
    ~ConversationHistory();
    ConversationHistory(const ConversationHistory &) = delete;
    ConversationHistory &operator=(const ConversationHistory &) = delete;

    bool hasEarlierMessages() const { return m_hasEarlierMessages; }
    bool isLoadingEarlier() const { return m_isLoadingEarlier; }

    // The newest page, then the running turn, if any. Returns at once.
    void load();
    QCoro::Task<> loadFinished(std::stop_token stop) const { return m_loadTask.finished(stop); }
    // The page before the earliest shown message. Returns at once.
    void loadEarlier();
    // Shows the newest page once a turn ended; with an expected id, only once the server stored
    // that message as finished.
    QCoro::Task<> reloadAfterTurn(std::optional<QString> expectedID, bool isLive,
                                  std::stop_token stop);
    // Remembers the labels of a pause's media models, so that an answer naming one shows it.
    void registerMediaModels(const std::optional<MediaPause> &pause);
    // Cancels the loads; the owner calls it before its own state goes.
    void cancel();

    // The pause of the assistant message before `index` that the user message there answers.
    static std::optional<PauseState> answeredPause(const ConversationMessages &messages,
                                                   qsizetype index);

private:
    QCoro::Task<std::optional<ChatHistoryPage>> fetchLatestPage(std::stop_token stop);
    QCoro::Task<> runLoad(std::stop_token stop);
    QCoro::Task<> runLoadEarlier(std::optional<QString> cursor, std::stop_token stop);
    void applyPage(const ChatHistoryPage &page, bool isLive);
    std::vector<ChatMessage> messagesFromPage(const std::vector<StoredMessage> &stored,
                                              bool isLive);
    void updatePauseReplies();
    std::optional<ChatMessage::PauseReply> pauseReply(qsizetype index) const;
    void restorePending();
    void setHasEarlierMessages(bool value);
    void setIsLoadingEarlier(bool value);

    const QString m_chatID;
    const std::shared_ptr<ChatsServicing> m_chats;
    const Host m_host;
    bool m_hasEarlierMessages = false;
    bool m_isLoadingEarlier = false;
    std::optional<QString> m_earlierCursor;
    // Raised whenever a page replaces the front of the list, so that an earlier page asked for
    // before it is not put in front of messages it does not adjoin.
    int m_frontEpoch = 0;
    QHash<QString, QString> m_mediaModelLabels;

    // Last, so that they are cancelled before anything they use goes.
    TaskHandle m_loadTask;
    TaskHandle m_earlierTask;
};

} // namespace velmorix::chat
