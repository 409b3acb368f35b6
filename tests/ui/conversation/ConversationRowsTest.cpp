#include "ui/conversation/ConversationRows.h"

#include "chat/conversation/ConversationMessages.h"
#include "chat/markdown/MarkdownParser.h"
#include "tests/ui/conversation/RowTesting.h"

#include <QtTest/QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using chat::ChatMessage;
using testing::describe;
using testing::keysOf;
using testing::reply;
using testing::userMessage;

// The keys a list model named in each kind of change, read as the change is told.
class KeyedChanges
{
public:
    explicit KeyedChanges(const ConversationRowList &list) : m_list(list)
    {
        QObject::connect(&list, &QAbstractItemModel::dataChanged, &list,
                         [this](const QModelIndex &from, const QModelIndex &to) {
                             for (int row = from.row(); row <= to.row(); ++row)
                                 changed.push_back(keyAt(row));
                         });
        QObject::connect(&list, &QAbstractItemModel::rowsAboutToBeRemoved, &list,
                         [this](const QModelIndex &, int first, int last) {
                             for (int row = first; row <= last; ++row)
                                 removed.push_back(keyAt(row));
                         });
        QObject::connect(&list, &QAbstractItemModel::rowsInserted, &list,
                         [this](const QModelIndex &, int first, int last) {
                             inserted.push_back({first, last});
                             for (int row = first; row <= last; ++row)
                                 insertedKeys.push_back(keyAt(row));
                         });
        QObject::connect(&list, &QAbstractItemModel::modelReset, &list, [this] { ++resets; });
    }

    std::size_t total() const { return changed.size() + removed.size() + inserted.size(); }
    void clear()
    {
        changed.clear();
        removed.clear();
        inserted.clear();
        insertedKeys.clear();
    }

    std::vector<std::string> changed;
    std::vector<std::string> removed;
    std::vector<std::pair<int, int>> inserted;
    std::vector<std::string> insertedKeys;
    int resets = 0;

private:
    std::string keyAt(int row) const { return m_list.rows()[std::size_t(row)].key.toStdString(); }

    const ConversationRowList &m_list;
};

// A streaming reply's next text, built fresh so that nothing but the list holds it.
ChatMessage streamingReply(const QString &id, const QString &text, qsizetype length)
{
    return reply(id, QString(text.constData(), length), true);
}

std::vector<ConversationRow> withoutTail(std::vector<ConversationRow> rows)
{
    std::erase_if(
        rows, [](const ConversationRow &row) { return row.kind == ConversationRow::Kind::Tail; });
    return rows;
}

// The rows of a reply that arrived finished with this text: a whole parse.
std::vector<ConversationRow> wholeRows(const std::vector<ChatMessage> &before, ChatMessage last)
{
    chat::ConversationMessages messages;
    std::vector<ChatMessage> all = before;
    last.state = ChatMessage::State{ChatMessage::State::Complete{}};
    all.push_back(std::move(last));
    messages.assign(std::move(all));
    ConversationRows rows(&messages, std::nullopt, nullptr);
    return rows.list()->rows();
}

class ConversationRowsTest : public ::testing::Test
{
protected:
    // Puts the next text of the reply at `row` in place as the conversation does.
    void stream(qsizetype row, const QString &text, qsizetype length)
    {
        const QString id = messages.at(row).id;
        messages.updateRow(row, [&] { return streamingReply(id, text, length); });
    }

    chat::ConversationMessages messages;
    testing::ManualFrames frames;
};

