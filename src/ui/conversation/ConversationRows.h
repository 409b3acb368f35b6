#pragma once

#include "ui/conversation/ActionSummary.h"
#include "ui/conversation/BlockRows.h"
#include "ui/conversation/ConversationRowList.h"
#include "ui/conversation/MediaBridge.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace velmorix::chat {
class ConversationMessages;
struct ChatMessage;
} // namespace velmorix::chat

namespace velmorix::ui {

class FrameScheduler;

// Keeps a ConversationRowList equal to the rows of a conversation's messages, told row by row
// and never as a reset: each message mapped to its row value and cut into rows (its head, one
// row per leaf Markdown block, its media and tail; see BlockRows and MessageRows).
//
// A message that arrives finished is parsed once. A streaming reply is parsed by a
// StreamingMarkdown fed only what the text gained, and only the rows from its first changed
// block on are built again; changes to it wait for the next frame (many deltas, one update),
// except the one that ends the stream, which is applied at once. Between updates nothing here
// holds the streaming text: the rows hold block texts only, and a copy asks textOf() when
// pressed. Keys are the message's key (its id, or id#n for a repeated id), "/" and the piece.
class ConversationRows : public QObject
{
    Q_OBJECT

public:
    // Without a scheduler every change is applied at once.
    ConversationRows(chat::ConversationMessages *messages, std::optional<MediaBridge> bridge,
                     FrameScheduler *frames, QObject *parent = nullptr);
    ~ConversationRows() override;

    ConversationRowList *list() { return &m_list; }
    const ConversationRowList *list() const { return &m_list; }
    // Some message has a row value (a message may have none).
    bool hasMessages() const { return m_hasMessages; }
    // Maps every message again with another bridge.
    void setBridge(std::optional<MediaBridge> bridge);

    // The text of the message that the row belongs to, read now (for its copy button).
    Q_INVOKABLE QString textOf(int row) const;
    // The whole code block that the row is a piece of.
    Q_INVOKABLE QString codeOf(int row) const;
    // A step of the row by the key its actions carry.
    std::optional<ActionSummary> actionFor(int row, const QString &actionKey) const;
    // Applies at once what waits for the next frame.
    void flush();

Q_SIGNALS:
    void hasMessagesChanged();

private:
    struct Stream;
    struct Entry;
    struct Update;

    void inserted(int first, int last);
    void removed(int first, int last);
    void changed(int first, int last);
    void rebuild();
    void frame();

    Update plan(std::size_t index, bool fresh);
    std::vector<ConversationRow> lastBlockRows(std::size_t index, const chat::MarkdownBlock &block,
                                               const BlockRows::Place &place, bool fresh,
                                               Update &update);
    void apply(std::size_t index, Update update);
    std::vector<ConversationRow> freshRows(std::size_t index);
    void rekey();
    qsizetype firstRowOf(std::size_t index) const;
    // The message that holds the row, or none.
    std::optional<std::size_t> entryOf(int row) const;
    void updateHasMessages();

    QPointer<chat::ConversationMessages> m_messages;
    std::optional<MediaBridge> m_bridge;
    QPointer<FrameScheduler> m_frames;
    ConversationRowList m_list;
    std::vector<Entry> m_entries;
    bool m_hasMessages = false;
};

} // namespace velmorix::ui
