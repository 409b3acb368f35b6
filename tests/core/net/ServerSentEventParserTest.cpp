#include "core/net/ServerSentEventParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

using Events = std::vector<ServerSentEvent>;

ServerSentEvent event(QString name, QString data, std::optional<QString> id = std::nullopt)
{
    return ServerSentEvent{std::move(name), std::move(data), std::move(id)};
}

Events feedWhole(QByteArrayView bytes)
{
    ServerSentEventParser parser;
    return parser.feed(bytes);
}

Events feedInPieces(QByteArrayView bytes, qsizetype pieceSize)
{
    ServerSentEventParser parser;
    Events events;
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
        parser.feed(bytes.sliced(at, std::min(pieceSize, bytes.size() - at)), events);
    return events;
}

template <std::size_t N>
QByteArray withNul(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

struct StreamCase
{
    const char *name;
    QByteArray bytes;
    Events expected;
};

class ServerSentEventStreamTest : public ::testing::TestWithParam<StreamCase>
{};

TEST_P(ServerSentEventStreamTest, GivesTheSameEventsHoweverTheChunksFall)
{
    const StreamCase &c = GetParam();
    EXPECT_EQ(feedWhole(c.bytes), c.expected);
    for (const qsizetype piece : {1, 2, 3, 7}) {
        EXPECT_EQ(feedInPieces(c.bytes, piece), c.expected) << "pieces of " << piece;
    }
    // Every single cut into two chunks.
    for (qsizetype cut = 0; cut <= c.bytes.size(); ++cut) {
        ServerSentEventParser parser;
        Events events = parser.feed(QByteArrayView(c.bytes).first(cut));
        parser.feed(QByteArrayView(c.bytes).sliced(cut), events);
        EXPECT_EQ(events, c.expected) << "cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerSentEventStreamTest,
    ::testing::Values(
        StreamCase{"NamedEvent", "event: turn\ndata: {}\n\n", {event(u"turn"_s, u"{}"_s)}},
        StreamCase{"UnnamedIsMessage", "data: hello\n\n", {event(u"message"_s, u"hello"_s)}},
        StreamCase{"DataLinesJoined", "data: a\ndata: b\n\n", {event(u"message"_s, u"a\nb"_s)}},
        StreamCase{
            "CRLFEndsOneLine", "data: a\r\ndata: b\r\n\r\n", {event(u"message"_s, u"a\nb"_s)}},
        StreamCase{"LoneCREndsALine", "data: a\rdata: b\r\r", {event(u"message"_s, u"a\nb"_s)}},
        // The last event of a stream whose lines end in CR is whole once its blank line's CR
        // is in, even though no byte follows.
        StreamCase{"LoneCRBlankLineAtTheEnd",
                   "data: a\r\rdata: b\r\r",
                   {event(u"message"_s, u"a"_s), event(u"message"_s, u"b"_s)}},
        StreamCase{"NoSpaceAfterColon", "data:x\n\n", {event(u"message"_s, u"x"_s)}},
        StreamCase{"OnlyOneSpaceRemoved", "data:  x\n\n", {event(u"message"_s, u" x"_s)}},
        StreamCase{"FieldWithoutColonIsEmptyValue", "data\n\n", {event(u"message"_s, u""_s)}},
        StreamCase{"CommentDispatchesNothing", ": keep-alive\n\n", {}},
        StreamCase{"NameWithoutDataIsCleared",
                   "event: lonely\n\ndata: x\n\n",
                   {event(u"message"_s, u"x"_s)}},
        StreamCase{"FieldNamesAreCaseSensitive", "Data: x\nEVENT: y\n\n", {}},
        StreamCase{"RetryAndUnknownFieldsIgnored",
                   "retry: 10\nfoo: bar\ndata: x\n\n",
                   {event(u"message"_s, u"x"_s)}},
        StreamCase{"IdOutlivesDispatches",
                   "id: 5\n\ndata: a\n\ndata: b\nid: 6\n\ndata: c\n\n",
                   {event(u"message"_s, u"a"_s, u"5"_s), event(u"message"_s, u"b"_s, u"6"_s),
                    event(u"message"_s, u"c"_s, u"6"_s)}},
        StreamCase{
            "EmptyIdIsAnIdentifier", "id\ndata: a\n\n", {event(u"message"_s, u"a"_s, u""_s)}},
        StreamCase{"EmptyIdReplacesAnEarlierOne",
                   "id: 5\ndata: a\n\nid\ndata: b\n\nid:\ndata: c\n\n",
                   {event(u"message"_s, u"a"_s, u"5"_s), event(u"message"_s, u"b"_s, u""_s),
                    event(u"message"_s, u"c"_s, u""_s)}},
        // Only the value's own bytes are looked at for a NUL, however long it is.
        StreamCase{"NulAfterAnIdLineDoesNotCount",
                   withNul("id: 12\n:\0\ndata: x\n\nid: 0123456789abcdefghij\ndata: y\n\n"),
                   {event(u"message"_s, u"x"_s, u"12"_s),
                    event(u"message"_s, u"y"_s, u"0123456789abcdefghij"_s)}},
        StreamCase{"IdWithNulIgnored",
                   withNul("id: 1\n\nid: a\0b\ndata: x\n\n"),
                   {event(u"message"_s, u"x"_s, u"1"_s)}},
        StreamCase{"InvalidUTF8BecomesReplacement",
                   "data: a\xff"
                   "b\n\n",
                   {event(u"message"_s, u"a\uFFFDb"_s)}},
        StreamCase{"MultibyteText", "data: Привет\n\n", {event(u"message"_s, u"Привет"_s)}},
        StreamCase{"MalformedLineAmongValidOnes",
                   "data: Привет\ndata: \xE2\x82\ndata: ok\n\n",
                   {event(u"message"_s, u"Привет\n\uFFFD\uFFFD\nok"_s)}},
        // Cut anywhere, a sequence of any length is read whole once its last byte is in.
        StreamCase{"SequencesOfEveryLength",
                   "data: a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z\n\n",
                   {event(u"message"_s, u"a\u00E9\u20AC\U0001F600z"_s)}},
        // Each byte of the cut sequence stands as the decoder reads it.
        StreamCase{"SequenceCutShortByALetter",
                   "data: \xF0\x9F\x98"
                   "A\xD0\n\n",
                   {event(u"message"_s, QString::fromUtf8("\xF0\x9F\x98"
                                                          "A\xD0"))}},
        StreamCase{"InvalidUTF8InIdBecomesReplacement",
                   "id: 7\xff\ndata: x\n\n",
                   {event(u"message"_s, u"x"_s, u"7\uFFFD"_s)}},
        // U+FEFF inside a line is a character like any other.
        StreamCase{"ByteOrderMarkOpeningAValueIsKept",
                   "data: \xEF\xBB\xBFx\nid: \xEF\xBB\xBF"
                   "1\n\n",
                   {event(u"message"_s, u"\uFEFFx"_s, u"\uFEFF1"_s)}},
        StreamCase{
            "UnfinishedEventNotDelivered", "data: a\n\ndata: b\n", {event(u"message"_s, u"a"_s)}},
        StreamCase{"UnfinishedLineNotDelivered",
                   "data: a\n\ndata: b\n\ndata",
                   {event(u"message"_s, u"a"_s), event(u"message"_s, u"b"_s)}}),
    [](const ::testing::TestParamInfo<StreamCase> &info) { return std::string(info.param.name); });

// Each data value as the decoder reads it: the event's text is the decoded line and its bytes
// are that text's UTF-8, so readers of either agree.
TEST(ServerSentEventParserTest, KeepsDataAsTheUTF8OfItsDecodedText)
{
    const QByteArray values[] = {
        "plain ASCII longer than one word",
        "Привет, мир: a mix of Кириллица and ASCII",
        "abcdefgh\xD0\xAF",
        "abcdefghi\xF0\x9F\x98\x80",
        "\xEF\xBF\xBF\xED\x9F\xBF\xF4\x8F\xBF\xBF",
        "\xC0\xAF overlong",
        "\xE0\x80\xAF overlong",
        "\xF0\x80\x80\xAF overlong",
        "\xED\xA0\x80 surrogate",
        "\xF4\x90\x80\x80 above the last code point",
        "\xF5\x80\x80\x80",
        "\x80 lone continuation",
        "cut short at the end \xD0",
        "cut short at the end \xF0\x9F\x98",
        "short\xE2\x82",
    };
    for (const QByteArray &value : values) {
        const QString text = QString::fromUtf8(value);
        const QByteArray stream = "data: " + value + "\n\n";
        const Events events = feedWhole(stream);
        ASSERT_EQ(events.size(), 1u) << value.toStdString();
        EXPECT_EQ(events.front().dataText(), text) << value.toStdString();
        EXPECT_EQ(events.front().data().toByteArray(), text.toUtf8()) << value.toStdString();
        // A line cut across chunks is read as the same line, whatever byte the cuts fall on.
        for (const qsizetype piece : {1, 2, 3, 5, 17})
            EXPECT_EQ(feedInPieces(stream, piece), events)
                << value.toStdString() << " in pieces of " << piece;
        for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
            ServerSentEventParser parser;
            Events cutEvents = parser.feed(QByteArrayView(stream).first(cut));
            parser.feed(QByteArrayView(stream).sliced(cut), cutEvents);
            EXPECT_EQ(cutEvents, events) << value.toStdString() << " cut at " << cut;
        }
    }
}

TEST(ServerSentEventParserTest, CRAtTheEndOfAChunkAndLFOpeningTheNextEndOneLine)
{
    ServerSentEventParser parser;
    EXPECT_TRUE(parser.feed("data: a\r").empty());
    EXPECT_EQ(parser.feed("\ndata: b\n\n"), Events{event(u"message"_s, u"a\nb"_s)});
}

TEST(ServerSentEventParserTest, DeliversEachEventWithTheChunkThatCompletesIt)
{
    ServerSentEventParser parser;
    EXPECT_TRUE(parser.feed("data: fir").empty());
    EXPECT_EQ(parser.feed("st\n\ndata: sec"), Events{event(u"message"_s, u"first"_s)});
    EXPECT_EQ(parser.feed("ond\n\n"), Events{event(u"message"_s, u"second"_s)});
}

TEST(ServerSentEventParserTest, KeepsTheLastIdentifierReadable)
{
    ServerSentEventParser parser;
    EXPECT_EQ(parser.lastID(), std::nullopt);
    parser.feed("id: 41\n\nid: 42\n");
    EXPECT_EQ(parser.lastID(), u"42"_s);
}

// Many events share one storage block: they must keep their bytes whether the consumer holds
// them (new blocks are made) or lets them go (blocks are used again), and after the parser is
// gone.
TEST(ServerSentEventParserTest, EventsKeepTheirBytesAcrossStorageBlocks)
{
    QByteArray stream;
    Events expected;
    for (int i = 0; i < 3000; ++i) {
        const QByteArray id = QByteArray::number(i);
        // Now and then an event larger than a block, in several lines.
        QByteArray data = "Привет " + id + QByteArray(i % 50, 'x');
        if (i % 1000 == 500)
            data = QByteArray(40 * 1024, 'l') + "\ndata: " + QByteArray(40 * 1024, 'm');
        stream += "id: " + id + "\ndata: " + data + "\n\n";
        expected.push_back(event(u"message"_s,
                                 QString::fromUtf8(data).replace(u"\ndata: "_s, u"\n"_s),
                                 QString::fromLatin1(id)));
    }
    for (const qsizetype piece : {5, 64, 1000, 16 * 1024}) {
        Events held;
        std::size_t letGoMatching = 0;
        {
            auto parser = std::make_unique<ServerSentEventParser>();
            auto letGo = std::make_unique<ServerSentEventParser>();
            for (qsizetype at = 0; at < stream.size(); at += piece) {
                const QByteArrayView chunk =
                    QByteArrayView(stream).sliced(at, std::min(piece, stream.size() - at));
                parser->feed(chunk, held);
                for (const ServerSentEvent &each : letGo->feed(chunk)) {
                    if (letGoMatching < expected.size() && each == expected[letGoMatching])
                        ++letGoMatching;
                }
            }
        }
        EXPECT_EQ(letGoMatching, expected.size()) << "pieces of " << piece;
        ASSERT_EQ(held.size(), expected.size()) << "pieces of " << piece;
        for (std::size_t i = 0; i < held.size(); ++i) {
            ASSERT_EQ(held[i], expected[i]) << "event " << i << ", pieces of " << piece;
        }
    }
}

TEST(ServerSentEventParserTest, CopiesOfAnEventShareItsBytes)
{
    ServerSentEvent copy;
    {
        ServerSentEventParser parser;
        const Events events = parser.feed("id: 9\ndata: общий\n\n");
        ASSERT_EQ(events.size(), 1u);
        copy = events.front();
    }
    EXPECT_EQ(copy, event(u"message"_s, u"общий"_s, u"9"_s));
    EXPECT_EQ(copy.dataText(), u"общий"_s);
    EXPECT_EQ(copy.idText(), u"9"_s);
    EXPECT_EQ(ServerSentEvent().data().size(), 0);
    EXPECT_EQ(ServerSentEvent().id(), std::nullopt);
}

TEST(ServerSentEventParserTest, RefusesAnUnfinishedLineAboveTheLimitFedInSmallChunks)
{
    ServerSentEventParser parser;
    const QByteArray piece(64 * 1024, 'x');
    parser.feed("data: ");
    qsizetype fed = 6;
    bool overflowed = false;
    while (!overflowed && fed <= ServerSentEventParser::maxLineBytes + piece.size()) {
        try {
            parser.feed(piece);
            fed += piece.size();
        } catch (const ServerSentEventParser::Overflow &) {
            overflowed = true;
        }
    }
    EXPECT_TRUE(overflowed);
    EXPECT_GT(fed + piece.size(), ServerSentEventParser::maxLineBytes);
}

TEST(ServerSentEventParserTest, AcceptsALineJustBelowTheLimit)
{
    ServerSentEventParser parser;
    const qsizetype dataBytes = ServerSentEventParser::maxLineBytes - 6;
    parser.feed("data: ");
    parser.feed(QByteArray(dataBytes, 'y'));
    const Events events = parser.feed("\n\n");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().data().size(), dataBytes);
}

TEST(ServerSentEventParserTest, RefusesAnEventWhoseDataGrowsAboveTheLimit)
{
    ServerSentEventParser parser;
    const QByteArray line = "data: " + QByteArray(1024 * 1024, 'z') + '\n';
    bool overflowed = false;
    int lines = 0;
    while (!overflowed && lines < 64) {
        try {
            parser.feed(line);
            ++lines;
        } catch (const ServerSentEventParser::Overflow &) {
            overflowed = true;
        }
    }
    EXPECT_TRUE(overflowed);
    EXPECT_EQ(lines, ServerSentEventParser::maxEventBytes / (1024 * 1024 + 1));
}

} // namespace
} // namespace velmorix
