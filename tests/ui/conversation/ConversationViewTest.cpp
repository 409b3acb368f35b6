#include "tests/support/QmlTesting.h"
#include "tests/support/ServerDouble.h"
#include "tests/ui/conversation/PaneHarness.h"
#include "ui/conversation/PendingQuestion.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui::testing {
namespace {

// The first item drawn under `view` with the name (the list's rows are not its QObject children).
QQuickItem *drawnItem(QQuickItem *view, const char *name)
{
    const QList<QQuickItem *> named = itemsNamed(*view, QLatin1String(name));
    return named.isEmpty() ? nullptr : named.front();
}

QPoint centre(QQuickItem *item)
{
    return centreOf(*item);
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

// A chat shorter than the pane starts at the top and stays there when a message is sent.
// Another chat's rows put in the pane open at their end and follow it, whether its history is
// long or short, and wherever the reader had left the chat before.
TEST(ConversationViewTest, AnotherChatOpensAtItsEnd)
{
    PaneHarness pane(exchanges(1));
    ASSERT_NE(pane.list, nullptr);
    for (const int count : {300, 5, 300}) {
        SCOPED_TRACE(count);
        ConversationRowList other;
        other.assign(exchanges(count, 1000));
        pane.wheel(2);
        pane.view->setProperty("rows", QVariant::fromValue(&other));
        pane.settle();
        EXPECT_TRUE(QTest::qWaitFor([&] { return pane.atEnd(); }, 2000));
        EXPECT_TRUE(pane.view->property("following").toBool());
        pane.view->setProperty("rows", QVariant::fromValue(&pane.rows));
        pane.settle();
    }
}

TEST(ConversationViewTest, AShortChatStaysAtTheTop)
{
    PaneHarness pane(exchanges(1));
    ASSERT_NE(pane.list, nullptr);
    const qreal top =
        pane.list->property("originY").toReal() - pane.list->property("topMargin").toReal();
    EXPECT_EQ(pane.list->property("contentY").toReal(), top);

    QMetaObject::invokeMethod(pane.view, "send");
    pane.rows.replaceRange(pane.rows.size(), 0, {userRow(u"u-new"_s, u"Ещё вопрос"_s)});
    pane.settle();

    EXPECT_EQ(pane.list->property("contentY").toReal(), top);
    EXPECT_EQ(pane.topOfRow(u"u0/user"_s), pane.list->property("topMargin").toReal());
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

// A reply's copy button shows while the pointer is anywhere over the reply and copies the text the
// pane is asked for at the click; a code block's copies the whole block, all its pieces.
TEST(ConversationViewTest, CopyButtonsCopyWholeTextsAskedForAtTheClick)
{
    Row first = blockRow(u"a"_s, u"c0"_s, Row::Kind::Code, u"one"_s);
    first.continuesBelow = true;
    Row second = blockRow(u"a"_s, u"c1"_s, Row::Kind::Code, u"two"_s, 0);
    second.continuesAbove = true;
    std::vector<Row> rows{userRow(u"u"_s, u"Вопрос"_s, {}, 0),
                          blockRow(u"a"_s, u"p0"_s, Row::Kind::Paragraph, u"Ответ"_s, 24), first,
                          second, tailRow(u"a"_s, false)};
    PaneHarness pane(std::move(rows), "textOfRow: function(row) { return \"весь текст \" + row }");
    ASSERT_NE(pane.view, nullptr);
    QQuickItem *copy = drawnItem(pane.view, "messageCopy");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->opacity(), 0);

    QTest::mouseMove(pane.window, centre(drawnItem(pane.view, "paragraphText")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return copy->opacity() == 1; }));
    QTest::mouseClick(pane.window, Qt::LeftButton, {}, centre(copy));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"весь текст 4"_s);

    QQuickItem *codeCopy = drawnItem(pane.view, "codeCopy");
    ASSERT_NE(codeCopy, nullptr);
    QTest::mouseClick(pane.window, Qt::LeftButton, {}, centre(codeCopy));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"one\ntwo"_s);

    QTest::mouseMove(pane.window, QPoint(2, int(pane.view->height()) - 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return copy->opacity() == 0; }));
}

