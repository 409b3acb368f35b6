#include "ui/conversation/ConversationRowList.h"

#include "ui/conversation/OccurrenceKeys.h"

#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

QString kindName(ConversationRow::Kind kind)
{
    switch (kind) {
    case ConversationRow::Kind::User:
        return u"user"_s;
    case ConversationRow::Kind::Steps:
        return u"steps"_s;
    case ConversationRow::Kind::Heading:
        return u"heading"_s;
    case ConversationRow::Kind::Paragraph:
        return u"paragraph"_s;
    case ConversationRow::Kind::Code:
        return u"code"_s;
    case ConversationRow::Kind::Math:
        return u"math"_s;
    case ConversationRow::Kind::Rule:
        return u"rule"_s;
    case ConversationRow::Kind::Table:
        return u"table"_s;
    case ConversationRow::Kind::Media:
        return u"media"_s;
    case ConversationRow::Kind::Tail:
        return u"tail"_s;
    }
    return {};
}

QString markerName(ConversationRow::Container::Marker marker)
{
    switch (marker) {
    case ConversationRow::Container::Marker::None:
        return u"none"_s;
    case ConversationRow::Container::Marker::Bullet:
        return u"bullet"_s;
    case ConversationRow::Container::Marker::Number:
        return u"number"_s;
    case ConversationRow::Container::Marker::Checked:
        return u"checked"_s;
    case ConversationRow::Container::Marker::Unchecked:
        return u"unchecked"_s;
    }
    return {};
}

QString alignmentName(chat::MarkdownTable::Alignment alignment)
{
    switch (alignment) {
    case chat::MarkdownTable::Alignment::Leading:
        return u"leading"_s;
    case chat::MarkdownTable::Alignment::Center:
        return u"center"_s;
    case chat::MarkdownTable::Alignment::Trailing:
        return u"trailing"_s;
    }
    return {};
}

QString actionKindName(ActionSummary::Kind kind)
{
    switch (kind) {
    case ActionSummary::Kind::Command:
        return u"command"_s;
    case ActionSummary::Kind::Read:
        return u"read"_s;
    case ActionSummary::Kind::Edit:
        return u"edit"_s;
    case ActionSummary::Kind::Search:
        return u"search"_s;
    case ActionSummary::Kind::Screen:
        return u"screen"_s;
    case ActionSummary::Kind::Connector:
        return u"connector"_s;
    case ActionSummary::Kind::Other:
        return u"other"_s;
    }
    return {};
}

QString actionStateName(ActionSummary::State state)
{
    switch (state) {
    case ActionSummary::State::Running:
        return u"running"_s;
    case ActionSummary::State::Done:
        return u"done"_s;
    case ActionSummary::State::Failed:
        return u"failed"_s;
    case ActionSummary::State::WaitingForApproval:
        return u"waitingForApproval"_s;
    case ActionSummary::State::Denied:
        return u"denied"_s;
    }
    return {};
}

QVariantList containerList(const std::vector<ConversationRow::Container> &containers)
{
    QVariantList list;
    list.reserve(qsizetype(containers.size()));
    for (const ConversationRow::Container &container : containers) {
        list.append(QVariantMap{
            {u"type"_s, container.type == ConversationRow::Container::Type::Quote ? u"quote"_s
                                                                                  : u"listItem"_s},
            {u"markerWidth"_s, container.markerWidth},
            {u"marker"_s, markerName(container.marker)},
            {u"number"_s, container.number},
            {u"joinsAbove"_s, container.joinsAbove},
        });
    }
    return list;
}

QVariantList attachmentList(const std::vector<MessageAttachment> &attachments)
{
    const QStringList keys = keyedByOccurrence(attachments);
    QVariantList list;
    list.reserve(qsizetype(attachments.size()));
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        const MessageAttachment &attachment = attachments[i];
        list.append(QVariantMap{
            {u"key"_s, keys.at(qsizetype(i))},
            {u"id"_s, attachment.id},
            {u"name"_s, attachment.name},
            {u"isImage"_s, attachment.isImage},
        });
    }
    return list;
}

QVariantList actionList(const std::vector<ActionSummary> &actions)
{
    const QStringList keys = keyedByOccurrence(actions);
    QVariantList list;
    list.reserve(qsizetype(actions.size()));
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const ActionSummary &action = actions[i];
        list.append(QVariantMap{
            {u"key"_s, keys.at(qsizetype(i))},
            {u"id"_s, action.id},
            {u"kind"_s, actionKindName(action.kind)},
            {u"title"_s, action.title},
            {u"isCode"_s, action.isCode},
            {u"hasDetail"_s, action.detail.has_value()},
            {u"detail"_s, action.detail.value_or(QString())},
            {u"state"_s, actionStateName(action.state)},
        });
    }
    return list;
}

QVariantList tableRowList(const std::vector<QStringList> &rows)
{
    QVariantList list;
    list.reserve(qsizetype(rows.size()));
    for (const QStringList &row : rows)
        list.append(row);
    return list;
}

QStringList alignmentNames(const std::vector<chat::MarkdownTable::Alignment> &alignments)
{
    QStringList names;
    names.reserve(qsizetype(alignments.size()));
    for (chat::MarkdownTable::Alignment alignment : alignments)
        names.append(alignmentName(alignment));
    return names;
}

} // namespace

ConversationRowList::ConversationRowList(QObject *parent) : QAbstractListModel(parent) {}

