#include "ui/conversation/ConversationRows.h"

#include "chat/conversation/ConversationMessages.h"
#include "chat/markdown/MarkdownBlock.h"
#include "chat/markdown/MarkdownParser.h"
#include "chat/markdown/StreamingMarkdown.h"
#include "chat/turn/ChatMessage.h"
#include "ui/conversation/BlockRows.h"
#include "ui/conversation/ChatMessageRow.h"
#include "ui/conversation/ConversationMessage.h"
#include "ui/conversation/FrameScheduler.h"
#include "ui/conversation/FreedMemory.h"
#include "ui/conversation/MessageRows.h"
#include "ui/conversation/OccurrenceKeys.h"

#include <QtCore/QMetaObject>
#include <QtCore/QStringList>

#include <algorithm>
#include <iterator>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

using chat::MarkdownBlock;

const QString &cutText(const MarkdownBlock &block)
{
    if (const auto *code = block.as<MarkdownBlock::Code>())
        return code->text;
    return block.as<MarkdownBlock::Paragraph>()->text;
}

std::optional<QString> languageOf(const MarkdownBlock &block)
{
    if (const auto *code = block.as<MarkdownBlock::Code>())
        return code->language;
    return std::nullopt;
}

} // namespace

// A streaming reply's parse, and the cut of its last block as last shown.
struct ConversationRows::Stream
{
    chat::StreamingMarkdown markdown;
    // When the last block is a code block or a paragraph: its index, kind and language, and its
    // pieces that a line break closed. Such a piece stays as it is while the text up to its line
    // break does, so a long growing block is not cut again from its start on every update.
    std::optional<std::size_t> cutBlock;
    MarkdownBlock::Kind cutKind = MarkdownBlock::Kind::Paragraph;
    std::optional<QString> cutLanguage;
    std::vector<BlockRows::Piece> closedPieces;
};

// One message as the list shows it: how many rows each of its parts has there.
struct ConversationRows::Entry
{
    QString key;
    bool shown = false;
    qsizetype head = 0;
    // The rows of the blocks up to and including each top-level block.
    std::vector<qsizetype> blockEnds;
    qsizetype parts = 0;
    // A finished assistant message: the text its blocks were built from. Never kept while the
    // message streams: the reply's parse grows that buffer in place.
    std::optional<QString> text;
    std::unique_ptr<Stream> stream;
    // A streaming change waits for the next frame.
    bool pending = false;

    qsizetype blockRows() const { return blockEnds.empty() ? 0 : blockEnds.back(); }
    qsizetype rowCount() const { return head + blockRows() + parts; }
};

// What a message shows now, against what the list has of it.
struct ConversationRows::Update
{
    bool shown = false;
    std::vector<ConversationRow> head;
    // The blocks before it keep their rows, and so do the first `keptPieces` rows of it.
    std::size_t firstBlock = 0;
    qsizetype keptPieces = 0;
    std::vector<ConversationRow> blockRows;
    // The rows of each block from firstBlock on (the first counts its kept pieces).
    std::vector<qsizetype> blockRowCounts;
    std::vector<ConversationRow> parts;
    // A reply's stream ended: what its parse held goes back once the rows are in.
    bool streamEnded = false;
};

ConversationRows::ConversationRows(chat::ConversationMessages *messages,
                                   std::optional<MediaBridge> bridge, FrameScheduler *frames,
                                   QObject *parent)
    : QObject(parent), m_messages(messages), m_bridge(std::move(bridge)), m_frames(frames)
{
    using Model = QAbstractItemModel;
    connect(messages, &Model::rowsInserted, this,
            [this](const QModelIndex &at, int first, int last) {
                if (!at.isValid())
                    inserted(first, last);
            });
    connect(messages, &Model::rowsRemoved, this,
            [this](const QModelIndex &at, int first, int last) {
                if (!at.isValid())
                    removed(first, last);
            });
    connect(
        messages, &Model::dataChanged, this,
        [this](const QModelIndex &from, const QModelIndex &to) { changed(from.row(), to.row()); });
    connect(messages, &Model::modelReset, this, &ConversationRows::rebuild);
    connect(messages, &Model::rowsMoved, this, &ConversationRows::rebuild);
    connect(messages, &Model::layoutChanged, this, &ConversationRows::rebuild);
    if (frames)
        connect(frames, &FrameScheduler::frame, this, &ConversationRows::frame);
    rebuild();
}

ConversationRows::~ConversationRows() = default;

void ConversationRows::setBridge(std::optional<MediaBridge> bridge)
{
    m_bridge = std::move(bridge);
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        m_entries[index].pending = false;
        apply(index, plan(index, false));
    }
    updateHasMessages();
}

