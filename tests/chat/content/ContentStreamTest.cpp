#include "chat/content/ContentStream.h"

#include "chat/content/ContentParser.h"
#include "chat/content/MessageContent.h"
#include "chat/content/Utf8Scan.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

MessageContent parseBytes(const QByteArray &bytes, bool isStreaming)
{
    return ContentParser(bytes, isStreaming).parse();
}

QByteArray block(const char *name, const QByteArray &json)
{
    return QByteArray("<") + name + ">" + json.toBase64() + "</" + name + ">";
}

// Replies that mix every construct with prose, Russian and English, as the server sends them.
std::vector<QByteArray> corpus()
{
    const QByteArray agents =
        block("agents-data", R"([{"id":"a1","name":"Поиск","status":"done"}])");
    const QByteArray activity = block(
        "activity-data",
        R"([{"schemaVersion":1,"id":"e1","kind":"tool_call","status":"done","title":"Поиск","createdAt":1}])");
    const QByteArray pause =
        block("interrupt-data",
              R"({"type":"interrupt","kind":"media_input_request","interrupt_id":"i1"})");
    return {
        "<thinking data-step-id=\"classify\">Определяю тип запроса.</thinking>"
        "<thinking>План: найти файл, потом ответить.</thinking>\n\n"
        "Вот отчёт. 📎 **Скачать файл**: [Отчёт.pdf](/api/v1/files/3f2a-99/content)\n"
        "Ещё одна строка, с запятой. Конец!",
        "Картинка готова.\n```image\n{\"file_id\": \"img1\", \"model_id\": \"m\"}\n```\n"
        "И видео!\n```video\n{\"prediction_id\": \"p1\", \"status\": \"pending\"}\n```\n"
        "Готово. [сайт](https://example.ru/a.b) и [ещё](/api/v1/files/ab-cd/content/x.txt).",
        "<attachment uid=\"u1\" name=\"a.pdf\" url=\"/api/v1/files/f1/content\" file_id=\"f1\" "
        "duration=\"12.5\" />\n\nВопрос пользователя? Да.",
        "Агенты работают." + agents + "\nЛента." + activity + "\nПауза." + pause +
            "\nТекст после, a < b, и x > y. <n8n-workflow-data>{\"a\":1}</n8n-workflow-data>\n"
            "**Скачать файл**:\n[a](/api/v1/files/aa/content)\nКонец.",
        "Stray abcdefghijklmnopqrstuvwxyz0123</activity-data> text. Unclosed "
        "<activity-data>\nQUJDREVGR0hJSktMTU5PUA==\n\nafter. Then [not a link] (x). "
        "Download: [b](/api/v1/files/bb/content). Done!",
        "Скачать:\nСтрока без ссылки.\n\nПотом ссылка: [c](/api/v1/files/cc/content). Всё.",
        // A later fence updates an image shown long before; labels on lines ended otherwise.
        "Жду картинку.\n```image\n{\"prediction_id\": \"p7\", \"status\": \"pending\"}\n```\n"
        "Пока пишу текст. И ещё, и ещё. Готово!\n```image\n{\"prediction_id\": \"p7\", "
        "\"file_id\": \"f7\", \"status\": \"succeeded\"}\n```\nИ новая.\n```image\n"
        "{\"file_id\": \"f8\"}\n```\nКонец.",
        "[a](/api/v1/files/aa/content). **Скачать файл**\r\nдалее. Скачать\x0bтут. "
        "\xC2\x85Скачать:\xE2\x80\xA8Конец. Скачать файл\n",
        // A long open reasoning step that grows piece by piece: blanks at both ends, a split
        // character, a closing tag cut short, a "<" of prose and a bad byte inside.
        "Начало.<thinking data-step-id=\"reasoning\">  \n Думаю: шаг один, шаг два.   \n\n"
        "Ещё мысль \xF0\x9F\x93\x8E и ещё.  </thin ещё, a < b, x \xFF y.\t</thinking>\nИтог.",
        // Open blocks whose payload streams in: a data block, a media fence, both after
        // ordinary links that leave the text plain again.
        "См. [сайт](https://example.ru/a) и [ещё](https://x.ru/b) далее\n"
        "<activity-data>" +
            QByteArray(R"([{"schemaVersion":1,"id":"e2","kind":"tool_call","status":"done",)"
                       R"("title":"Поиск","createdAt":1}])")
                .toBase64() +
            "</activity-data>\nКартинка\n```image\n{\"file_id\": \"img9\", \"model_id\": "
            "\"m\"}\n```\nконец [x](https://y.ru/z) тут",
        // After a file link, "ч" on lines that can and cannot become a label line; link text
        // open across settling bytes.
        "[a](/api/v1/files/aa/content) Вот что я нашёл, отчёт.\n **Скачать** \n"
        "📎 Скачать файл:\n[б. в, г](/api/v1/files/bb/content) и [д](https://e.ru) что. "
        "[Отчёт 1.pdf](/api/v1/files/cc/content)\n\nСкач",
        // Constructs closing back to back, each followed at once by the next one opening, and
        // a step tag closing before text.
        "Картинка.\n\n```image\n{\"file_id\": \"i1\"}\n```\n\n<attachment uid=\"u2\" "
        "name=\"b.pdf\" url=\"/y\" />\n\n" +
            activity + "```image\n{\"file_id\": \"i2\"}\n```<thinking>Шаг.</thinking>" + agents +
            "\nДальше, a.\n```video\n{\"prediction_id\": \"p2\"}\n``` и всё",
        // Download labels and file links right after closed constructs, which the label and
        // link passes still see.
        "Итог.\n```image\n{\"file_id\": \"i3\"}\n```\n📎 Скачать: [a](/api/v1/files/aa/content)\n"
        "```video\n{\"prediction_id\": \"p3\"}\n```[b](/api/v1/files/bb/content) и\n```image\n{}\n"
        "```\nСкачать:\nконец. Да.\n```image\n{}\n```  **Скачать** [c](/api/v1/files/cc/content)",
        // Base64 runs before stray closing tags, after closed constructs.
        "Данные.\n```image\n{\"file_id\": \"i4\"}\n```QUJDREVGR0hJSktMTU5PUA==</activity-data> "
        "после.\n\n```image\n{}\n```   ABCDEFGHIJKLMNOPQRS</agents-data> и.",
        // Constructs closing inside a piece with text right after them; a ">" and "```" of
        // prose after the checkpoint.
        "Лента.\n" + activity + "\n\n```python\ndef f(x):\n    return x\n```\n\na > b и ``` тут\n" +
            agents +
            "текст<attachment uid=\"u3\" name=\"c.pdf\" url=\"/z\" />слово```image\n{}\n```"
            "дальше",
        // A reply that opens with constructs and blank lines.
        "\n\n<thinking>начало</thinking>\n\n```image\n{\"file_id\": \"i5\"}\n```\n  Скачать файл:\n"
        "[c](/api/v1/files/cc/content)\nтекст.",
    };
}