// What the reader asks for leaves the pane as its signals: a step to show, the earlier page, a
// suggestion with all its fields.
TEST(ConversationViewTest, ActionsLeaveAsSignals)
{
    const ActionSummary step{
        .id = u"s1"_s, .title = u"Прочитал файл"_s, .state = ActionSummary::State::Done};
    PaneHarness pane({stepsRow(u"a"_s, {step}, 0)}, "hasEarlier: true");
    ASSERT_NE(pane.view, nullptr);
    QSignalSpy shown(pane.view, SIGNAL(showAction(QVariant)));
    QSignalSpy earlier(pane.view, SIGNAL(loadEarlier()));

    QTest::mouseClick(pane.window, Qt::LeftButton, {}, centre(drawnItem(pane.view, "actionTitle")));
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toMap().value(u"id"_s).toString(), u"s1"_s);
    QTest::mouseClick(pane.window, Qt::LeftButton, {}, centre(drawnItem(pane.view, "loadEarlier")));
    QTest::mouseClick(pane.window, Qt::LeftButton, {}, centre(drawnItem(pane.view, "loadEarlier")));
    EXPECT_EQ(earlier.count(), 2) << "never disabled";

    PaneHarness empty({}, "suggestions: [{systemImage: \"bolt\", title: \"Идея\", "
                          "detail: \"Подробнее\", prompt: \"Придумай\"}]");
    QSignalSpy suggested(empty.view, SIGNAL(suggest(QVariant)));
    QTest::mouseClick(empty.window, Qt::LeftButton, {},
                      centre(drawnItem(empty.view, "suggestionTitle")));
    ASSERT_EQ(suggested.count(), 1);
    const QVariantMap picked = suggested.at(0).at(0).toMap();
    EXPECT_EQ(picked, (QVariantMap{{u"systemImage"_s, u"bolt"_s},
                                   {u"title"_s, u"Идея"_s},
                                   {u"detail"_s, u"Подробнее"_s},
                                   {u"prompt"_s, u"Придумай"_s}}));
}

// Only links that may open are links: a click on one leaves the pane as `openLink`, anywhere
// in a reply's text or table; a file link is plain text and a click on it does nothing.
TEST(ConversationViewTest, OnlyLinksThatMayOpenLeaveThePane)
{
    std::vector<Row> rows{blockRow(u"a"_s, u"p"_s, Row::Kind::Paragraph,
                                   u"[сводка](https://example.ru/a) и [файл](file:///etc/passwd)"_s,
                                   24),
                          blockRow(u"a"_s, u"t"_s, Row::Kind::Table, {})};
    rows.back().table = chat::MarkdownTable{.header = {u"[почта](mailto:team@example.ru)"_s},
                                            .alignments = {chat::MarkdownTable::Alignment::Leading},
                                            .rows = {{u"ячейка"_s}}};
    PaneHarness pane(std::move(rows));
    ASSERT_NE(pane.view, nullptr);
    QSignalSpy opened(pane.view, SIGNAL(openLink(QUrl)));
    const auto clickCharacter = [&](QQuickItem *text, int position) {
        QRectF box;
        QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, box),
                                  Q_ARG(int, position));
        QTest::mouseClick(pane.window, Qt::LeftButton, {},
                          text->mapToScene(box.center() + QPointF(2, 0)).toPoint());
    };

    QQuickItem *paragraph = drawnItem(pane.view, "paragraphText");
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->property("text").toString(), u"сводка и файл"_s);
    clickCharacter(paragraph, 1);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toUrl(), QUrl(u"https://example.ru/a"_s));
    clickCharacter(paragraph, 10);
    EXPECT_EQ(opened.count(), 1);

    clickCharacter(drawnItem(pane.view, "tableHeaderCell"), 1);
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened.at(1).at(0).toUrl(), QUrl(u"mailto:team@example.ru"_s));
}

// A media row is the item's card; a pending question is its card above the composer, and its
// answers leave the pane as signals.
TEST(ConversationViewTest, MediaAndQuestionsShowTheirCards)
{
    MediaItem failed{.id = u"m1"_s, .state = MediaItem::State::failed(u"Нет средств"_s)};
    Row media = blockRow(u"a"_s, u"media:m1"_s, Row::Kind::Media, {}, 24);
    media.media = failed;
    PaneHarness pane({media});
    ASSERT_NE(pane.view, nullptr);
    QQuickItem *hint = drawnItem(pane.view, "failureHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->property("text").toString(), u"Нет средств"_s);

    QQuickItem *slot = findItem(*pane.view, "questionSlot");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(drawnItem(slot, "answers"), nullptr);
    PendingQuestion question{
        .id = u"q"_s, .prompt = u"Какой формат?"_s, .options = {u"PNG"_s, u"JPEG"_s}};
    pane.view->setProperty("question", QVariant::fromValue(question));
    pane.settle();
    ASSERT_NE(drawnItem(slot, "answers"), nullptr);
    QSignalSpy answered(pane.view, SIGNAL(answer(QString)));
    QList<QQuickItem *> answerRows;
    for (QQuickItem *item : itemsUnder(*slot)) {
        if (item->property("answer").toString() == u"JPEG"_s)
            answerRows.append(item);
    }
    ASSERT_FALSE(answerRows.isEmpty());
    QTest::mouseClick(pane.window, Qt::LeftButton, {}, centre(answerRows.front()));
    ASSERT_EQ(answered.count(), 1);
    EXPECT_EQ(answered.at(0).at(0).toString(), u"JPEG"_s);

    pane.view->setProperty("question", QVariant());
    pane.settle();
    EXPECT_EQ(drawnItem(slot, "answers"), nullptr);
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
    rows.back().table = chat::MarkdownTable{.header = {hostile},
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
        for (QQuickItem *item : itemsUnder(*view)) {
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
