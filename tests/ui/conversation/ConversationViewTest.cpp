#include "tests/support/QmlTesting.h"
#include "tests/support/ServerDouble.h"
#include "tests/ui/conversation/PaneHarness.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui::testing {
namespace {

// Every item drawn under `item` (the list's rows are not its QObject children).
void collectItems(QQuickItem *item, QList<QQuickItem *> &items)
{
    for (QQuickItem *child : item->childItems()) {
        items.append(child);
        collectItems(child, items);
    }
}

QQuickItem *drawnItem(QQuickItem *view, const char *name)
{
    QList<QQuickItem *> items;
    collectItems(view, items);
    for (QQuickItem *item : items) {
        if (item->objectName() == QLatin1String(name))
            return item;
    }
    return nullptr;
}

bool shows(QQuickItem &view, const char *name)
{
    QQuickItem *item = findItem(view, name);
    return item && item->isVisible() && item->opacity() == 1;
}

// The list, the loader and the empty state by the pane's inputs; the composer's column sits at
// the bottom under the list or the loader, and above the middle in the empty state.
TEST(ConversationViewTest, ShowsOneOfItsThreeStates)
{
    const struct
    {
        bool hasRows;
        bool isLoading;
        const char *state;
        const char *shown;
        std::vector<const char *> hidden;
        bool composerAtBottom;
    } cases[] = {
        {false, false, "empty", "emptyTitle", {"messageList", "loader"}, false},
        {false, true, "loading", "loader", {"messageList", "emptyTitle", "suggestions"}, true},
        {true, true, "messages", "messageList", {"loader", "emptyTitle", "suggestions"}, true},
        {true, false, "messages", "messageList", {"loader", "emptyTitle", "suggestions"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.state) + (c.isLoading ? " while loading" : ""));
        PaneHarness pane(c.hasRows ? exchanges(2) : std::vector<Row>{},
                         QByteArray("emptyTitle: \"Чем помочь?\"; suggestions: [{systemImage: "
                                    "\"bolt\", title: \"Идея\", detail: \"\", prompt: \"p\"}]; "
                                    "isLoading: ") +
                             (c.isLoading ? "true" : "false"));
        ASSERT_NE(pane.view, nullptr);
        EXPECT_EQ(pane.view->property("paneState").toString(), QString::fromLatin1(c.state));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shows(*pane.view, c.shown); }));
        for (const char *name : c.hidden)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !findItem(*pane.view, name)->isVisible(); }))
                << name;
        if (!c.isLoading && !c.hasRows) {
            EXPECT_TRUE(shows(*pane.view, "suggestions"));
        }

        QQuickItem *bottom = findItem(*pane.view, "bottomColumn");
        ASSERT_NE(bottom, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const qreal end = bottom->y() + bottom->height();
            return c.composerAtBottom ? qFuzzyCompare(end, pane.view->height())
                                      : end < pane.view->height() / 2 + 36;
        })) << bottom->y();
    }
}

// Streaming text grows the last row: the list follows while the reader is at the end, keeps
// the reader's place above, follows again once the reader is back at the end, and sending
// brings the end back from anywhere.
TEST(ConversationViewTest, FollowsTheEndOnlyWhileTheReaderIsThere)
{
    std::vector<Row> initial = exchanges(40);
    initial.push_back(blockRow(u"a-live"_s, u"p0"_s, Row::Kind::Paragraph, u"Начало"_s, 24));
    PaneHarness pane(std::move(initial));
    ASSERT_NE(pane.list, nullptr);
    EXPECT_TRUE(pane.atEnd()) << "the list opens at its end";

    QString text = u"Начало"_s;
    const auto grow = [&] {
        text += u"\nещё одна строка ответа"_s;
        Row row = pane.rows.rows().back();
        row.text = text;
        pane.rows.replaceRange(pane.rows.size() - 1, 1, {row});
        pane.settle();
    };

    grow();
    grow();
    EXPECT_TRUE(pane.atEnd());
    EXPECT_TRUE(pane.view->property("following").toBool());

    pane.wheel(3);
    EXPECT_FALSE(pane.view->property("following").toBool());
    const qreal reading = pane.list->property("contentY").toReal();
    const auto [key, top] = pane.firstVisibleRow();
    grow();
    grow();
    EXPECT_FALSE(pane.atEnd());
    EXPECT_EQ(pane.list->property("contentY").toReal(), reading);
    EXPECT_EQ(pane.topOfRow(key), top);

    pane.wheel(-30);
    EXPECT_TRUE(pane.atEnd());
    EXPECT_TRUE(pane.view->property("following").toBool());
    grow();
    EXPECT_TRUE(pane.atEnd());

    pane.wheel(5);
    ASSERT_FALSE(pane.atEnd());
    QMetaObject::invokeMethod(pane.view, "send");
    pane.rows.replaceRange(pane.rows.size(), 0, {userRow(u"u-new"_s, u"Ещё вопрос"_s)});
    pane.settle();
    EXPECT_TRUE(pane.atEnd());
    EXPECT_TRUE(pane.view->property("following").toBool());
}