QByteArray sentence(int i)
{
    return "Вот что я нашёл по запросу " + QByteArray::number(i) +
           ", выручка выросла на 12,5 %. See the summary; done! ";
}

QByteArray sentences(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += sentence(i);
    return out;
}

// Replies that a model got wrong: constructs left open for longer than the stream waits before it
// moves on past them, some of them closed after all, late. Each holds `count` open ones.
std::vector<QByteArray> hostileReplies(int count)
{
    QByteArray names;
    QByteArray brackets;
    QByteArray reasoningTags;
    QByteArray workflow = "Начало. <n8n-workflow-data>";
    QByteArray attachments = "Файлы. <attachment uid=\"u0\" name=\"a.pdf\">";
    QByteArray cutByAttachment = "Начало. <attachment uid=\"u\" ";
    QByteArray cutByData = "Данные. <agents-data ";
    QByteArray step = "Думаю.\n<thinking data-step-id=\"reasoning\">";
    for (int i = 0; i < count; ++i) {
        const QByteArray n = QByteArray::number(i);
        names += sentence(i) + "📎 Скачать: [отчёт " + n + ".pdf](/api/v1/files/3f2a-" + n +
                 "/content/отчёт " + n + ".pdf ";
        brackets += "[сноска " + n + " " + sentence(i);
        reasoningTags += sentence(i) + "<thinking data-step-id=\"s" + n + "\" a < b, ";
        workflow += sentence(i) + "x > y, ";
        attachments += sentence(i) + "<attachment uid=\"u" + n + "\" name=\"b.pdf\" > ";
        cutByAttachment += sentence(i) + "`код` ";
        cutByData += sentence(i);
        if (i % 3 == 0)
            cutByData += "[a](/api/v1/files/ab" + n + "/content) ";
        step += sentence(i) + "Если a < b и std::vector<int> v, то v.size() > 0. </thin ";
    }
    return {
        // Names that close in reach and out of it.
        names + "\n[a](/api/v1/files/ab/content/x y " + sentences(8) +
            ") и [b](/api/v1/files/cd/content/z w " + sentences(14) + ") конец.",
        // Link texts that close in reach and out of it.
        brackets + "\n[текст " + sentences(8) + "](/api/v1/files/ab/content) и [длинный " +
            sentences(14) + "](/api/v1/files/cd/content) конец.",
        reasoningTags + sentences(4) + "> и дальше " + sentences(4) + "</thinking> Итог.",
        workflow + "</n8n-workflow-data> Итог. " + sentences(2),
        attachments + "конец /> " + sentences(2),
        cutByAttachment + "\n```image\n{\"file_id\": \"i1\"}\n```\n" + sentence(0) + "> конец.",
        cutByData + "качать\n" + sentence(1) + "> конец.",
        step + "</thinking>\nИтог.",
        // A closing tag joined when a workflow block in the step goes; "/>" joined when a
        // reasoning block goes.
        "<thinking>" + sentences(6) + "</thin<n8n-workflow-data>x</n8n-workflow-data>king> " +
            sentences(2),
        "<attachment uid=\"u\" name=\"n\">" + sentences(6) + "/<thinking>x</thinking>> " +
            sentences(2),
    };
}