QString ConversationRows::textOf(int row) const
{
    const std::optional<std::size_t> index = entryOf(row);
    if (!index)
        return {};
    const std::optional<ConversationMessage> message =
        conversationMessage(m_messages->at(qsizetype(*index)), std::nullopt);
    return message ? message->text : QString();
}

QString ConversationRows::codeOf(int row) const
{
    if (row < 0 || row >= m_list.size() ||
        m_list.rows()[std::size_t(row)].kind != ConversationRow::Kind::Code)
        return {};
    return m_list.blockText(row);
}

std::optional<ActionSummary> ConversationRows::actionFor(int row, const QString &actionKey) const
{
    if (row < 0 || row >= m_list.size())
        return std::nullopt;
    const std::vector<ActionSummary> &actions = m_list.rows()[std::size_t(row)].actions;
    const qsizetype at = keyedByOccurrence(actions).indexOf(actionKey);
    if (at < 0)
        return std::nullopt;
    return actions[std::size_t(at)];
}

void ConversationRows::flush()
{
    frame();
}

void ConversationRows::frame()
{
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        if (!std::exchange(m_entries[index].pending, false))
            continue;
        apply(index, plan(index, false));
    }
    updateHasMessages();
}

void ConversationRows::inserted(int first, int last)
{
    if (!m_messages)
        return;
    const std::size_t from = std::size_t(first);
    const std::size_t count = std::size_t(last - first + 1);
    std::vector<Entry> added(count);
    m_entries.insert(m_entries.begin() + std::ptrdiff_t(from),
                     std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    rekey();
    // One insertion for them all: a page put in front lands above the rows on screen at once.
    std::vector<ConversationRow> rows;
    for (std::size_t index = from; index < from + count; ++index) {
        std::vector<ConversationRow> message = freshRows(index);
        rows.insert(rows.end(), std::make_move_iterator(message.begin()),
                    std::make_move_iterator(message.end()));
    }
    m_list.replaceRange(firstRowOf(from), 0, std::move(rows));
    updateHasMessages();
}

void ConversationRows::removed(int first, int last)
{
    const std::size_t from = std::size_t(first);
    const std::size_t to = std::min(std::size_t(last) + 1, m_entries.size());
    if (from >= to)
        return;
    qsizetype count = 0;
    for (std::size_t index = from; index < to; ++index)
        count += m_entries[index].rowCount();
    m_list.replaceRange(firstRowOf(from), count, {});
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(from),
                    m_entries.begin() + std::ptrdiff_t(to));
    rekey();
    updateHasMessages();
}

void ConversationRows::changed(int first, int last)
{
    if (!m_messages)
        return;
    for (int row = std::max(first, 0); row <= last && std::size_t(row) < m_entries.size(); ++row) {
        const std::size_t index = std::size_t(row);
        Entry &entry = m_entries[index];
        // A reply that goes on streaming waits for the frame; any other change, the end of a
        // stream included, shows at once.
        if (m_frames && entry.stream && m_messages->at(row).isStreaming()) {
            if (!std::exchange(entry.pending, true))
                m_frames->requestFrame();
            continue;
        }
        entry.pending = false;
        Update update = plan(index, false);
        const bool streamEnded = update.streamEnded;
        apply(index, std::move(update));
        // Once the model is done with the ended turn too: it lets go of it after this.
        if (streamEnded)
            QMetaObject::invokeMethod(this, &returnFreedMemory, Qt::QueuedConnection);
    }
    updateHasMessages();
}

void ConversationRows::rebuild()
{
    m_entries.clear();
    if (!m_messages) {
        m_list.assign({});
        updateHasMessages();
        return;
    }
    m_entries.resize(std::size_t(m_messages->size()));
    rekey();
    std::vector<ConversationRow> rows;
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        std::vector<ConversationRow> message = freshRows(index);
        rows.insert(rows.end(), std::make_move_iterator(message.begin()),
                    std::make_move_iterator(message.end()));
    }
    m_list.assign(std::move(rows));
    updateHasMessages();
}

