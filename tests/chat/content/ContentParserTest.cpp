#include "chat/content/ContentParser.h"

#include "chat/content/MessageContent.h"
#include "core/json/JSONValue.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

MessageContent stored(const QString &text)
{
    return MessageContent::parsing(text, false);
}

MessageContent streaming(const QString &text)
{
    return MessageContent::parsing(text, true);
}

QString dataBlock(const char *name, const QByteArray &json)
{
    return u"<"_s + QLatin1StringView(name) + u">"_s + QString::fromLatin1(json.toBase64()) +
           u"</"_s + QLatin1StringView(name) + u">"_s;
}

TEST(ContentParserTest, PlainTextIsOnlyTrimmed)
{
    const MessageContent content = stored(u"  \n Привет, мир\u00A0\n\n "_s);
    EXPECT_EQ(content.text, u"Привет, мир\u00A0"_s);
    EXPECT_EQ(content, (MessageContent{.text = content.text}));
}

TEST(ContentParserTest, ReasoningBlocks)
{
    const MessageContent one = stored(u"<thinking>plan</thinking>Answer"_s);
    ASSERT_EQ(one.reasoning.size(), 1u);
    EXPECT_EQ(one.reasoning[0],
              (ReasoningStep{u"thinking-0"_s, std::nullopt, u"Размышление"_s, u"plan"_s, true}));
    EXPECT_EQ(one.text, u"Answer"_s);

    const MessageContent two =
        stored(u"<thinking data-step-id=\"classify\">a</thinking><thinking "
               u"data-step-id=\"x1\">b</thinking>"
               "<thinking data-step-title=\"&quot;Q&quot; &amp; A\">c</thinking>"
               "<thinking data-step-id=\"reasoning\" data-step-title=\"\">d</thinking>"_s);
    ASSERT_EQ(two.reasoning.size(), 4u);
    EXPECT_EQ(two.reasoning[0].id, u"classify-0"_s);
    EXPECT_EQ(two.reasoning[0].title, u"Определение типа запроса"_s);
    EXPECT_EQ(two.reasoning[1].id, u"x1-1"_s);
    EXPECT_EQ(two.reasoning[1].title, u"Шаг"_s);
    EXPECT_EQ(two.reasoning[2].id, u"thinking-2"_s);
    EXPECT_EQ(two.reasoning[2].title, u"\"Q\" & A"_s);
    EXPECT_EQ(two.reasoning[3].title, u"Процесс размышления"_s);
}

TEST(ContentParserTest, UnclosedReasoningDependsOnMode)
{
    const MessageContent kept = stored(u"A<thinking>plan"_s);
    EXPECT_TRUE(kept.reasoning.empty());
    EXPECT_EQ(kept.text, u"Aplan"_s);

    const MessageContent live = streaming(u"A<thinking>plan</thi"_s);
    ASSERT_EQ(live.reasoning.size(), 1u);
    EXPECT_EQ(live.reasoning[0].text, u"plan"_s);
    EXPECT_FALSE(live.reasoning[0].isComplete);
    EXPECT_EQ(live.text, u"A"_s);
}