// A streaming parse of any prefix shows no half-received tag, link target or fence.
TEST(ContentStreamTest, EveryPrefixHidesUnfinishedMarkup)
{
    for (const QByteArray &reply : corpus()) {
        QStringList stepIDs;
        for (qsizetype n = 0; n <= reply.size(); ++n) {
            const MessageContent content = parseBytes(reply.first(n), true);
            const QString &text = content.text;
            for (const QString &forbidden :
                 {u"<thinking"_s, u"</thinking"_s, u"<attachment"_s, u"```image"_s, u"```video"_s,
                  u"](/api/v1/files/"_s, u"<agents-data"_s, u"<interrupt-data"_s,
                  u"<activity-data"_s, u"</activity-data>"_s}) {
                EXPECT_FALSE(text.contains(forbidden))
                    << "prefix " << n << " of " << reply.toStdString() << ": "
                    << text.toStdString();
            }
            if (reply.first(n).endsWith('<') || reply.first(n).endsWith("</")) {
                EXPECT_FALSE(text.endsWith(u'<') || text.endsWith(u"</"_s)) << n;
            }
            // Steps keep their identifiers as the reply grows.
            for (qsizetype i = 0; i < qsizetype(content.reasoning.size()); ++i) {
                if (i < stepIDs.size()) {
                    EXPECT_EQ(content.reasoning[std::size_t(i)].id, stepIDs[i]) << n;
                } else
                    stepIDs.append(content.reasoning[std::size_t(i)].id);
            }
        }
    }
}

// Once every construct is closed, the streaming parse of the whole text is the stored one.
TEST(ContentStreamTest, ClosedTextParsesAlikeInBothModes)
{
    for (const QByteArray &reply : corpus()) {
        EXPECT_EQ(parseBytes(reply, true), parseBytes(reply, false)) << reply.toStdString();
    }
}

