#include "ui/conversation/BlockRows.h"

#include "chat/markdown/MarkdownBlock.h"

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

using chat::MarkdownBlock;
using Container = ConversationRow::Container;
using Kind = ConversationRow::Kind;

// Names in keys: a row whose kind changes gets a new key, so the view makes its delegate anew.
QString keyName(Kind kind)
{
    switch (kind) {
    case Kind::Heading:
        return u"heading"_s;
    case Kind::Code:
        return u"code"_s;
    case Kind::Math:
        return u"math"_s;
    case Kind::Rule:
        return u"rule"_s;
    case Kind::Table:
        return u"table"_s;
    default:
        return u"paragraph"_s;
    }
}

// Digits of a list's last number, as the marker column is sized by them.
qsizetype decimalLength(qint64 number)
{
    return QString::number(number).size();
}

// A table's rows cut into pieces: at most maxLines rows each, a piece ending after the row that
// brings its cells to maxCharacters.
std::vector<std::pair<std::size_t, std::size_t>> tablePieces(const chat::MarkdownTable &table)
{
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    std::size_t start = 0;
    qsizetype characters = 0;
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        for (const QString &cell : table.rows[row])
            characters += cell.size() + 1;
        if (qsizetype(row + 1 - start) >= BlockRows::maxLines ||
            characters >= BlockRows::maxCharacters) {
            pieces.emplace_back(start, row + 1);
            start = row + 1;
            characters = 0;
        }
    }
    if (start < table.rows.size() || pieces.empty())
        pieces.emplace_back(start, table.rows.size());
    return pieces;
}

// Walks one top-level block into leaf rows, keeping the containers of the leaf being walked and
// what the row before it sat in.
class Flattener
{
public:
    explicit Flattener(const BlockRows::Place &place) : m_place(place) {}

    std::vector<ConversationRow> take() { return std::move(m_rows); }

    void block(const MarkdownBlock &block, const QString &path)
    {
        if (const auto *heading = block.as<MarkdownBlock::Heading>()) {
            ConversationRow row = leaf(Kind::Heading, path);
            row.level = heading->level;
            row.text = heading->text;
            m_rows.push_back(std::move(row));
        } else if (const auto *paragraph = block.as<MarkdownBlock::Paragraph>()) {
            textRows(Kind::Paragraph, paragraph->text, std::nullopt, path);
        } else if (const auto *code = block.as<MarkdownBlock::Code>()) {
            textRows(Kind::Code, code->text, code->language, path);
        } else if (const auto *list = block.as<chat::MarkdownList>()) {
            listRows(*list, path);
        } else if (const auto *quote = block.as<MarkdownBlock::Quote>()) {
            enter(Container{.type = Container::Type::Quote}, path);
            children(quote->blocks, path);
            leave();
        } else if (const auto *table = block.as<chat::MarkdownTable>()) {
            tableRows(*table, path);
        } else if (const auto *math = block.as<MarkdownBlock::Math>()) {
            ConversationRow row = leaf(Kind::Math, path);
            row.text = math->text;
            m_rows.push_back(std::move(row));
        } else {
            m_rows.push_back(leaf(Kind::Rule, path));
        }
    }

    // The rows of pieces of a text, numbered from `firstPiece`.
    void pieceRows(Kind kind, const QString &text, const std::optional<QString> &language,
                   const QString &path, const std::vector<BlockRows::Piece> &pieces,
                   std::size_t firstPiece)
    {
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::size_t number = firstPiece + i;
            ConversationRow row = number == 0 ? leaf(kind, path) : continuation(kind, path, number);
            const BlockRows::Piece &piece = pieces[i];
            // A whole text is shared; a piece is a copy of its own.
            row.text = piece.start == 0 && piece.end == text.size()
                           ? text
                           : text.sliced(piece.start, piece.end - piece.start);
            row.language = language;
            row.continuesAbove = number > 0;
            row.continuesBelow = i + 1 < pieces.size();
            m_rows.push_back(std::move(row));
        }
    }

