#pragma once

#include "ui/conversation/MediaContent.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix::ui {

// The answer rows of a question card as a list model. A new list is applied by key: rows whose
// keys stay keep their delegates (moved, and updated in place), others leave or come in.
class QuestionRows : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Row
    {
        // Unique within the list.
        QString key;
        QString title;
        std::optional<QString> detail;
        std::optional<MediaContent> preview;
        // The model whose icon the row shows; empty for rows without one.
        QString modelId;
        // What the row answers with.
        QString answer;
        friend bool operator==(const Row &, const Row &) = default;
    };

    enum Role {
        TitleRole = Qt::UserRole + 1,
        DetailRole,
        HasDetailRole,
        // A MediaContent in a QVariant; invalid without a preview.
        PreviewRole,
        HasPreviewRole,
        ModelIdRole,
        AnswerRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void update(std::vector<Row> next);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Row> m_rows;
};

} // namespace velmorix::ui