// Fed in pieces cut at random places, the stream always holds what a parse of the whole text
// so far gives.
TEST(ContentStreamTest, IncrementalResultEqualsWholeParse)
{
    std::mt19937 random(20240611);
    QByteArray all;
    for (const QByteArray &reply : corpus())
        all += reply + "\n\n";
    std::vector<QByteArray> replies = corpus();
    replies.push_back(all + all);
    // Opening tags whose attributes arrive over many pieces, one whose name runs on, and file
    // link targets that stop being one; a second unclosed data tag of one kind stays in the
    // text while its attributes grow.
    replies.push_back(
        "Шаг.<thinking data-step-id=\"classify\" data-step-title=\"Тип &quot;запроса&quot;\">x"
        "</thinking> <agents-data v=\"1\">" +
        QByteArray(R"([{"id":"a2","name":"Б","status":"done"}])").toBase64() +
        "</agents-data> <thinkingX a b> и [a](/api/v1/fil/x) и [b](/api/v1/files/ab-cd) и "
        "[c](/api/v1/files/ab-cd/content/имя файла) и [d](/api/v1/files/ab-cd/contentX)\n"
        "<interrupt-data  id=\"2\" хвост");
    // Byte order marks at the start of the reply, of a step and of a part after a checkpoint.
    replies.push_back("\xEF\xBB\xBF"
                      "Текст.\xEF\xBB\xBF"
                      "дальше, <thinking> \xEF\xBB\xBF"
                      "шаг "
                      "\xEF\xBB\xBF</thinking>\xEF\xBB\xBF"
                      "a. \xEF\xBB\xBF\n<thinking>\xEF\xBB\xBF"
                      "б");
    replies.push_back(" \xEF\xBB\xBF"
                      " <thinking>x</thinking>\xEF\xBB\xBF"
                      "текст");
    replies.push_back("\xEF\xBB\xBF\x90 и. \xEF\xBB\xBF\xFF");
    replies.push_back("\xEF\xBB\xBF\xEF\xBB\xBF"
                      "a.\xEF\xBB\xBF\xEF\xBB\xBF\xFF");
    replies.push_back("\xEF\xBB\xBF\xC2\x00 x!\xC3\x90\xC2\xB9 [c](/api/v1/files/ab/content) и");
    replies.push_back("<activity-data>\nQUJDREVGR0hJSktMTU5PUA==\n\nпосле <activity-data  id=\"2\" "
                      "хвост тега. Конец");
    // The label word counts only where the label-line pass reads it, not in a tag taken out.
    replies.push_back("<attachmentкачать>СКАЧАТЬ\n>[](");
    for (const QByteArray &reply : replies) {
        for (int round = 0; round < 40; ++round) {
            ContentStream stream;
            qsizetype at = 0;
            while (at < reply.size()) {
                const qsizetype step =
                    std::uniform_int_distribution<qsizetype>(1, round % 2 ? 4 : 40)(random);
                const qsizetype next = std::min(reply.size(), at + step);
                stream.appendUtf8(QByteArrayView(reply).sliced(at, next - at));
                at = next;
                const MessageContent expected = parseBytes(reply.first(at), true);
                ASSERT_EQ(stream.content(), expected)
                    << "after " << at << " bytes of " << reply.toStdString() << "\ngot "
                    << stream.content().text.toStdString() << "\nexpected "
                    << expected.text.toStdString();
            }
        }
    }
}

TEST(ContentStreamTest, SettlesAsItGoesAndStartsOverOnAnotherText)
{
    ContentStream stream;
    stream.setText("Первое предложение. Второе");
    EXPECT_EQ(stream.settledSize(), QByteArray("Первое предложение.").size());
    EXPECT_EQ(stream.content().text, u"Первое предложение. Второе"_s);
    stream.setText("Другой текст");
    EXPECT_EQ(stream.content().text, u"Другой текст"_s);
}

// A closed media, data or step block is settled as soon as it closes, so it is not parsed
// again with every later piece.
TEST(ContentStreamTest, SettlesRightAfterAClosedConstruct)
{
    const QByteArray replies[] = {
        "Картинка.\n\n```image\n{\"file_id\": \"i1\"}\n```",
        "Лента.\n" + block("activity-data", R"([{"schemaVersion":1,"id":"e1","kind":"tool_call",)"
                                            R"("status":"done","title":"Поиск","createdAt":1}])"),
        "<thinking>План.</thinking>",
        "Файл. <attachment uid=\"u1\" name=\"a.pdf\" url=\"/x\" />",
    };
    for (const QByteArray &reply : replies) {
        ContentStream stream;
        stream.setText(reply);
        EXPECT_EQ(stream.settledSize(), reply.size()) << reply.toStdString();
        stream.appendUtf8("\n\nДалее");
        EXPECT_EQ(stream.content(), parseBytes(reply + "\n\nДалее", true)) << reply.toStdString();
    }
    // What the link and label passes take out can still be reached from later text.
    ContentStream stream;
    stream.setText("Итог.\n📎 Скачать: [a](/api/v1/files/aa/content)");
    EXPECT_LT(stream.settledSize(), QByteArray("Итог.\n").size());
}

