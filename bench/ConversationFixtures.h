#pragma once

#include "chat/conversation/ConversationModel.h"
#include "chat/library/ChatsServicing.h"
#include "chat/turn/TurnFrame.h"
#include "chat/turn/TurnServicing.h"
#include "core/async/AsyncStream.h"
#include "ui/conversation/FrameScheduler.h"

#include <QtCore/QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace velmorix::ui {
class ConversationRows;
}

// What the conversation benchmarks share: a stored history, a turn endpoint the benchmark writes
// into, the model opened over them, frames made by hand and the long replies streamed.
namespace velmorix::bench {

inline const QString benchChatID = QStringLiteral("c1");

// Runs the event loop until `done()` holds; false when it stopped making progress.
bool pumpUntil(const std::function<bool()> &done);

// Lets the coroutines of a model just destroyed wind down.
void drainEvents();

// A stored history of `count` messages m0…m(count-1), users and assistants in turn, paged from
// the newest end as the server pages it.
class StoredChats final : public chat::ChatsServicing
{
public:
    explicit StoredChats(int count) : m_count(count) {}

    QCoro::Task<std::vector<chat::ChatInfo>> listChats(std::stop_token) override;
    QCoro::Task<QHash<QString, chat::ChatStatus>> chatStatuses(QStringList,
                                                               std::stop_token) override;
    QCoro::Task<chat::ChatHistoryPage> chat(QString id, int limit, std::optional<QString> before,
                                            std::stop_token) override;
    QCoro::Task<> renameChat(QString, QString, std::stop_token) override;
    QCoro::Task<> deleteChat(QString, std::stop_token) override;
    QCoro::Task<bool> togglePin(QString, std::stop_token) override;
    QCoro::Task<chat::ChatStatus> markViewed(QString, std::stop_token) override;

private:
    int m_count;
};

// The turn endpoint played in memory: a posted turn's frames are whatever the benchmark writes.
class ScriptedTurns final : public chat::TurnServicing
{
public:
    AsyncStream<chat::TurnFrame> start(chat::TurnRequest) override;
    QCoro::Task<chat::CurrentTurn> current(QString, std::stop_token) override;
    AsyncStream<chat::TurnFrame> resume(QString, QString) override;
    QCoro::Task<bool> cancel(QString, std::stop_token) override;

    const std::optional<StreamWriter<chat::TurnFrame>> &writer() const { return m_writer; }

private:
    std::optional<StreamWriter<chat::TurnFrame>> m_writer;
};

std::unique_ptr<chat::ConversationModel> openModel(const std::shared_ptr<StoredChats> &chats,
                                                   const std::shared_ptr<ScriptedTurns> &turns);
bool loadFirstPage(chat::ConversationModel &model);
// Pages back until at least `count` messages are shown or none are left.
bool loadEarlierUntil(chat::ConversationModel &model, std::size_t count);

// A model showing `count` stored messages (all of them, or `isShown()` is false), optionally its
// rows, and a reply the benchmark streams into it. Taken down, it lets the model's coroutines
// wind down.
class ShownChat
{
public:
    explicit ShownChat(int count);
    ~ShownChat();
    ShownChat(const ShownChat &) = delete;
    ShownChat &operator=(const ShownChat &) = delete;

    bool isShown() const { return m_shown; }
    // Keeps rows over the model's messages, their streaming changes waiting for `frames`.
    void showRows(ui::FrameScheduler *frames);
    // Sends a message and waits until its reply can be written.
    bool startReply();
    // One more piece of the reply's text; returns once the message list has changed.
    bool streamText(const QString &text);
    // Ends the reply as completed; returns once the turn is over.
    bool finishReply();

    std::shared_ptr<StoredChats> chats;
    std::shared_ptr<ScriptedTurns> turns;
    std::unique_ptr<chat::ConversationModel> model;
    std::unique_ptr<ui::ConversationRows> rows;

private:
    bool m_shown = false;
    int m_changes = 0;
    int m_frames = 0;
};

// Frames made by the benchmark when it says so.
class BenchFrames : public ui::FrameScheduler
{
public:
    void requestFrame() override { m_requested = true; }
    // Makes the frame asked for, if any.
    void tick();

private:
    bool m_requested = false;
};

// About 1 MB of reply text: Russian and English prose with Markdown and web links.
const QString &longReply();
// The same reply in pieces of `pieceSize` characters, made as they are taken, so that no whole
// copy of it stays in the process that is measured; `take` ends the run by answering false.
void forEachReplyPiece(qsizetype pieceSize, const std::function<bool(const QString &)> &take);

enum class ReplyShape { Mixed, CodeFence, Paragraph };

// About 1 MB of reply: the mixed reply above, one code fence, or one paragraph of many lines.
const QString &shapedReply(ReplyShape shape);

// The small deltas a streamed reply comes in, and how much of it comes between two frames.
constexpr qsizetype smallDeltaSize = 4;
constexpr qsizetype frameEvery = 1024;

} // namespace velmorix::bench