qsizetype ConversationRowList::indexOfKey(const QString &key) const
{
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [&](const ConversationRow &row) { return row.key == key; });
    return found == m_rows.end() ? -1 : qsizetype(found - m_rows.begin());
}

std::pair<qsizetype, qsizetype> ConversationRowList::blockRange(qsizetype row) const
{
    const auto joined = [this](qsizetype upper) {
        const ConversationRow &above = m_rows[std::size_t(upper)];
        const ConversationRow &below = m_rows[std::size_t(upper + 1)];
        return above.continuesBelow && below.continuesAbove && above.messageID == below.messageID;
    };
    qsizetype first = row;
    while (first > 0 && joined(first - 1))
        --first;
    qsizetype end = row + 1;
    while (end < size() && joined(end - 1))
        ++end;
    return {first, end};
}

QString ConversationRowList::blockText(qsizetype row) const
{
    if (row < 0 || row >= size())
        return {};
    const auto [first, end] = blockRange(row);
    QString text;
    for (qsizetype i = first; i < end; ++i) {
        if (i > first)
            text += QLatin1Char('\n');
        text += m_rows[std::size_t(i)].text;
    }
    return text;
}

bool ConversationRowList::replaceRange(qsizetype first, qsizetype count,
                                       std::vector<ConversationRow> rows)
{
    first = std::clamp<qsizetype>(first, 0, size());
    count = std::clamp<qsizetype>(count, 0, size() - first);
    const qsizetype incoming = qsizetype(rows.size());
    const qsizetype common = std::min(count, incoming);
    qsizetype kept = 0;
    while (kept < common && m_rows[std::size_t(first + kept)].key == rows[std::size_t(kept)].key)
        ++kept;

    bool changed = false;
    for (qsizetype i = 0; i < kept; ++i) {
        ConversationRow &row = m_rows[std::size_t(first + i)];
        if (row == rows[std::size_t(i)])
            continue;
        row = std::move(rows[std::size_t(i)]);
        const QModelIndex at = index(int(first + i));
        Q_EMIT dataChanged(at, at);
        changed = true;
    }
    if (kept < count) {
        beginRemoveRows({}, int(first + kept), int(first + count - 1));
        m_rows.erase(m_rows.begin() + std::ptrdiff_t(first + kept),
                     m_rows.begin() + std::ptrdiff_t(first + count));
        endRemoveRows();
        changed = true;
    }
    if (kept < incoming) {
        beginInsertRows({}, int(first + kept), int(first + incoming - 1));
        m_rows.insert(m_rows.begin() + std::ptrdiff_t(first + kept),
                      std::make_move_iterator(rows.begin() + std::ptrdiff_t(kept)),
                      std::make_move_iterator(rows.end()));
        endInsertRows();
        changed = true;
    }
    return changed;
}

bool ConversationRowList::assign(std::vector<ConversationRow> rows)
{
    return replaceRange(0, size(), std::move(rows));
}

int ConversationRowList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ConversationRowList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ConversationRow &row = m_rows[std::size_t(index.row())];
    switch (role) {
    case KeyRole:
        return row.key;
    case MessageIDRole:
        return row.messageID;
    case KindRole:
        return kindName(row.kind);
    case GapAboveRole:
        return row.gapAbove;
    case ContainersRole:
        return containerList(row.containers);
    case TextRole:
        return row.text;
    case LevelRole:
        return row.level;
    case LanguageRole:
        return row.language.value_or(QString());
    case ContinuesAboveRole:
        return row.continuesAbove;
    case ContinuesBelowRole:
        return row.continuesBelow;
    case TableHeaderRole:
        return row.table.valueOrEmpty().header;
    case TableAlignmentsRole:
        return alignmentNames(row.table.valueOrEmpty().alignments);
    case TableRowsRole:
        return tableRowList(row.table.valueOrEmpty().rows);
    case AttachmentsRole:
        return attachmentList(row.attachments);
    case ActionsRole:
        return actionList(row.actions);
    case MediaRole:
        return row.media ? QVariant::fromValue(*row.media) : QVariant();
    case ShowsIndicatorRole:
        return row.showsIndicator;
    case IndicatorHasTextRole:
        return row.indicatorHasText;
    case HasFootnoteRole:
        return row.footnote.has_value();
    case FootnoteRole:
        return row.footnote.value_or(QString());
    case ShowsCopyRole:
        return row.showsCopy;
    default:
        return {};
    }
}

QHash<int, QByteArray> ConversationRowList::roleNames() const
{
    return {
        {KeyRole, "key"},
        {MessageIDRole, "messageID"},
        {KindRole, "kind"},
        {GapAboveRole, "gapAbove"},
        {ContainersRole, "containers"},
        {TextRole, "text"},
        {LevelRole, "level"},
        {LanguageRole, "language"},
        {ContinuesAboveRole, "continuesAbove"},
        {ContinuesBelowRole, "continuesBelow"},
        {TableHeaderRole, "tableHeader"},
        {TableAlignmentsRole, "tableAlignments"},
        {TableRowsRole, "tableRows"},
        {AttachmentsRole, "attachments"},
        {ActionsRole, "actions"},
        {MediaRole, "media"},
        {ShowsIndicatorRole, "showsIndicator"},
        {IndicatorHasTextRole, "indicatorHasText"},
        {HasFootnoteRole, "hasFootnote"},
        {FootnoteRole, "footnote"},
        {ShowsCopyRole, "showsCopy"},
    };
}

} // namespace velmorix::ui
