#include "chat/voice/VoicePhrases.h"

#include "chat/voice/VoiceSentences.h"
#include "chat/voice/VoiceText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

// A sentence of exactly `length` characters ending in a full stop.
QString sentenceOf(qsizetype length)
{
    return QString(length - 1, u'ж') + u'.';
}

TEST(VoiceSentencesTest, SplitsCompleteSentencesFromTheRest)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList sentences;
        QString rest;
    };
    const Case cases[] = {
        {"a short first piece joins the next",
         u"Да. Это длинное предложение. А это"_s,
         {u"Да. Это длинное предложение."_s},
         u" А это"_s},
        {"a full stop between digits or inside an abbreviation",
         u"Цена 3.5 рубля, т.е.дешево"_s,
         {},
         u"Цена 3.5 рубля, т.е.дешево"_s},
        {"a full stop at the very end",
         u"Цена 3.5 рубля всего."_s,
         {u"Цена 3.5 рубля всего."_s},
         QString()},
        {"a line ends a sentence; a short line merges",
         u"Первая строка текста\nкоротко\nи дальше идёт\nхвост"_s,
         {u"Первая строка текста"_s, u"коротко\nи дальше идёт"_s},
         u"хвост"_s},
        {"of several marks only the last ends it",
         u"Неужели это правда?!  Да"_s,
         {u"Неужели это правда?!"_s},
         u"  Да"_s},
        {"twelve characters counted as graphemes, not code units",
         u"👍🏽👍🏽👍🏽👍🏽👍🏽. Дальше"_s,
         {},
         u"👍🏽👍🏽👍🏽👍🏽👍🏽. Дальше"_s},
        {"whitespace only", u" \n "_s, {}, u" \n "_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VoiceSentences::Split split = VoiceSentences::split(c.text);
        EXPECT_EQ(split.sentences, c.sentences);
        EXPECT_EQ(split.rest, c.rest);
    }
}

TEST(VoiceSentencesTest, CutsAWholeTextIntoChunks)
{
    const QString fifty = sentenceOf(50);
    EXPECT_EQ(VoiceSentences::chunks(QString(fifty + u' ' + fifty + u' ' + fifty)),
              (QStringList{QString(fifty + u' ' + fifty), fifty}));
    const QString long1 = sentenceOf(200);
    EXPECT_EQ(VoiceSentences::chunks(QString(sentenceOf(95) + u' ' + long1 + u' ' + long1 + u' ' +
                                             sentenceOf(30) + u" хвост без точки"_s)),
              (QStringList{sentenceOf(95), QString(long1 + u' ' + long1), sentenceOf(30),
                           u"хвост без точки"_s}));
    EXPECT_EQ(VoiceSentences::chunks(u"  без знаков  "_s), QStringList{u"без знаков"_s});
    EXPECT_EQ(VoiceSentences::chunks(u" \n"_s), QStringList());
}

TEST(VoicePhrasesTest, CleansTextForSpeaking)
{
    const std::pair<QString, QString> cases[] = {
        {u"См. [документацию](https://x.org/a) , там всё ."_s, u"См. документацию, там всё."_s},
        {u"Адрес https://x.org/path?q=1 тут"_s, u"Адрес ссылка тут"_s},
        {u"До ```\nкод\n``` после"_s, u"До после"_s},
        {u"**Жирный** _курсив_ `код` # > |"_s, u"Жирный курсив код"_s},
        {u"Строка\u00a0\u2003с\n\nпробелами !"_s, u"Строка с пробелами!"_s},
        {u" \n\t"_s, QString()},
    };
    for (const auto &[text, spoken] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(VoicePhrases::clean(text), spoken);
    }
}

TEST(VoicePhrasesTest, TellsWhatAnUtteranceAsks)
{
    struct Case
    {
        QString text;
        bool action;
        bool explain;
        bool about;
        bool close;
        std::optional<VoiceLocalEvent> window;
        bool simple;
    };
    using E = VoiceLocalEvent;
    const Case cases[] = {
        {u"Закрой окно"_s, true, false, false, true, std::nullopt, true},
        {u"закройте, пожалуйста"_s, true, false, false, true, std::nullopt, true},
        {u"Пожалуйста, закрой окно"_s, true, false, false, false, std::nullopt, true},
        {u"сделай окно побольше"_s, true, false, false, false, E::Larger, true},
        {u"подвинь окно выше"_s, false, false, false, false, E::Up, true},
        {u"окно на весь экран"_s, false, false, false, false, E::Full, true},
        {u"окно по центру"_s, false, false, false, false, E::Center, true},
        {u"растяни в ширину окно"_s, false, false, false, false, E::Wider, true},
        {u"подвинь влево"_s, false, false, false, false, std::nullopt, true},
        {u"подвинь окно влево и найди погоду"_s, true, false, false, false, E::Left, false},
        {u"сделай окошко чуть меньше чем сейчас было бы"_s, true, false, false, false, E::Smaller,
         false},
        {u"что ты умеешь?"_s, false, true, true, false, std::nullopt, true},
        {u"А что ты умеешь делать"_s, false, true, true, false, std::nullopt, false},
        {u"что ты умеешь делать с файлами"_s, false, true, false, false, std::nullopt, true},
        {u"Кто ты"_s, false, true, true, false, std::nullopt, true},
        {u"РАССКАЖИТЕ про погоду"_s, false, true, false, false, std::nullopt, true},
        {u"ПОКАЖИ погоду"_s, true, false, false, false, std::nullopt, true},
        {u"сделайка это"_s, false, false, false, false, std::nullopt, true},
        {u"раз два три четыре пять шесть семь"_s, false, false, false, false, std::nullopt, false},
        {u"раз\u2003два\u00a0три\nчетыре пять шесть"_s, false, false, false, false, std::nullopt,
         true},
        {u"кот и пёс"_s, false, false, false, false, std::nullopt, false},
        {QString(), false, false, false, false, std::nullopt, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(VoicePhrases::isActionRequest(c.text), c.action);
        EXPECT_EQ(VoicePhrases::isExplainRequest(c.text), c.explain);
        EXPECT_EQ(VoicePhrases::isAboutQuestion(c.text), c.about);
        EXPECT_EQ(VoicePhrases::isCloseCommand(c.text), c.close);
        EXPECT_EQ(VoicePhrases::windowEvent(c.text), c.window);
        EXPECT_EQ(VoicePhrases::isSimpleCommand(c.text), c.simple);
    }
}

TEST(VoiceTextTest, TrimsUnicodeWhiteSpaceAndCountsGraphemes)
{
    EXPECT_EQ(VoiceText::trimmed(u"\u3000\u00a0 x y\u2028\u0085"_s), u"x y"_s);
    EXPECT_EQ(VoiceText::trimmed(u"\u200bx"_s), u"\u200bx"_s)
        << "a zero-width space is no White_Space";
    EXPECT_EQ(VoiceText::graphemeCount(u"е\u0301👍🏽\r\n"_s), 3);
    EXPECT_EQ(VoiceText::lastGraphemes(u"аб👍🏽"_s, 2), u"б👍🏽"_s);
}

} // namespace
} // namespace velmorix::chat