// A stored file's name may hold blanks and settling bytes (a streaming parse shows it until its
// ")" comes): the stream takes the link when it closes, wherever the pieces are cut.
TEST(ContentStreamTest, FileNameWithBlanksIsTakenWhenItCloses)
{
    const QByteArray reply =
        "[a](/api/v1/files/ab/content/x y.) и [b](/api/v1/files/cd/content/имя, ещё.) конец.";
    for (qsizetype first = 1; first < reply.size(); ++first) {
        ContentStream stream;
        stream.appendUtf8(reply.first(first));
        for (qsizetype at = first; at < reply.size(); ++at) {
            stream.appendUtf8(QByteArrayView(reply).sliced(at, 1));
            ASSERT_EQ(stream.content(), parseBytes(reply.first(at + 1), true))
                << first << " then bytes to " << at + 1;
        }
    }
}

// Links at the bounds of their text and path name, streamed in pieces of several sizes: the
// stream takes the link at the bound and leaves the one just over it, as the whole parse does.
TEST(ContentStreamTest, LinksAtTheirBoundsStreamAsTheWholeParse)
{
    const QByteArray target = "](/api/v1/files/ab/content";
    QByteArray text1023;
    for (int i = 0; i < 511; ++i)
        text1023 += "я";
    text1023 += "x";
    const QByteArray name1024(1024, 'n');
    // With blanks and punctuation the text shows while it streams, and the stream may move on
    // past the open link text or name before it closes.
    QByteArray spacedText1023;
    for (int i = 0; i < 255; ++i)
        spacedText1023 += "я, ";
    spacedText1023 += "xyz";
    QByteArray spacedName1024;
    for (int i = 0; i < 256; ++i)
        spacedName1024 += "n, m";
    const struct
    {
        QByteArray text;
        std::size_t files;
    } cases[] = {
        {"Вот. [" + text1023 + target + ") и дальше.", 1},
        {"Вот. [y" + text1023 + target + ") и дальше.", 0},
        {"Вот. [a" + target + "/" + name1024 + ") и дальше.", 1},
        {"Вот. [a" + target + "/n" + name1024 + ") и дальше.", 0},
        {"Вот. [a" + target + "/n" + name1024 + " и всё. [b" + target + "/x y) конец.", 1},
        {"Вот. [" + spacedText1023 + target + ") и дальше.", 1},
        {"Вот. [y" + spacedText1023 + target + ") и дальше.", 0},
        {"Вот. [a" + target + "/" + spacedName1024 + ") и дальше.", 1},
        {"Вот. [a" + target + "/n" + spacedName1024 + ") и дальше.", 0},
    };
    for (const auto &c : cases) {
        for (const qsizetype piece : {1, 7, 64}) {
            ContentStream stream;
            for (qsizetype at = 0; at < c.text.size(); at += piece) {
                const qsizetype next = std::min(c.text.size(), at + piece);
                stream.appendUtf8(QByteArrayView(c.text).sliced(at, next - at));
                ASSERT_EQ(stream.content(), parseBytes(c.text.first(next), true))
                    << "after " << next << " bytes in pieces of " << piece;
            }
            EXPECT_EQ(stream.content().files.size(), c.files) << c.text.first(60).toStdString();
        }
    }
}

// Constructs left open for long, streamed in pieces of several sizes: the stream, which moves on
// past some of them and comes back when they close after all, always equals the whole parse.
TEST(ContentStreamTest, HostileRepliesStreamAsTheWholeParse)
{
    std::mt19937 random(20250301);
    for (const QByteArray &reply : hostileReplies(12)) {
        for (const int piece : {1, 5, 0}) {
            ContentStream stream;
            for (qsizetype at = 0; at < reply.size();) {
                const qsizetype step =
                    piece > 0 ? piece : std::uniform_int_distribution<qsizetype>(1, 16)(random);
                const qsizetype next = std::min(reply.size(), at + step);
                stream.appendUtf8(QByteArrayView(reply).sliced(at, next - at));
                at = next;
                ASSERT_EQ(stream.content(), parseBytes(reply.first(at), true))
                    << "after " << at << " bytes in pieces of " << piece << " of "
                    << reply.first(80).toStdString();
            }
        }
    }
}