ConversationRows::Update ConversationRows::plan(std::size_t index, bool fresh)
{
    Entry &entry = m_entries[index];
    Update update;
    std::optional<ConversationMessage> shown =
        conversationMessage(m_messages->at(qsizetype(index)), m_bridge);
    if (!shown || shown->role == ConversationMessage::Role::User) {
        entry.stream.reset();
        entry.text.reset();
        if (shown) {
            update.shown = true;
            update.head.push_back(MessageRows::user(entry.key, *shown));
        }
        return update;
    }
    update.shown = true;
    // Taken out of the value and dropped when this call ends, so that a streaming reply's text
    // stays shared with its parse alone and grows in place.
    const QString text = std::exchange(shown->text, QString());
    update.head = MessageRows::head(entry.key, *shown);

    std::vector<MarkdownBlock> parsed;
    const std::vector<MarkdownBlock> *blocks = &parsed;
    std::size_t unchanged = 0;
    if (shown->isStreaming) {
        entry.text.reset();
        if (!entry.stream)
            entry.stream = std::make_unique<Stream>();
        chat::StreamingMarkdown &markdown = entry.stream->markdown;
        unchanged = markdown.setText(text) ? markdown.unchangedCount() : 0;
        blocks = &markdown.blocks();
    } else if (entry.stream) {
        // The stream ended: when the text only grew, its blocks are the whole parse already.
        chat::StreamingMarkdown &markdown = entry.stream->markdown;
        unchanged = markdown.setText(text) ? markdown.unchangedCount() : 0;
        parsed = markdown.blocks();
        entry.stream.reset();
        entry.text = text;
        update.streamEnded = true;
    } else if (!fresh && entry.text && *entry.text == text) {
        blocks = nullptr;
    } else {
        parsed = chat::MarkdownParser::parse(text);
        entry.text = text;
    }

    const std::size_t shownBlocks = fresh ? 0 : entry.blockEnds.size();
    update.firstBlock = blocks ? std::min({unchanged, blocks->size(), shownBlocks}) : shownBlocks;
    const double firstGap = update.head.empty() ? RowGaps::betweenMessages : RowGaps::betweenParts;
    if (blocks) {
        for (std::size_t block = update.firstBlock; block < blocks->size(); ++block) {
            const BlockRows::Place place{
                .messageKey = entry.key,
                .messageID = shown->id,
                .index = block,
                .gapAbove = block == 0 ? firstGap : RowGaps::betweenParts,
            };
            const MarkdownBlock &value = (*blocks)[block];
            std::vector<ConversationRow> rows;
            if (entry.stream && block + 1 == blocks->size() && BlockRows::isCutText(value)) {
                rows = lastBlockRows(index, value, place, fresh, update);
                update.blockRowCounts.push_back(update.keptPieces + qsizetype(rows.size()));
            } else {
                rows = BlockRows::rows(value, place);
                update.blockRowCounts.push_back(qsizetype(rows.size()));
            }
            update.blockRows.insert(update.blockRows.end(), std::make_move_iterator(rows.begin()),
                                    std::make_move_iterator(rows.end()));
        }
        if (entry.stream && (blocks->empty() || !BlockRows::isCutText(blocks->back())))
            entry.stream->cutBlock.reset();
    }

    qsizetype blockRows = update.keptPieces + qsizetype(update.blockRows.size());
    if (blocks && update.firstBlock > 0)
        blockRows += entry.blockEnds[update.firstBlock - 1];
    else if (!blocks)
        blockRows = entry.blockRows();
    update.parts = MessageRows::parts(entry.key, *shown, !text.isEmpty(),
                                      !update.head.empty() || blockRows > 0);
    return update;
}

// The rows of a streaming reply's last block, a code block or a paragraph that may be growing:
// its pieces that are still as shown stay, and only the text after them is cut.
std::vector<ConversationRow> ConversationRows::lastBlockRows(std::size_t index,
                                                             const MarkdownBlock &block,
                                                             const BlockRows::Place &place,
                                                             bool fresh, Update &update)
{
    const Entry &entry = m_entries[index];
    Stream &stream = *entry.stream;
    const QString &text = cutText(block);
    std::vector<BlockRows::Piece> closed;
    qsizetype from = 0;
    if (!fresh && place.index == update.firstBlock && place.index < entry.blockEnds.size() &&
        stream.cutBlock == place.index && stream.cutKind == block.kind() &&
        stream.cutLanguage == languageOf(block)) {
        const qsizetype firstRow = firstRowOf(index) + entry.head +
                                   (place.index > 0 ? entry.blockEnds[place.index - 1] : 0);
        const std::vector<ConversationRow> &rows = m_list.rows();
        for (const BlockRows::Piece &piece : stream.closedPieces) {
            const std::size_t row = std::size_t(firstRow) + closed.size();
            if (piece.end >= text.size() || text[piece.end] != u'\n' || row >= rows.size() ||
                QStringView(text).sliced(piece.start, piece.end - piece.start) != rows[row].text) {
                break;
            }
            closed.push_back(piece);
            from = piece.end + 1;
        }
    }
    const std::size_t kept = closed.size();
    const std::vector<BlockRows::Piece> pieces = BlockRows::cut(text, from);
    closed.insert(closed.end(), pieces.begin(), pieces.end() - 1);
    stream.cutBlock = place.index;
    stream.cutKind = block.kind();
    stream.cutLanguage = languageOf(block);
    stream.closedPieces = std::move(closed);
    update.keptPieces = qsizetype(kept);
    return BlockRows::textPieceRows(block, place, pieces, kept);
}