private:
    void children(const std::vector<MarkdownBlock> &blocks, const QString &path)
    {
        // An empty quote or item still shows its bar or marker.
        if (blocks.empty()) {
            m_rows.push_back(leaf(Kind::Paragraph, path));
            return;
        }
        for (std::size_t i = 0; i < blocks.size(); ++i)
            block(blocks[i], path + u'.' + QString::number(i));
    }

    void listRows(const chat::MarkdownList &list, const QString &path)
    {
        const qsizetype count = qsizetype(list.items.size());
        if (count == 0) {
            m_rows.push_back(leaf(Kind::Paragraph, path));
            return;
        }
        double markerWidth = 14;
        if (list.start)
            markerWidth = 9 * double(decimalLength(qint64(*list.start) + count - 1)) + 8;
        for (qsizetype i = 0; i < count; ++i) {
            const chat::MarkdownList::Item &item = list.items[std::size_t(i)];
            Container container{.type = Container::Type::ListItem, .markerWidth = markerWidth};
            if (item.checked) {
                container.marker =
                    *item.checked ? Container::Marker::Checked : Container::Marker::Unchecked;
            } else if (list.start) {
                container.marker = Container::Marker::Number;
                container.number = QString::number(qint64(*list.start) + i) + u'.';
            } else {
                container.marker = Container::Marker::Bullet;
            }
            const QString itemPath = path + u'.' + QString::number(i);
            enter(std::move(container), itemPath);
            children(item.blocks, itemPath);
            leave();
        }
    }

    void tableRows(const chat::MarkdownTable &table, const QString &path)
    {
        const auto pieces = tablePieces(table);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            ConversationRow row =
                i == 0 ? leaf(Kind::Table, path) : continuation(Kind::Table, path, i);
            chat::MarkdownTable piece;
            if (i == 0)
                piece.header = table.header;
            piece.alignments = table.alignments;
            piece.rows.assign(table.rows.begin() + std::ptrdiff_t(pieces[i].first),
                              table.rows.begin() + std::ptrdiff_t(pieces[i].second));
            row.table = std::move(piece);
            row.continuesAbove = i > 0;
            row.continuesBelow = i + 1 < pieces.size();
            m_rows.push_back(std::move(row));
        }
    }

    void textRows(Kind kind, const QString &text, const std::optional<QString> &language,
                  const QString &path)
    {
        pieceRows(kind, text, language, path, BlockRows::cut(text), 0);
    }

    void enter(Container container, const QString &path)
    {
        m_containers.push_back(std::move(container));
        m_ids.push_back(path);
        m_markerPending.push_back(true);
    }

    void leave()
    {
        m_containers.pop_back();
        m_ids.pop_back();
        m_markerPending.pop_back();
    }

    ConversationRow base(Kind kind, const QString &path, std::size_t piece) const
    {
        ConversationRow row;
        QString name = keyName(kind) + u':' + path;
        if (piece > 0)
            name += u'+' + QString::number(piece);
        row.key = m_place.messageKey + u'/' + name;
        row.messageID = m_place.messageID;
        row.kind = kind;
        return row;
    }

    // The first row of a leaf: the markers of items it opens, and how its containers go on from
    // the row above.
    ConversationRow leaf(Kind kind, const QString &path)
    {
        ConversationRow row = base(kind, path, 0);
        row.gapAbove = m_walked ? RowGaps::nested : m_place.gapAbove;
        row.containers = m_containers;
        for (std::size_t depth = 0; depth < m_containers.size(); ++depth) {
            Container &container = row.containers[depth];
            container.joinsAbove =
                depth < m_previousIds.size() && m_previousIds[depth] == m_ids[depth];
            if (m_markerPending[depth]) {
                m_markerPending[depth] = false;
            } else {
                container.marker = Container::Marker::None;
                container.number.clear();
            }
        }
        m_previousIds = m_ids;
        m_walked = true;
        return row;
    }

    // A later piece of the leaf above: every container goes on, no marker.
    ConversationRow continuation(Kind kind, const QString &path, std::size_t piece) const
    {
        ConversationRow row = base(kind, path, piece);
        row.containers = m_containers;
        for (Container &container : row.containers) {
            container.joinsAbove = true;
            container.marker = Container::Marker::None;
            container.number.clear();
        }
        return row;
    }

    const BlockRows::Place &m_place;
    std::vector<ConversationRow> m_rows;
    std::vector<Container> m_containers;
    // Each container's identity (its path), and the markers not drawn yet.
    std::vector<QString> m_ids;
    std::vector<bool> m_markerPending;
    std::vector<QString> m_previousIds;
    // The block's first leaf has had its row.
    bool m_walked = false;
};

} // namespace

std::vector<ConversationRow> BlockRows::rows(const MarkdownBlock &block, const Place &place)
{
    Flattener flattener(place);
    flattener.block(block, QString::number(place.index));
    return flattener.take();
}

std::vector<BlockRows::Piece> BlockRows::cut(QStringView text, qsizetype from)
{
    std::vector<Piece> pieces;
    qsizetype start = from;
    qsizetype lines = 0;
    for (qsizetype at = from;;) {
        const qsizetype newline = text.indexOf(u'\n', at);
        if (newline < 0) {
            pieces.push_back({start, text.size()});
            return pieces;
        }
        if (++lines >= maxLines || newline - start >= maxCharacters) {
            pieces.push_back({start, newline});
            start = newline + 1;
            lines = 0;
        }
        at = newline + 1;
    }
}

std::vector<ConversationRow> BlockRows::textPieceRows(const MarkdownBlock &block,
                                                      const Place &place,
                                                      const std::vector<Piece> &pieces,
                                                      std::size_t firstPiece)
{
    Flattener flattener(place);
    const QString path = QString::number(place.index);
    if (const auto *code = block.as<MarkdownBlock::Code>())
        flattener.pieceRows(Kind::Code, code->text, code->language, path, pieces, firstPiece);
    else if (const auto *paragraph = block.as<MarkdownBlock::Paragraph>())
        flattener.pieceRows(Kind::Paragraph, paragraph->text, std::nullopt, path, pieces,
                            firstPiece);
    return flattener.take();
}

bool BlockRows::isCutText(const MarkdownBlock &block)
{
    return block.kind() == MarkdownBlock::Kind::Code ||
           block.kind() == MarkdownBlock::Kind::Paragraph;
}

} // namespace velmorix::ui