TEST_F(ConversationRowsTest, MessagesBecomeRowsOfTheirParts)
{
    ChatMessage withSteps = reply(u"r3"_s, u"Готово."_s);
    withSteps.actions = {chat::ToolAction{.name = u"bash"_s, .runID = u"t1"_s},
                         chat::ToolAction{.name = u"todo"_s, .runID = u"t2"_s}};
    ChatMessage cancelled = reply(u"r4"_s, u"Начал"_s);
    cancelled.state = ChatMessage::State{ChatMessage::State::Cancelled{}};
    ChatMessage generating = reply(u"r5"_s, u"Рисую"_s, true);
    generating.mediaInProgress = chat::MediaArtifact::Kind::Image;
    messages.assign({userMessage(u"u1"_s, u"Привет, <b>мир</b>"_s), reply(u"r1"_s, QString(), true),
                     reply(u"r2"_s, u"Ответ\n\n- a"_s, true), withSteps, cancelled, generating,
                     reply(u"r6"_s, QString())});
    ConversationRows rows(&messages, std::nullopt, &frames);

    EXPECT_EQ(describe(rows.list()->rows()),
              (std::vector<std::string>{
                  "user 24 'Привет, <b>мир</b>'",
                  // Thinking, no text yet: only the indicator.
                  "tail 24 indicator", "paragraph 24 'Ответ'", "paragraph 14 li(*/14) 'a'",
                  "tail 14 indicator+text",
                  // Hidden tools make no step; a finished reply can be copied.
                  "steps 24 steps=1", "paragraph 14 'Готово.'", "tail 14 copy",
                  "paragraph 24 'Начал'", "tail 14 footnote='Остановлено' copy",
                  // A card that generates shows its own progress: no indicator, no tail.
                  "paragraph 24 'Рисую'", "media 14 media=r5:progress",
                  // A finished reply with nothing in it has no rows.
              }));
    EXPECT_TRUE(rows.hasMessages());
}

TEST_F(ConversationRowsTest, StreamingChangesOnlyTheReplysRowsFromItsFirstUnsettledBlock)
{
    messages.assign({userMessage(u"u1"_s, u"Вопрос"_s), reply(u"r1"_s, u"**Ответ**\n\n- a\n- b"_s),
                     userMessage(u"u2"_s, u"Ещё"_s), reply(u"r2"_s, QString(), true)});
    ConversationRows rows(&messages, std::nullopt, &frames);
    QAbstractItemModelTester tester(rows.list(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    const std::vector<std::string> earlier = keysOf(rows.list()->rows());
    KeyedChanges changes(*rows.list());

    const QString text = u"Первый абзац.\n\nВторой абзац.\n\n```\nкод\n```\n\nКонец."_s;
    const qsizetype secondStarts = text.indexOf(u"Второй"_s) + 1;
    std::set<std::string> touched;
    std::vector<std::string> removed;
    for (qsizetype length = 3; length <= text.size(); length += 3) {
        stream(3, text, std::min(length, text.size()));
        frames.tick();
        touched.insert(changes.changed.begin(), changes.changed.end());
        touched.insert(changes.removed.begin(), changes.removed.end());
        removed.insert(removed.end(), changes.removed.begin(), changes.removed.end());
        if (length >= secondStarts + 3) {
            // The first paragraph ended with the blank line; nothing touches it again.
            EXPECT_EQ(std::count(changes.changed.begin(), changes.changed.end(), "r2/paragraph:0"),
                      0)
                << length;
        }
        changes.clear();
    }

    EXPECT_EQ(changes.resets, 0);
    // New blocks go in above the tail; its indicator is never made anew.
    EXPECT_EQ(std::count(removed.begin(), removed.end(), "r2/tail"), 0);
    for (const std::string &key : earlier) {
        if (key.rfind("r2/", 0) != 0) {
            EXPECT_EQ(touched.count(key), 0u) << key;
        }
    }
    EXPECT_EQ(
        withoutTail(rows.list()->rows()),
        withoutTail(wholeRows({messages.at(0), messages.at(1), messages.at(2)}, messages.at(3))));
}

struct Shape
{
    const char *name;
    QString text;
};

QString repeatedLines(int count, const QString &line)
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += line + QString::number(i) + u'\n';
    return out;
}

QString crlf(QString text)
{
    return text.replace(u"\n"_s, u"\r\n"_s);
}

const std::vector<Shape> &shapes()
{
    static const QString mixed =
        u"# Отчёт\n\nВот что **нашёл**: выручка `+12 %` и [сводка](https://example.ru).\n"
        "Вторая строка абзаца.\n\n"
        "- пункт\n  - вложенный\n- [x] готово\n\n"
        "7. семь\n8. восемь\n\n"
        "> цитата\n> > вложенная\n> - в списке\n\n"
        "| a | b |\n|:--|--:|\n| 1 | 2 |\n| 3 | 4 |\n\n"
        "$$\nx^2\n$$\n\n"
        "```python\nprint(1)\n```\n\n---\nКонец"_s;
    static const std::vector<Shape> all = {
        {"mixed", mixed},
        {"mixed with CRLF", crlf(mixed)},
        {"one long code fence",
         u"Код:\n\n```cpp\n"_s + repeatedLines(450, u"int x = "_s) + u"```\nпосле"_s},
        {"an unclosed long fence", u"```\n"_s + repeatedLines(260, u"``"_s)},
        {"one long paragraph", repeatedLines(450, u"Длинная строка абзаца номер "_s)},
        {"math closed late", u"$$ a\n\nb\n\n- c\n\nd $$\n\nпосле"_s},
        {"nested lists and quotes",
         u"> 1. один\n>    > цитата\n>    ещё\n> 2. два\n>\n> - [ ] дело\n\n- a\n\n  b\n- c"_s},
        {"a growing table", u"| h |\n|---|\n"_s + repeatedLines(230, u"| row "_s)},
    };
    return all;
}

// The reply streamed in random pieces, several per frame at times, shows after every frame the
// rows a whole parse of the same text gives; once finished, exactly those rows.
TEST_F(ConversationRowsTest, RowsAfterEveryFrameEqualTheRowsOfAWholeParse)
{
    for (const Shape &shape : shapes()) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(shape.name) + ", seed " + std::to_string(seed));
            std::mt19937 random(seed);
            messages.assign({userMessage(u"u1"_s, u"Вопрос"_s), reply(u"r1"_s, QString(), true)});
            ConversationRows rows(&messages, std::nullopt, &frames);
            qsizetype length = 0;
            while (length < shape.text.size()) {
                length = std::min(shape.text.size(),
                                  length + std::uniform_int_distribution<qsizetype>(1, 64)(random));
                stream(1, shape.text, length);
                if (std::uniform_int_distribution<int>(0, 2)(random) == 0 &&
                    length < shape.text.size()) {
                    continue;
                }
                frames.tick();
                ASSERT_EQ(describe(withoutTail(rows.list()->rows())),
                          describe(withoutTail(wholeRows({messages.at(0)}, messages.at(1)))))
                    << "at " << length;
            }
            messages.replace(1, reply(u"r1"_s, shape.text));
            EXPECT_EQ(rows.list()->rows(), wholeRows({messages.at(0)}, messages.at(1)));
        }
    }
}

