#pragma once

#include "tests/support/QmlHarness.h"
#include "ui/conversation/ConversationRowList.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace velmorix::ui::testing {

// Rows as the row list gives them, with the gaps the conversation uses: 24 points between
// messages, 14 between the parts of a reply and its top-level blocks, 8 inside quotes and list
// items.
using Row = ConversationRow;
using Container = ConversationRow::Container;

inline Row userRow(const QString &message, const QString &text,
                   std::vector<MessageAttachment> attachments = {}, double gap = 24)
{
    Row row;
    row.key = message + QStringLiteral("/user");
    row.messageID = message;
    row.kind = Row::Kind::User;
    row.gapAbove = gap;
    row.text = text;
    row.attachments = std::move(attachments);
    return row;
}

inline Row blockRow(const QString &message, const QString &piece, Row::Kind kind,
                    const QString &text, double gap = 14, std::vector<Container> containers = {})
{
    Row row;
    row.key = message + u'/' + piece;
    row.messageID = message;
    row.kind = kind;
    row.gapAbove = gap;
    row.text = text;
    row.containers = std::move(containers);
    return row;
}

inline Row stepsRow(const QString &message, std::vector<ActionSummary> actions, double gap = 24)
{
    Row row = blockRow(message, QStringLiteral("steps"), Row::Kind::Steps, {}, gap);
    row.actions = std::move(actions);
    return row;
}

inline Row tailRow(const QString &message, bool streaming, std::optional<QString> footnote = {},
                   std::vector<MessageAttachment> files = {})
{
    Row row = blockRow(message, QStringLiteral("tail"), Row::Kind::Tail, {});
    row.showsIndicator = streaming;
    row.indicatorHasText = true;
    row.showsCopy = !streaming;
    row.footnote = std::move(footnote);
    row.attachments = std::move(files);
    return row;
}

inline Container quote(bool joinsAbove = false)
{
    return Container{.type = Container::Type::Quote, .joinsAbove = joinsAbove};
}

inline Container listItem(double markerWidth, Container::Marker marker, QString number = {},
                          bool joinsAbove = false)
{
    return Container{.type = Container::Type::ListItem,
                     .markerWidth = markerWidth,
                     .marker = marker,
                     .number = std::move(number),
                     .joinsAbove = joinsAbove};
}

// `count` exchanges: a question and a two-paragraph answer each.
inline std::vector<Row> exchanges(int count, int first = 0)
{
    std::vector<Row> rows;
    for (int i = first; i < first + count; ++i) {
        const QString user = QStringLiteral("u%1").arg(i);
        const QString reply = QStringLiteral("a%1").arg(i);
        rows.push_back(userRow(user, QStringLiteral("Вопрос номер %1").arg(i)));
        rows.push_back(blockRow(reply, QStringLiteral("p0"), Row::Kind::Paragraph,
                                QStringLiteral("Ответ %1: первый абзац.").arg(i), 24));
        rows.push_back(blockRow(reply, QStringLiteral("p1"), Row::Kind::Paragraph,
                                QStringLiteral("Второй абзац ответа %1.").arg(i)));
        rows.push_back(tailRow(reply, false));
    }
    return rows;
}

} // namespace velmorix::ui::testing
