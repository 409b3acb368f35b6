#pragma once

#include "ui/conversation/ConversationRow.h"

#include <QtCore/QAbstractListModel>
#include <QtQmlIntegration/qqmlintegration.h>

#include <utility>
#include <vector>

namespace velmorix::ui {

// The rows of a conversation as the list view reads them. Every change is told row by row,
// never as a reset, so a streaming message never tears down the rows above it and rows put in
// front keep the view's place.
class ConversationRowList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the conversation")

public:
    enum Roles {
        KeyRole = Qt::UserRole + 1,
        MessageIDRole,
        // "user", "steps", "heading", "paragraph", "code", "math", "rule", "table", "media",
        // "tail".
        KindRole,
        GapAboveRole,
        // A list of {type: "quote" | "listItem", markerWidth, marker: "none" | "bullet" |
        // "number" | "checked" | "unchecked", number, joinsAbove}, outermost first.
        ContainersRole,
        TextRole,
        LevelRole,
        // The code's language; empty when the fence named none.
        LanguageRole,
        ContinuesAboveRole,
        ContinuesBelowRole,
        TableHeaderRole,
        // "leading", "center" or "trailing" per column.
        TableAlignmentsRole,
        // A list of rows, each a list of cell texts.
        TableRowsRole,
        // A list of {key, id, name, isImage}.
        AttachmentsRole,
        // A list of {key, id, kind, title, isCode, hasDetail, detail, state}; kind and state as
        // their names ("command", "running", …).
        ActionsRole,
        // The MediaItem, for the media card.
        MediaRole,
        ShowsIndicatorRole,
        IndicatorHasTextRole,
        HasFootnoteRole,
        FootnoteRole,
        ShowsCopyRole,
    };

    explicit ConversationRowList(QObject *parent = nullptr);

    const std::vector<ConversationRow> &rows() const { return m_rows; }
    qsizetype size() const { return qsizetype(m_rows.size()); }
    // The row with the key; -1 when none.
    qsizetype indexOfKey(const QString &key) const;
    // The first and one past the last row of the block whose piece is at `row` (a long block is
    // cut into adjacent rows of one message, chained by continuesBelow and continuesAbove).
    std::pair<qsizetype, qsizetype> blockRange(qsizetype row) const;
    // The whole text of that block: the pieces' texts joined by line breaks (each piece ends at
    // a line end, without it); empty for no row.
    QString blockText(qsizetype row) const;

    // Puts `rows` in place of the `count` rows from `first`: the leading rows whose keys are
    // unchanged stay and are told changed only where their value differs; the others are
    // removed and inserted. Gives whether anything changed.
    bool replaceRange(qsizetype first, qsizetype count, std::vector<ConversationRow> rows);
    // The whole list, as replaceRange over every row.
    bool assign(std::vector<ConversationRow> rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<ConversationRow> m_rows;
};

} // namespace velmorix::ui