TEST_F(ConversationRowsTest, EveryPrefixOfAShortReplyShowsTheRowsOfAWholeParse)
{
    for (const Shape &shape : shapes()) {
        if (shape.text.size() > 400)
            continue;
        SCOPED_TRACE(shape.name);
        messages.assign({reply(u"r1"_s, QString(), true)});
        ConversationRows rows(&messages, std::nullopt, &frames);
        for (qsizetype length = 1; length <= shape.text.size(); ++length) {
            stream(0, shape.text, length);
            frames.tick();
            ASSERT_EQ(withoutTail(rows.list()->rows()), withoutTail(wholeRows({}, messages.at(0))))
                << "at " << length;
        }
    }
}

TEST_F(ConversationRowsTest, AGrowingLongBlockTouchesOnlyItsLastPiece)
{
    messages.assign({reply(u"r1"_s, QString(), true)});
    ConversationRows rows(&messages, std::nullopt, &frames);
    KeyedChanges changes(*rows.list());
    const QString text = u"```\n"_s + repeatedLines(700, u"line "_s);

    std::set<std::string> closed;
    for (qsizetype length = 0; length < text.size();) {
        length = std::min(text.size(), length + 40);
        stream(0, text, length);
        frames.tick();
        for (const std::string &key : changes.changed)
            EXPECT_EQ(closed.count(key), 0u) << key << " changed after it was closed";
        for (const std::string &key : changes.removed)
            EXPECT_EQ(closed.count(key), 0u) << key << " removed after it was closed";
        changes.clear();
        const std::vector<ConversationRow> &now = rows.list()->rows();
        for (const ConversationRow &row : now) {
            if (row.continuesBelow)
                closed.insert(row.key.toStdString());
        }
    }
    EXPECT_EQ(closed.size(), 3u);
    EXPECT_EQ(rows.codeOf(0),
              chat::MarkdownParser::parse(text).front().as<chat::MarkdownBlock::Code>()->text);
}

