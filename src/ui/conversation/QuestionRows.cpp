#include "ui/conversation/QuestionRows.h"

#include <QtCore/QSet>

#include <algorithm>

namespace velmorix::ui {

void QuestionRows::update(std::vector<Row> next)
{
    QSet<QString> keys;
    for (const Row &row : next)
        keys.insert(row.key);
    if (keys.size() != qsizetype(next.size())) {
        // Repeated keys name no row for certain: start over.
        beginResetModel();
        m_rows = std::move(next);
        endResetModel();
        return;
    }
    // Rows whose keys are gone leave; the others move to their new places, keeping their
    // delegates; new keys come in where they stand.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (!keys.contains(m_rows[std::size_t(i)].key)) {
            beginRemoveRows({}, i, i);
            m_rows.erase(m_rows.begin() + i);
            endRemoveRows();
        }
    }
    for (int i = 0; i < int(next.size()); ++i) {
        Row &wanted = next[std::size_t(i)];
        const auto found =
            std::find_if(m_rows.begin() + i, m_rows.end(),
                         [&wanted](const Row &row) { return row.key == wanted.key; });
        if (found == m_rows.end()) {
            beginInsertRows({}, i, i);
            m_rows.insert(m_rows.begin() + i, std::move(wanted));
            endInsertRows();
            continue;
        }
        const int from = int(found - m_rows.begin());
        if (from != i) {
            beginMoveRows({}, from, from, {}, i);
            std::rotate(m_rows.begin() + i, m_rows.begin() + from, m_rows.begin() + from + 1);
            endMoveRows();
        }
        if (!(m_rows[std::size_t(i)] == wanted)) {
            m_rows[std::size_t(i)] = std::move(wanted);
            Q_EMIT dataChanged(index(i), index(i));
        }
    }
}

int QuestionRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant QuestionRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[std::size_t(index.row())];
    switch (role) {
    case TitleRole:
        return row.title;
    case DetailRole:
        return row.detail.value_or(QString());
    case HasDetailRole:
        return row.detail.has_value();
    case PreviewRole:
        return row.preview ? QVariant::fromValue(*row.preview) : QVariant();
    case HasPreviewRole:
        return row.preview.has_value();
    case ModelIdRole:
        return row.modelId;
    case AnswerRole:
        return row.answer;
    default:
        return {};
    }
}

QHash<int, QByteArray> QuestionRows::roleNames() const
{
    return {{TitleRole, "title"},     {DetailRole, "detail"},         {HasDetailRole, "hasDetail"},
            {PreviewRole, "preview"}, {HasPreviewRole, "hasPreview"}, {ModelIdRole, "modelId"},
            {AnswerRole, "answer"}};
}

} // namespace velmorix::ui
