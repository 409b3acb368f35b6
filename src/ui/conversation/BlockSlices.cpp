#include "ui/conversation/BlockSlices.h"

#include "ui/conversation/ConversationRowList.h"

#include <QtGui/QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace velmorix::ui {

BlockSlices::BlockSlices(QObject *parent) : QObject(parent) {}

void BlockSlices::setRows(ConversationRowList *rows)
{
    if (m_rows == rows)
        return;
    m_rows = rows;
    Q_EMIT rowsChanged();
}

QString BlockSlices::blockText(int row) const
{
    return m_rows ? m_rows->blockText(row) : QString();
}

QVariantList BlockSlices::tableColumnWidths(int row, const QFont &headerFont, const QFont &cellFont,
                                            qreal maxTextWidth, qreal padding) const
{
    if (!m_rows || row < 0 || row >= m_rows->size())
        return {};
    const QFontMetricsF headerMetrics(headerFont);
    const QFontMetricsF cellMetrics(cellFont);
    std::vector<qreal> widths;
    const auto widen = [&](const QStringList &cells, const QFontMetricsF &metrics) {
        if (widths.size() < std::size_t(cells.size()))
            widths.resize(std::size_t(cells.size()), 0);
        for (qsizetype column = 0; column < cells.size(); ++column) {
            // The widest line of the cell, since a line break inside it stays one.
            qreal width = 0;
            for (const QStringView line : QStringView(cells[column]).split(QLatin1Char('\n')))
                width = std::max(width, metrics.horizontalAdvance(line.toString()));
            widths[std::size_t(column)] = std::max(widths[std::size_t(column)], width);
        }
    };
    const auto [first, end] = m_rows->blockRange(row);
    for (qsizetype i = first; i < end; ++i) {
        const chat::MarkdownTable &table = m_rows->rows()[std::size_t(i)].table.valueOrEmpty();
        widen(table.header, headerMetrics);
        for (const QStringList &cells : table.rows)
            widen(cells, cellMetrics);
    }
    QVariantList result;
    result.reserve(qsizetype(widths.size()));
    for (qreal width : widths)
        result.append(std::ceil(std::min(width, maxTextWidth)) + 2 * padding);
    return result;
}

} // namespace velmorix::ui