TEST_F(ConversationRowsTest, StreamingChangesWaitForTheFrameAndTheEndShowsAtOnce)
{
    messages.assign({userMessage(u"u1"_s, u"Вопрос"_s), reply(u"r1"_s, QString(), true)});
    ConversationRows rows(&messages, std::nullopt, &frames);
    KeyedChanges changes(*rows.list());
    const QString text = u"Один.\n\nДва.\n\nТри."_s;

    for (qsizetype length = 1; length <= 10; ++length)
        stream(1, text, length);
    EXPECT_EQ(changes.total(), 0u);
    EXPECT_EQ(frames.requests, 1);
    EXPECT_TRUE(frames.tick());
    EXPECT_EQ(describe(withoutTail(rows.list()->rows())),
              (std::vector<std::string>{"user 24 'Вопрос'", "paragraph 24 'Один.'",
                                        "paragraph 14 'Два'"}));
    EXPECT_FALSE(frames.tick());

    stream(1, text, 14);
    changes.clear();
    // The end of the stream does not wait.
    messages.replace(1, reply(u"r1"_s, text));
    EXPECT_EQ(
        describe(rows.list()->rows()),
        (std::vector<std::string>{"user 24 'Вопрос'", "paragraph 24 'Один.'", "paragraph 14 'Два.'",
                                  "paragraph 14 'Три.'", "tail 14 copy"}));
    changes.clear();
    frames.tick();
    EXPECT_EQ(changes.total(), 0u);
}

TEST_F(ConversationRowsTest, NothingKeepsTheStreamingTextBetweenUpdates)
{
    messages.assign({userMessage(u"u1"_s, u"Вопрос"_s), reply(u"r1"_s, QString(), true)});
    ConversationRows rows(&messages, std::nullopt, &frames);
    const QString text = u"Абзац.\n\n```\nкод\nещё\n```\n\n- a\n- b"_s;

    for (qsizetype length = 1; length <= text.size(); ++length) {
        stream(1, text, length);
        frames.tick();
        // Only the list holds the text: the next delta grows it in place.
        ASSERT_TRUE(messages.at(1).text.isDetached()) << length;
    }
}

TEST_F(ConversationRowsTest, StepsThatComeMidStreamGoAboveTheTextWithoutRebuildingIt)
{
    messages.assign({reply(u"r1"_s, u"Первый.\n\nВторой"_s, true)});
    ConversationRows rows(&messages, std::nullopt, &frames);
    KeyedChanges changes(*rows.list());

    ChatMessage withStep = reply(u"r1"_s, u"Первый.\n\nВторой"_s, true);
    withStep.actions = {chat::ToolAction{.name = u"bash"_s, .runID = u"t1"_s}};
    messages.replace(0, withStep);
    frames.tick();

    EXPECT_EQ(describe(rows.list()->rows()),
              (std::vector<std::string>{"steps 24 steps=1", "paragraph 14 'Первый.'",
                                        "paragraph 14 'Второй'", "tail 14 indicator+text"}));
    EXPECT_EQ(changes.insertedKeys, (std::vector<std::string>{"r1/steps"}));
    EXPECT_EQ(changes.removed, std::vector<std::string>{});
    EXPECT_EQ(changes.changed, (std::vector<std::string>{"r1/paragraph:0"}));
}