// The reader pressed the load-earlier button or reads in the middle: the earlier page goes in
// above and the row at the top of the view stays where it was.
TEST(ConversationViewTest, AnEarlierPageKeepsTheFirstVisibleRowInPlace)
{
    const struct
    {
        const char *name;
        int wheelSteps;
    } cases[] = {{"at the top", 200}, {"in the middle", 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PaneHarness pane(exchanges(30, 100), "hasEarlier: true");
        ASSERT_NE(pane.list, nullptr);
        pane.wheel(c.wheelSteps);
        const auto [key, top] = pane.firstVisibleRow();
        ASSERT_FALSE(key.isEmpty());

        pane.rows.replaceRange(0, 0, exchanges(20));
        pane.settle();

        EXPECT_EQ(pane.firstVisibleRow().first, key);
        EXPECT_NEAR(pane.topOfRow(key), top, 0.5);
    }
}

// Text from outside is shown as it is written in every field: nothing in it is markup, and the
// picture it names is never asked for. A rich text item over the same engine does ask, so the
// server would have seen a request.
TEST(ConversationViewTest, ShowsOutsideTextLiterallyAndFetchesNothing)
{
    ServerDouble server;
    server.on("GET", u"/p").reply(ScriptedReply::status(404));
    const QString hostile = u"<b>x</b><img src=\"%1\">"_s.arg(server.url(u"/p").toString());
    const MessageAttachment file{.id = u"f"_s, .name = hostile};
    const ActionSummary step{
        .id = u"s"_s, .title = hostile, .detail = hostile, .state = ActionSummary::State::Done};

    std::vector<Row> rows{userRow(u"u"_s, hostile, {file}, 0), stepsRow(u"a"_s, {step})};
    rows.push_back(blockRow(u"a"_s, u"h"_s, Row::Kind::Heading, hostile));
    rows.back().level = 2;
    rows.push_back(blockRow(u"a"_s, u"p"_s, Row::Kind::Paragraph, hostile));
    rows.push_back(blockRow(u"a"_s, u"c"_s, Row::Kind::Code, hostile));
    rows.back().language = hostile;
    rows.push_back(blockRow(u"a"_s, u"t"_s, Row::Kind::Table, {}));
    rows.back().table = {.header = {hostile},
                         .alignments = {chat::MarkdownTable::Alignment::Leading},
                         .rows = {{hostile}}};
    rows.push_back(tailRow(u"a"_s, false, hostile, {file}));
    const QByteArray escaped = hostile.toUtf8().replace('"', "\\\"");
    PaneHarness pane(std::move(rows), "height: 1400; notice: \"" + escaped + "\"", {800, 1400});
    PaneHarness empty({}, "emptyTitle: \"" + escaped +
                              "\"; suggestions: [{systemImage: \"bolt\", "
                              "title: \"" +
                              escaped + "\", detail: \"\", prompt: \"\"}]");

    const struct
    {
        QQuickItem *view;
        const char *name;
    } fields[] = {
        {pane.view, "userText"},        {pane.view, "actionTitle"},
        {pane.view, "actionDetail"},    {pane.view, "headingText"},
        {pane.view, "paragraphText"},   {pane.view, "codeText"},
        {pane.view, "codeLanguage"},    {pane.view, "tableCell"},
        {pane.view, "tableHeaderCell"}, {pane.view, "footnote"},
        {pane.view, "attachmentName"},  {pane.view, "noticeText"},
        {empty.view, "emptyTitle"},     {empty.view, "suggestionTitle"},
    };
    for (const auto &field : fields) {
        QQuickItem *item = drawnItem(field.view, field.name);
        ASSERT_NE(item, nullptr) << field.name;
        EXPECT_TRUE(item->isVisible()) << field.name;
        EXPECT_EQ(item->property("textFormat").toInt(), 0) << field.name << " is plain text";
        EXPECT_EQ(item->property("text").toString(), hostile) << field.name;
    }
    // Every drawn text that holds it, whoever made it, is plain.
    for (QQuickItem *view : {pane.view, empty.view}) {
        QList<QQuickItem *> items;
        collectItems(view, items);
        for (QQuickItem *item : items) {
            if (item->property("text").toString().contains(u"<img"_s)) {
                EXPECT_EQ(item->property("textFormat").toInt(), 0)
                    << item->objectName().toStdString();
            }
        }
    }
    QTest::qWait(300);
    EXPECT_TRUE(server.requests().isEmpty());

    auto control =
        pane.harness.create("Text { textFormat: Text.RichText; text: \"" + escaped + "\" }");
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(server.waitForRequests(1));
}

} // namespace
} // namespace velmorix::ui::testing
