#include "tests/ui/conversation/PaneHarness.h"

#include <QtGui/QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::ui::testing {

PaneHarness::PaneHarness(std::vector<Row> initial, const QByteArray &properties, QSize size,
                         const QString &look)
    : harness({u"QtQuick"_s, u"Velmorix.Design"_s, u"Velmorix.UI.Conversation"_s})
{
    harness.setLook(look);
    harness.desktop.set(false, true);
    rows.assign(std::move(initial));
    // Over the glass backdrop, as the window shows it under the glass look.
    object =
        harness.create("Item {\n"
                       "    property alias pane: pane\n"
                       "    GlassBackdrop { anchors.fill: parent; visible: Appearance.glass }\n"
                       "    ConversationView { id: pane; anchors.fill: parent; " +
                       properties + " }\n}\n");
    auto *page = qobject_cast<QQuickItem *>(object.get());
    view = page ? page->property("pane").value<QQuickItem *>() : nullptr;
    if (!view) {
        ADD_FAILURE() << "no pane";
        return;
    }
    view->setProperty("rows", QVariant::fromValue(&rows));
    page->setSize(size);
    window = &harness.show(*page, size);
    list = findItem(*view, "list");
    EXPECT_NE(list, nullptr);
    settle();
    // The change of state fades and moves its parts; let it end.
    const auto still = [&] {
        const QString state = view->property("paneState").toString();
        const struct
        {
            const char *name;
            bool shown;
        } parts[] = {{"messageList", state == u"messages"_s},
                     {"loader", state == u"loading"_s},
                     {"emptyTitle", state == u"empty"_s}};
        for (const auto &part : parts) {
            if (findItem(*view, part.name)->opacity() != (part.shown ? 1 : 0))
                return false;
        }
        const qreal suggestions = findItem(*view, "suggestions")->opacity();
        QQuickItem *bottom = findItem(*view, "bottomColumn");
        const qreal bottomY = state == u"empty"_s ? view->property("emptyTop").toReal() +
                                                        findItem(*view, "emptyTitle")->height()
                                                  : view->height() - bottom->height();
        return (suggestions == 0 || suggestions == 1) && bottom->y() == bottomY;
    };
    EXPECT_TRUE(QTest::qWaitFor(still));
    settle();
}

void PaneHarness::settle()
{
    // A frame polishes and lays out; a second one draws what the first one's changes moved.
    for (int i = 0; i < 3; ++i) {
        harness.grab();
        QCoreApplication::processEvents();
    }
}

void PaneHarness::wheel(int steps)
{
    const QPointF at(view->width() / 2, view->height() / 3);
    for (int i = 0; i < std::abs(steps); ++i) {
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, steps > 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // A notch every 50 ms, as a hand turns it.
        wheelTime += 50;
        event.setTimestamp(wheelTime);
        QCoreApplication::sendEvent(window, &event);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->property("moving").toBool(); }));
    settle();
}

bool PaneHarness::atEnd() const
{
    const qreal end = list->property("originY").toReal() +
                      list->property("contentHeight").toReal() +
                      list->property("bottomMargin").toReal();
    return std::abs(list->property("contentY").toReal() + list->height() - end) < 1;
}

std::pair<QString, qreal> PaneHarness::firstVisibleRow() const
{
    const qreal top = list->property("contentY").toReal();
    int index = -1;
    QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index),
                              Q_ARG(qreal, list->width() / 2), Q_ARG(qreal, top + 1));
    if (index < 0)
        return {};
    const QString key = rows.rows()[std::size_t(index)].key;
    return {key, topOfRow(key)};
}

qreal PaneHarness::topOfRow(const QString &key) const
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item),
                              Q_ARG(int, int(rows.indexOfKey(key))));
    return item ? item->mapToItem(list, QPointF(0, 0)).y() : qQNaN();
}

} // namespace velmorix::ui::testing