TEST_F(ConversationRowsTest, AnEarlierPageIsInsertedAtRowZeroAndNothingElseMoves)
{
    messages.assign({userMessage(u"m2"_s, u"Вопрос"_s), reply(u"m3"_s, u"Ответ"_s)});
    ConversationRows rows(&messages, std::nullopt, &frames);
    QAbstractItemModelTester tester(rows.list(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    KeyedChanges changes(*rows.list());

    messages.prepend({userMessage(u"m0"_s, u"Раньше"_s), reply(u"m1"_s, u"- a\n- b"_s)});

    ASSERT_EQ(changes.inserted, (std::vector<std::pair<int, int>>{{0, 3}}));
    EXPECT_EQ(changes.changed.size() + changes.removed.size(), 0u);
    EXPECT_EQ(changes.resets, 0);
    EXPECT_EQ(keysOf(rows.list()->rows()),
              (std::vector<std::string>{"m0/user", "m1/paragraph:0.0.0", "m1/paragraph:0.1.0",
                                        "m1/tail", "m2/user", "m3/paragraph:0", "m3/tail"}));
}

TEST_F(ConversationRowsTest, RepeatedMessageIdsStillGiveUniqueKeys)
{
    messages.assign(
        {userMessage(u"a"_s, u"1"_s), reply(u"a"_s, u"x\n\ny"_s), userMessage(u"a"_s, u"2"_s)});
    ConversationRows rows(&messages, std::nullopt, &frames);
    QAbstractItemModelTester tester(rows.list(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(keysOf(rows.list()->rows()),
              (std::vector<std::string>{"a/user", "a#1/paragraph:0", "a#1/paragraph:1", "a#1/tail",
                                        "a#2/user"}));

    // Another "a" in front takes the first key; the rows after it follow under theirs.
    messages.prepend({userMessage(u"a"_s, u"0"_s)});
    const std::vector<std::string> keys = keysOf(rows.list()->rows());
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    EXPECT_EQ(keys.front(), "a/user");
    EXPECT_EQ(describe(rows.list()->rows()[1]), "user 24 '1'");
    EXPECT_EQ(keys[1], "a#1/user");
}

TEST_F(ConversationRowsTest, CopyReadsTheMessageWhenPressedAndCodeJoinsItsPieces)
{
    const QString code = repeatedLines(250, u"x = "_s).chopped(1);
    ChatMessage withStep = reply(u"r1"_s, u"Вот:\n\n```\n"_s + code + u"\n```"_s);
    withStep.actions = {chat::ToolAction{.name = u"bash"_s, .runID = u"t1"_s},
                        chat::ToolAction{.name = u"grep"_s, .runID = u"t1"_s}};
    messages.assign({withStep});
    ConversationRows rows(&messages, std::nullopt, &frames);
    const int tail = int(rows.list()->size()) - 1;

    EXPECT_EQ(rows.textOf(tail), withStep.text);
    EXPECT_EQ(rows.codeOf(3), code);
    EXPECT_EQ(rows.codeOf(2), code);
    EXPECT_EQ(rows.codeOf(1), QString());
    ASSERT_TRUE(rows.actionFor(0, u"t1#1"_s).has_value());
    EXPECT_EQ(rows.actionFor(0, u"t1#1"_s)->kind, ActionSummary::Kind::Search);
    EXPECT_FALSE(rows.actionFor(0, u"t2"_s).has_value());
    EXPECT_EQ(rows.textOf(tail + 1), QString());
}

TEST_F(ConversationRowsTest, RemovedMessagesTakeTheirRowsAndHasMessagesFollows)
{
    messages.assign({userMessage(u"u1"_s, u"Вопрос"_s), reply(u"r1"_s, u"a\n\nb"_s)});
    ConversationRows rows(&messages, std::nullopt, &frames);
    int told = 0;
    QObject::connect(&rows, &ConversationRows::hasMessagesChanged, &rows, [&told] { ++told; });

    messages.removeIDs({u"r1"_s});
    EXPECT_EQ(keysOf(rows.list()->rows()), (std::vector<std::string>{"u1/user"}));
    messages.removeIDs({u"u1"_s});
    EXPECT_EQ(rows.list()->size(), 0);
    EXPECT_FALSE(rows.hasMessages());
    EXPECT_EQ(told, 1);
}

} // namespace
} // namespace velmorix::ui
