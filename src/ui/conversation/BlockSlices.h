#pragma once

#include <QtCore/QObject>
#include <QtCore/QVariantList>
#include <QtGui/QFont>
#include <QtQmlIntegration/qqmlintegration.h>

Q_MOC_INCLUDE("ui/conversation/ConversationRowList.h")

namespace velmorix::ui {

class ConversationRowList;

// What a row needs of the other slices of its block: a long code block or table is cut into
// several rows, yet it is copied whole and its columns line up across the cuts.
class BlockSlices : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(velmorix::ui::ConversationRowList *rows READ rows WRITE setRows NOTIFY rowsChanged)

public:
    explicit BlockSlices(QObject *parent = nullptr);

    ConversationRowList *rows() const { return m_rows; }
    void setRows(ConversationRowList *rows);

    // The whole text of the block whose slice is at `row`: the slices' texts joined by line
    // breaks (each slice ends at a line end, without it). The row's own text when it stands
    // alone; empty for no row.
    Q_INVOKABLE QString blockText(int row) const;
    // The width of each column of the table whose slice is at `row`, over the header and every
    // row of every slice: the widest cell's text, at most `maxTextWidth`, plus `padding` on
    // both sides.
    Q_INVOKABLE QVariantList tableColumnWidths(int row, const QFont &headerFont,
                                               const QFont &cellFont, qreal maxTextWidth,
                                               qreal padding) const;

Q_SIGNALS:
    void rowsChanged();

private:
    ConversationRowList *m_rows = nullptr;
};

} // namespace velmorix::ui