void ConversationRows::apply(std::size_t index, Update update)
{
    Entry &entry = m_entries[index];
    const qsizetype first = firstRowOf(index);
    const qsizetype head = qsizetype(update.head.size());
    const bool headMoved = head != entry.head;
    m_list.replaceRange(first, entry.head, std::move(update.head));
    entry.head = head;

    const qsizetype keptRows =
        (update.firstBlock > 0 ? entry.blockEnds[update.firstBlock - 1] : 0) + update.keptPieces;
    if (headMoved && keptRows > 0) {
        // The first block's row keeps its place but not its gap.
        ConversationRow row = m_list.rows()[std::size_t(first + head)];
        row.gapAbove = head > 0 ? RowGaps::betweenParts : RowGaps::betweenMessages;
        m_list.replaceRange(first + head, 1, {std::move(row)});
    }
    // Blocks and parts apart: a block that comes leaves the tail row as it is.
    const qsizetype blocksFrom = first + head + keptRows;
    const qsizetype blocks = qsizetype(update.blockRows.size());
    const qsizetype parts = qsizetype(update.parts.size());
    m_list.replaceRange(blocksFrom, entry.blockRows() - keptRows, std::move(update.blockRows));
    m_list.replaceRange(blocksFrom + blocks, entry.parts, std::move(update.parts));

    entry.blockEnds.resize(update.firstBlock);
    qsizetype end = entry.blockRows();
    for (qsizetype count : update.blockRowCounts)
        entry.blockEnds.push_back(end += count);
    entry.parts = parts;
    entry.shown = update.shown;
}

std::vector<ConversationRow> ConversationRows::freshRows(std::size_t index)
{
    Entry &entry = m_entries[index];
    Update update = plan(index, true);
    std::vector<ConversationRow> rows = std::move(update.head);
    entry.head = qsizetype(rows.size());
    rows.insert(rows.end(), std::make_move_iterator(update.blockRows.begin()),
                std::make_move_iterator(update.blockRows.end()));
    rows.insert(rows.end(), std::make_move_iterator(update.parts.begin()),
                std::make_move_iterator(update.parts.end()));
    entry.blockEnds.clear();
    qsizetype end = 0;
    for (qsizetype count : update.blockRowCounts)
        entry.blockEnds.push_back(end += count);
    entry.parts = qsizetype(update.parts.size());
    entry.shown = update.shown;
    return rows;
}

// Keys follow the ids in list order; a message whose key changed (a repeat of its id came in
// front of it, or left) gets its rows under the new key.
void ConversationRows::rekey()
{
    QStringList ids;
    ids.reserve(m_messages->size());
    for (const chat::ChatMessage &message : m_messages->all())
        ids.append(message.id);
    const QStringList keys = keyedByOccurrence(ids);
    qsizetype first = 0;
    for (std::size_t index = 0; index < m_entries.size() && index < std::size_t(keys.size());
         ++index) {
        Entry &entry = m_entries[index];
        const qsizetype count = entry.rowCount();
        const QString &key = keys.at(qsizetype(index));
        if (entry.key != key) {
            const QString old = std::exchange(entry.key, key);
            std::vector<ConversationRow> rows(m_list.rows().begin() + std::ptrdiff_t(first),
                                              m_list.rows().begin() +
                                                  std::ptrdiff_t(first + count));
            for (ConversationRow &row : rows)
                row.key = key + QStringView(row.key).sliced(old.size());
            m_list.replaceRange(first, count, std::move(rows));
        }
        first += count;
    }
}

qsizetype ConversationRows::firstRowOf(std::size_t index) const
{
    qsizetype first = 0;
    for (std::size_t at = 0; at < index; ++at)
        first += m_entries[at].rowCount();
    return first;
}

std::optional<std::size_t> ConversationRows::entryOf(int row) const
{
    if (row < 0 || !m_messages)
        return std::nullopt;
    qsizetype end = 0;
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        end += m_entries[index].rowCount();
        if (row < end)
            return index;
    }
    return std::nullopt;
}

void ConversationRows::updateHasMessages()
{
    const bool has = std::any_of(m_entries.cbegin(), m_entries.cend(),
                                 [](const Entry &entry) { return entry.shown; });
    if (std::exchange(m_hasMessages, has) != has)
        Q_EMIT hasMessagesChanged();
}

} // namespace velmorix::ui
