#pragma once

#include "tests/support/QmlHarness.h"
#include "tests/ui/conversation/PaneFixtures.h"
#include "ui/conversation/ConversationRowList.h"

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <memory>

namespace velmorix::ui::testing {

// The chat pane shown in a window over a row list the test fills, drawn still.
class PaneHarness
{
public:
    // `look`: "light", "dark" or "glass".
    explicit PaneHarness(std::vector<Row> rows, const QByteArray &properties = {},
                         QSize size = {800, 600}, const QString &look = QStringLiteral("light"));

    // Lets the list lay out and draw what changed.
    void settle();
    // The reader turns the wheel over the list (positive: towards the top) and lets it rest.
    void wheel(int steps);
    // The list is scrolled to the end of its content.
    bool atEnd() const;
    // The first row whose delegate shows below the list's top, and that delegate's top in the
    // list's coordinates.
    std::pair<QString, qreal> firstVisibleRow() const;
    qreal topOfRow(const QString &key) const;

    QmlHarness harness;
    ConversationRowList rows;
    std::unique_ptr<QObject> object;
    QQuickItem *view = nullptr;
    QQuickItem *list = nullptr;
    QQuickWindow *window = nullptr;

private:
    ulong wheelTime = 0;
};

} // namespace velmorix::ui::testing