// While link texts, file names, reasoning tags or a workflow block stay open, the checkpoint
// still keeps up with the text: each piece is parsed from a few kilobytes back at most.
TEST(ContentStreamTest, CheckpointKeepsUpPastConstructsLeftOpen)
{
    const std::vector<QByteArray> replies = hostileReplies(100);
    for (std::size_t i = 0; i < 4; ++i) {
        // Up to where the first of them would close.
        const QByteArray &reply = replies[i];
        const QByteArray open = reply.first(reply.indexOf(i < 2 ? "\n" : i == 2 ? ">" : "</"));
        ASSERT_GT(open.size(), 12'000);
        ContentStream stream;
        for (qsizetype at = 0; at < open.size(); at += 4) {
            stream.appendUtf8(
                QByteArrayView(open).sliced(at, std::min<qsizetype>(4, open.size() - at)));
            ASSERT_LT(at - stream.settledSize(), 4096) << "after " << at << " bytes of reply " << i;
        }
        EXPECT_EQ(stream.content(), parseBytes(open, true)) << "reply " << i;
    }
}

// The stream decodes the pieces it shows straight into its text, as QString::fromUtf8 would,
// but a byte order mark that a piece starts with is a character of the text.
TEST(ContentStreamTest, DecodesPiecesAsFromUtf8)
{
    const QByteArray cases[] = {
        "",
        "plain ascii",
        "Привет, мир",
        "\xF0\x9F\x93\x8E файл \xE2\x80\xA8 \xC2\x85",
        "\xEF\xBB\xBF"
        "начало",
        "a\xEF\xBB\xBF"
        "b",
        "bad \xFF byte",
        "overlong \xC0\xAF and \xE0\x80\xAF",
        "surrogate \xED\xA0\x80 and too high \xF4\x90\x80\x80",
        "cut short \xD0",
        "cut short \xF0\x9F\x93",
        "\xD0\xB0\xFF\xD0\xB1",
    };
    for (const QByteArray &bytes : cases) {
        QString text = u"до "_s;
        appendDecodedUtf8(text, bytes);
        const QString expected =
            (bytes.startsWith("\xEF\xBB\xBF") ? QString(QChar::ByteOrderMark) : QString()) +
            QString::fromUtf8(bytes);
        EXPECT_EQ(text, u"до "_s + expected) << bytes.toHex().toStdString();
    }
}

// A label before a file link is measured back from the link: a byte order mark at the start of
// the text must not shift that into the middle of a character.
TEST(ContentStreamTest, ByteOrderMarkBeforeALinkKeepsTheTextWhole)
{
    const QByteArray reply = "\xEF\xBB\xBF"
                             "абв [c](";
    EXPECT_EQ(parseBytes(reply, true).text, QString(QChar::ByteOrderMark) + u"абв"_s);
}

TEST(ContentStreamTest, RandomBytesNeverCrashAndStayEqual)
{
    std::mt19937 random(7);
    const char alphabet[] = "<>/[]()`\n\r\t .,!abcdefghikmnprstuwy-_=\"'*:\xd0\xba\xd1\x87\xff";
    const QByteArray pieces[] = {"<thinking>",
                                 "</thinking>",
                                 "<attachment ",
                                 "/>",
                                 "](/api/v1/files/ab/content)",
                                 "```image\n",
                                 "\n```",
                                 "<agents-data>",
                                 "</activity-data>",
                                 "Скачать файл:"};
    for (int round = 0; round < 300; ++round) {
        QByteArray text;
        const int length = std::uniform_int_distribution<int>(0, 200)(random);
        for (int i = 0; i < length; ++i) {
            if (std::uniform_int_distribution<int>(0, 9)(random) == 0)
                text += pieces[std::uniform_int_distribution<int>(0, 9)(random)];
            else
                text +=
                    alphabet[std::uniform_int_distribution<int>(0, sizeof alphabet - 2)(random)];
        }
        (void)parseBytes(text, false);
        ContentStream stream;
        for (qsizetype at = 0; at < text.size(); ++at) {
            stream.appendUtf8(QByteArrayView(text).sliced(at, 1));
        }
        EXPECT_EQ(stream.content(), parseBytes(text, true)) << text.toStdString();
    }
}

} // namespace
} // namespace velmorix::chat