TEST(ContentParserTest, CutOffTagsAtTheEnd)
{
    struct Case
    {
        QString text;
        QString streamingText;
        QString storedText;
    };
    const Case cases[] = {
        {u"Hi <th"_s, u"Hi"_s, u"Hi <th"_s},
        {u"Hi </thinking"_s, u"Hi"_s, u"Hi </thinking"_s},
        {u"Hi <"_s, u"Hi"_s, u"Hi"_s},
        {u"Hi </"_s, u"Hi"_s, u"Hi"_s},
        {u"Hi <agen"_s, u"Hi"_s, u"Hi"_s},
        {u"Hi <attachment uid=\"1\""_s, u"Hi"_s, u"Hi"_s},
        {u"Hi <thinking x"_s, u"Hi"_s, u"Hi <thinking x"_s},
        {u"a < b"_s, u"a < b"_s, u"a < b"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(streaming(c.text).text, c.streamingText) << c.text.toStdString();
        EXPECT_EQ(stored(c.text).text, c.storedText) << c.text.toStdString();
    }
}

TEST(ContentParserTest, Attachments)
{
    const MessageContent content =
        stored(u"<attachment uid=\"u1\" name=\"a &quot;b&quot; &amp;lt;\" url=\"/x\" file_id=\"\" "
               "duration=\"12.5\" />text"_s);
    ASSERT_EQ(content.attachments.size(), 1u);
    EXPECT_EQ(content.attachments[0].uid, u"u1"_s);
    EXPECT_EQ(content.attachments[0].name, u"a \"b\" &amp;lt;"_s);
    EXPECT_EQ(content.attachments[0].fileID, std::nullopt);
    EXPECT_EQ(content.attachments[0].duration, 12.5);
    EXPECT_EQ(content.text, u"text"_s);

    struct Case
    {
        QString duration;
        std::optional<double> expected;
    };
    const Case durations[] = {{u" 1"_s, std::nullopt},
                              {u"inf"_s, std::nullopt},
                              {u"1e999"_s, std::nullopt},
                              {u"1.5 "_s, std::nullopt},
                              {u"1e+15"_s, 1e15},
                              {u"-3"_s, -3.0},
                              {u"+2"_s, 2.0},
                              {u""_s, std::nullopt}};
    for (const Case &c : durations) {
        const MessageContent parsed = stored(
            u"<attachment uid=\"\" name=\"\" url=\"\" duration=\""_s + c.duration + u"\" />"_s);
        ASSERT_EQ(parsed.attachments.size(), 1u);
        EXPECT_EQ(parsed.attachments[0].duration, c.expected) << c.duration.toStdString();
    }

    const MessageContent single = stored(u"<attachment uid='1' name='n' />x"_s);
    ASSERT_EQ(single.attachments.size(), 1u);
    EXPECT_EQ(single.attachments[0], ContentAttachment{});

    for (const QString &text :
         {u"a<attachment uid=\"1\">b"_s, u"a<attachment uid=\"1\""_s, u"a<attachment/>b"_s}) {
        const MessageContent removed = stored(text);
        EXPECT_TRUE(removed.attachments.empty()) << text.toStdString();
        EXPECT_FALSE(removed.text.contains(u"attachment"_s)) << text.toStdString();
    }
}

TEST(ContentParserTest, AttachmentTagsRoundTrip)
{
    const ContentAttachment attachment{
        .uid = u"u\"<1>"_s,
        .name = u"отчёт & план.pdf"_s,
        .url = u"/api/v1/files/f1/content"_s,
        .fileID = u"f1"_s,
        .thumbnailFileID = u"t1"_s,
        .mimeType = u"application/pdf"_s,
        .duration = 1e15,
        .resolution = u"1920x1080"_s,
    };
    const MessageContent content = stored(attachment.tag() + u"\n\nтекст"_s);
    ASSERT_EQ(content.attachments.size(), 1u);
    EXPECT_EQ(content.attachments[0], attachment);
    EXPECT_EQ(content.text, u"текст"_s);
}

TEST(ContentParserTest, FileLinks)
{
    struct Case
    {
        QString text;
        std::vector<ContentFile> files;
        QString visible;
    };
    const Case cases[] = {
        {u"See [Report.pdf](/api/v1/files/3f2a-99/content) now"_s,
         {ContentFile(u"3f2a-99"_s, u"Report.pdf"_s)},
         u"See now"_s},
        {u"[x](/api/v1/files/ab/content/%D0%BE%D1%82%D1%87%D1%91%D1%82.txt)"_s,
         {ContentFile(u"ab"_s, u"отчёт.txt"_s)},
         u""_s},
        {u"[//](/api/v1/files/abcdef12/content)"_s,
         {ContentFile(u"abcdef12"_s, u"file-abcdef"_s)},
         u""_s},
        {u"[a](/api/v1/files/ab/content) [b](/api/v1/files/ab/content)!"_s,
         {ContentFile(u"ab"_s, u"a"_s)},
         u"!"_s},
        {u"📎 **Скачать файл**: [a](/api/v1/files/ab/content)"_s,
         {ContentFile(u"ab"_s, u"a"_s)},
         u""_s},
        {u"ok СКАЧАТЬ ФАЙЛ: [a](/api/v1/files/ab/content)"_s,
         {ContentFile(u"ab"_s, u"a"_s)},
         u"ok"_s},
        {u"**Скачать файл**:\n[a](/api/v1/files/ab/content)\nnext"_s,
         {ContentFile(u"ab"_s, u"a"_s)},
         u"next"_s},
        {u"[a](https://example.com/api/v1/files/ab/content)"_s,
         {},
         u"[a](https://example.com/api/v1/files/ab/content)"_s},
        {u"[a](/api/v1/files/abg/content)"_s, {}, u"[a](/api/v1/files/abg/content)"_s},
        {u"[](/api/v1/files/ab/content)"_s, {}, u"[](/api/v1/files/ab/content)"_s},
        {u"[a\nb](/api/v1/files/ab/content)"_s, {}, u"[a\nb](/api/v1/files/ab/content)"_s},
        {u"[a](/api/v1/files/ab/contents)"_s, {}, u"[a](/api/v1/files/ab/contents)"_s},
    };
    for (const Case &c : cases) {
        const MessageContent content = stored(c.text);
        EXPECT_EQ(content.files, c.files) << c.text.toStdString();
        EXPECT_EQ(content.text, c.visible) << c.text.toStdString();
    }
}

// A link's text is sought back over at most 1023 bytes and its path name read over at most 1024:
// at the bound the link is taken, one byte over it stays text, in both modes.
TEST(ContentParserTest, LinkTextAndPathNameBounds)
{
    const QString target = u"](/api/v1/files/ab/content"_s;
    const QString text1023 = QString(511, u'я') + u"x"_s;
    const QString name1024(1024, u'n');
    const QString deadName = u"[a"_s + target + u"/"_s + QString(1000, u'n');
    struct Case
    {
        const char *what;
        QString text;
        std::vector<ContentFile> files;
        QString visible;
    };
    const Case cases[] = {
        {"link text of 1023 bytes",
         u"["_s + text1023 + target + u")"_s,
         {ContentFile(u"ab"_s, text1023)},
         u""_s},
        {"link text of 1024 bytes",
         u"[y"_s + text1023 + target + u")"_s,
         {},
         u"[y"_s + text1023 + target + u")"_s},
        {"path name of 1024 bytes",
         u"[a"_s + target + u"/"_s + name1024 + u")"_s,
         {ContentFile(u"ab"_s, name1024)},
         u""_s},
        {"path name of 1025 bytes",
         u"[a"_s + target + u"/n"_s + name1024 + u")"_s,
         {},
         u"[a"_s + target + u"/n"_s + name1024 + u")"_s},
        {"path name that never ends",
         u"[a"_s + target + u"/n"_s + name1024 + u" и всё"_s,
         {},
         u"[a"_s + target + u"/n"_s + name1024 + u" и всё"_s},
        // The first name runs on past its bound; the link inside it still closes in time.
        {"link inside a name past its bound",
         deadName + u"[b](/api/v1/files/cd/content/y) конец"_s,
         {ContentFile(u"cd"_s, u"y"_s)},
         deadName + u" конец"_s},
    };
    for (const Case &c : cases) {
        for (const bool isStreaming : {false, true}) {
            const MessageContent content = MessageContent::parsing(c.text, isStreaming);
            EXPECT_EQ(content.files, c.files) << c.what << (isStreaming ? ", streaming" : "");
            EXPECT_EQ(content.text, c.visible) << c.what << (isStreaming ? ", streaming" : "");
        }
    }
}

TEST(ContentParserTest, MediaFences)
{
    const MessageContent image = stored(u"a\n```image\n{\"file_id\": \"f1\"}\n```\nb"_s);
    ASSERT_EQ(image.media.size(), 1u);
    EXPECT_EQ(image.media[0].fallbackID, u"image-0"_s);
    EXPECT_EQ(image.media[0].url, u"/api/v1/files/f1/content"_s);
    EXPECT_EQ(image.text, u"a\n\nb"_s);

    const MessageContent video = stored(u"```video\n{\"status\":\"pending\"}\n```"_s);
    ASSERT_EQ(video.media.size(), 1u);
    EXPECT_EQ(video.media[0].kind, MediaArtifact::Kind::Video);
    EXPECT_EQ(video.media[0].id(), u"video-0"_s);

    const QString open = u"a\n```image\n{\"file_id\": \"f1\"}"_s;
    EXPECT_EQ(stored(open).text, open);
    EXPECT_EQ(streaming(open).text, u"a"_s);

    const MessageContent invalid = stored(u"a```image\n{nope\n```"_s);
    EXPECT_TRUE(invalid.media.empty());
    EXPECT_EQ(invalid.text, u"a"_s);
}

TEST(ContentParserTest, WorkflowBlocksDisappearUnread)
{
    EXPECT_EQ(stored(u"a<n8n-workflow-data><thinking>x</thinking></n8n-workflow-data>\n\n b"_s),
              (MessageContent{.text = u"ab"_s}));
    EXPECT_EQ(stored(u"a<n8n-workflow-data>x"_s).text, u"a<n8n-workflow-data>x"_s);
}

TEST(ContentParserTest, DataBlocks)
{
    const QByteArray agents =
        R"([{"id":"a1","name":"Поиск","status":"running","tools":[{"name":"web"}],"result":"ok"},{"name":"no id"}])";
    const QByteArray later = R"([{"id":"a1","name":"Поиск 2"}])";
    const MessageContent content = stored(u"x"_s + dataBlock("agents-data", agents) + u"y"_s +
                                          dataBlock("agents-data", later));
    ASSERT_EQ(content.agents.size(), 1u);
    EXPECT_EQ(content.agents[0].name, u"Поиск 2"_s);
    EXPECT_TRUE(content.agents[0].tools.empty());
    EXPECT_EQ(content.text, u"xy"_s);

    const MessageContent first = stored(dataBlock("agents-data", agents));
    ASSERT_EQ(first.agents.size(), 1u);
    EXPECT_EQ(first.agents[0].status, AgentCard::Status::Running);
    ASSERT_EQ(first.agents[0].tools.size(), 1u);
    EXPECT_EQ(first.agents[0].tools[0].agentID, u"a1"_s);
    EXPECT_EQ(first.agents[0].result, u"ok"_s);

    EXPECT_TRUE(stored(dataBlock("agents-data", R"({"id":"a1"})")).agents.empty());

    const QByteArray pause =
        R"({"type":"interrupt","kind":"media-model-select","interrupt_id":"i1"})";
    const MessageContent paused = stored(dataBlock("interrupt-data", pause));
    ASSERT_TRUE(paused.pause);
    EXPECT_EQ(paused.pause->mediaKind(), MediaPause::Kind::ModelSelect);
    EXPECT_FALSE(
        stored(dataBlock("interrupt-data", R"({"type":"other","kind":"k","interrupt_id":"i"})"))
            .pause);

    // URL-safe alphabet, broken by whitespace.
    QByteArray encoded =
        QByteArray(R"({"type":"interrupt","kind":"k??>","interrupt_id":"i~~"})")
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    ASSERT_TRUE(encoded.contains('-') || encoded.contains('_'));
    encoded.insert(10, "\n  ");
    const MessageContent urlSafe =
        stored(u"<interrupt-data>"_s + QString::fromLatin1(encoded) + u"</interrupt-data>"_s);
    ASSERT_TRUE(urlSafe.pause);
    EXPECT_EQ(urlSafe.pause->kind, u"k?\?>"_s);

    EXPECT_EQ(stored(u"a<agents-data>!!</agents-data>b"_s), (MessageContent{.text = u"ab"_s}));
}

TEST(ContentParserTest, StrayDataTags)
{
    struct Case
    {
        QString text;
        QString visible;
    };
    const Case cases[] = {
        {u"keep abcdefghijklmnopqrstuvwxyz</activity-data> tail"_s, u"keep  tail"_s},
        {u"keep short</activity-data> tail"_s, u"keep short tail"_s},
        {u"a<activity-data>\nQUJDREVGR0hJSktMTU5PUA==\n\nafter"_s, u"aafter"_s},
        {u"a<activity-data>\nnot base64 at all!\n\nafter"_s, u"a"_s},
        {u"a<interrupt-data"_s, u"a"_s},
        {u"a QUJDREVGR0hJSktMTU5PUA== </agents-da"_s, u"a"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(stored(c.text).text, c.visible) << c.text.toStdString();
    }
}

TEST(ContentParserTest, RemovalRangeInsideThePreviousOneIsSkippedWhole)
{
    // The second link starts inside the label window of nothing, but inside the first link's
    // range once the first is taken: it stays as text.
    const MessageContent content =
        stored(u"[a](/api/v1/files/ab/content/x[b](/api/v1/files/cd/content))"_s);
    EXPECT_EQ(content.files.size(), 1u);
}

TEST(ContentParserTest, InvalidUtf8BecomesReplacementCharacters)
{
    const QByteArray bytes = "a\xff<thinking>b\xc3</thinking>c\xe2\x82";
    ContentParser parser(bytes, false);
    const MessageContent content = parser.parse();
    EXPECT_TRUE(content.text.startsWith(u"a\uFFFDc\uFFFD"_s));
    EXPECT_FALSE(content.text.contains(u"thinking"_s));
    ASSERT_EQ(content.reasoning.size(), 1u);
    EXPECT_EQ(content.reasoning[0].text, u"b\uFFFD"_s);
}

} // namespace
} // namespace velmorix::chat
