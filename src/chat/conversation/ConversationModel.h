#pragma once

#include "chat/conversation/ConversationDraft.h"
#include "chat/conversation/ConversationHistory.h"
#include "chat/conversation/ConversationMessages.h"
#include "chat/conversation/ConversationOptions.h"
#include "chat/conversation/ConversationPhase.h"
#include "chat/conversation/ConversationSignal.h"
#include "chat/turn/ChatMessage.h"
#include "chat/turn/ConversationNotice.h"
#include "chat/turn/ReconnectPolicy.h"
#include "chat/turn/SendContext.h"
#include "chat/turn/TurnAccumulator.h"
#include "chat/turn/TurnRequest.h"
#include "chat/turn/TurnStreamer.h"
#include "chat/turn/TurnUpdate.h"
#include "chat/wire/AgentQuestion.h"
#include "chat/wire/ChatInfo.h"
#include "chat/wire/MediaPause.h"
#include "chat/wire/UploadedFile.h"
#include "core/async/AsyncStream.h"
#include "core/async/Sleep.h"
#include "core/async/TaskBox.h"
#include "core/async/TaskHandle.h"

#include <QCoro/QCoroTask>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <variant>
#include <vector>

namespace velmorix::chat {

class ChatsServicing;
class TurnServicing;
struct CurrentTurn;

// One open chat: its history paged from the newest end, the sending of the user's messages as
// turns, the folding of a turn's streamed updates into the reply, answers to questions and
// media pauses, stop, and every failure as one notice. Lives on the main thread.
//
// Every operation that waits remembers the generation (raised by each new stream and by stop)
// and drops its result when another operation took over meanwhile. The tasks it starts are its
// last members, so they are cancelled before anything else of it goes.
class ConversationModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(velmorix::chat::ConversationMessages *messages READ messageList CONSTANT)
    Q_PROPERTY(QString statusText READ statusLine NOTIFY phaseChanged)
    Q_PROPERTY(bool isResponding READ isResponding NOTIFY phaseChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY flagsChanged)
    Q_PROPERTY(bool canStartTurn READ canStartTurn NOTIFY flagsChanged)
    Q_PROPERTY(bool isTurnActive READ isTurnActive NOTIFY flagsChanged)
    Q_PROPERTY(bool hasEarlierMessages READ hasEarlierMessages NOTIFY hasEarlierMessagesChanged)
    Q_PROPERTY(bool isLoadingEarlier READ isLoadingEarlier NOTIFY isLoadingEarlierChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(bool hasUnsentDraft READ hasUnsentDraft NOTIFY unsentDraftChanged)

public:
    static constexpr int historyPageSize = ConversationHistory::pageSize;

    ConversationModel(QString chatID, std::shared_ptr<ChatsServicing> chats,
                      std::shared_ptr<TurnServicing> turns, SendContext context,
                      ConversationOptions options, ReconnectPolicy policy, Sleeper sleep,
                      QObject *parent = nullptr);
    ~ConversationModel() override;

    const QString &chatID() const { return m_chatID; }
    bool isReadOnly() const { return m_isReadOnly; }
    const QString &title() const { return m_title; }
    const std::vector<ChatMessage> &messages() const { return m_messages.all(); }
    ConversationMessages *messageList() { return &m_messages; }
    const ConversationPhase &phase() const { return m_phase; }
    bool hasEarlierMessages() const { return m_history.hasEarlierMessages(); }
    bool isLoadingEarlier() const { return m_history.isLoadingEarlier(); }
    const std::optional<AgentQuestion> &pendingQuestion() const { return m_pendingQuestion; }
    const std::optional<MediaPause> &pendingMedia() const { return m_pendingMedia; }
    const std::optional<ConversationNotice> &notice() const { return m_notice; }
    const std::optional<ConversationDraft> &unsentDraft() const { return m_unsentDraft; }
    const SendContext &context() const { return m_context; }
    void setContext(SendContext context);
    // Learns when a turn starts and finishes; called on the main thread.
    void setOnSignal(std::function<void(const ConversationSignal &)> onSignal);
    // The raw text of a shown message as stored or streamed; a turn request carries it.
    std::optional<QString> rawContent(const QString &messageID) const;

    QString statusLine() const { return m_phase.statusText().value_or(QString()); }
    bool isResponding() const { return m_phase.isResponding(); }
    QString noticeText() const { return m_notice ? m_notice->message : QString(); }
    bool hasUnsentDraft() const { return m_unsentDraft.has_value(); }

    bool canSend() const;
    bool canStartTurn() const;
    bool isTurnActive() const;

    Q_INVOKABLE void dismissNotice();
    std::optional<ConversationDraft> takeUnsentDraft();

    // The first load: the newest page, then the running turn, if any. Returns at once.
    Q_INVOKABLE void load();
    // Completes when the last load started has ended (its running-turn check included).
    QCoro::Task<> loadFinished(std::stop_token stop) const { return m_history.loadFinished(stop); }
    // The page before the earliest shown message. Returns at once.
    Q_INVOKABLE void loadEarlier();
    // Sends the composer's text and uploaded files; an answer while a question or pause waits.
    void send(const QString &text, const std::vector<UploadedFile> &files);
    void answer(const QString &text, const std::vector<UploadedFile> &files);
    // Asks again for the reply that follows the message, leaving out a media model if given.
    void retry(const QString &messageID, const std::optional<QString> &excludedModel);
    Q_INVOKABLE void stop();

    static std::optional<QString> titleFromText(const QString &text);
    static std::optional<QString> messageIDFromRunID(const QString &chatID,
                                                     const std::optional<QString> &runID);

Q_SIGNALS:
    void titleChanged();
    void phaseChanged();
    // canSend, canStartTurn or isTurnActive may have changed.
    void flagsChanged();
    void hasEarlierMessagesChanged();
    void isLoadingEarlierChanged();
    void pendingChanged();
    void noticeChanged();
    void unsentDraftChanged();
    void contextChanged();

private:
    // The turn being consumed.
    struct ActiveTurn
    {
        QString messageID;
        std::optional<QString> userMessageID;
        TurnAccumulator accumulator;
        std::optional<ConversationDraft> draft;
        std::optional<AgentQuestion> answeredQuestion;
        std::optional<MediaPause> answeredMedia;
        std::optional<QString> answeredMessageID;
        // The request went out to the server; until then a stop has nothing to cancel there.
        bool isPosted = false;
    };
    // Where a consuming task takes its updates from.
    struct NewTurn
    {
        std::optional<QString> title;
        TurnRequest request;
    };
    struct Resume
    {
        std::optional<QString> since;
    };
    using StreamSource = std::variant<NewTurn, Resume>;

    void setTitle(const QString &title);
    void setPhase(ConversationPhase phase);
    void setPendingQuestion(std::optional<AgentQuestion> question);
    void setPendingMedia(std::optional<MediaPause> pause);
    void setNotice(std::optional<ConversationNotice> notice);
    void setUnsentDraft(std::optional<ConversationDraft> draft);
    void signal(ConversationSignal::Kind kind);

    // What a history page tells of the chat: its title and the context it fills in.
    void adoptChat(const ChatInfo &chat);
    ConversationHistory::Host historyHost();

    // Streaming.
    QCoro::Task<> attach(std::stop_token stop);
    void startStream(StreamSource source);
    QCoro::Task<> consume(StreamSource source, int generation, std::stop_token stop);
    // Applies the stream's updates until it ends; false when another operation took over.
    QCoro::Task<bool> applyUpdates(AsyncStream<TurnUpdate> stream, int generation,
                                   std::stop_token stop);
    void applyUpdate(const TurnUpdate &update);
    void publishTurn(const ActiveTurn &turn, const ChatMessage::State &state);
    // Ends the running turn here, keeping its raw text for later requests.
    ActiveTurn takeTurn();
    static TurnAccumulator freshAccumulator(std::optional<QString> model, bool isAutoModel,
                                            std::optional<MediaArtifact::Kind> expectedMedia);

    // Sending.
    void startTurn(const QString &text, const std::vector<UploadedFile> &files,
                   const std::optional<AgentQuestion> &question,
                   const std::optional<MediaPause> &media);
    std::optional<qsizetype> promptMessage(qsizetype index) const;
    TurnMessage turnMessage(const ChatMessage &message) const;
    std::vector<TurnMessage> requestMessages() const;

    // Ending.
    QCoro::Task<> finishStream(int generation, std::stop_token stop);
    // Ends the taken turn's message as its end says; gives the message id to reload around, or
    // nothing when the server took the turn (reload everything and attach again).
    std::optional<QString> settleTurn(const ActiveTurn &turn);
    QCoro::Task<> failStream(std::exception_ptr error, int generation, std::stop_token stop);
    void rollBackTurn(const ActiveTurn &turn);
    // Takes a send off the screen and gives its text and files back to the composer.
    void withdrawTurn(const ActiveTurn &turn);
    QCoro::Task<> completeStop(int generation, std::stop_token stop);
    void setMessageState(qsizetype row, ChatMessage::State state,
                         std::optional<AgentQuestion> question, std::optional<MediaPause> media);

    const QString m_chatID;
    const bool m_isReadOnly;
    QString m_title;
    ConversationMessages m_messages{this};
    ConversationPhase m_phase;
    std::optional<AgentQuestion> m_pendingQuestion;
    std::optional<MediaPause> m_pendingMedia;
    std::optional<ConversationNotice> m_notice;
    std::optional<ConversationDraft> m_unsentDraft;
    SendContext m_context;
    std::function<void(const ConversationSignal &)> m_onSignal;
    const std::shared_ptr<ChatsServicing> m_chats;
    const std::shared_ptr<TurnServicing> m_turns;
    const TurnStreamer m_streamer;
    QHash<QString, QString> m_rawContent;
    std::optional<ActiveTurn> m_turn;
    int m_generation = 0;
    bool m_isNew;
    bool m_needsTitle;
    QStringList m_excludedMediaModels;
    // After the state it reads and writes; its loads run in its own tasks.
    ConversationHistory m_history;

    // Last, so that they are cancelled before anything they use goes.
    TaskHandle m_stopTask;
    TaskBox m_stream;
};

} // namespace velmorix::chat
