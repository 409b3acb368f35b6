#include "chat/voice/VoiceDirectiveScanner.h"

#include "core/json/JSONValue.h"

#include <QtCore/QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using Result = VoiceDirectiveScanner::Result;

VoiceDirective window(const QString &action)
{
    return VoiceDirective{VoiceDirective::Window{action}};
}

VoiceDirective closeShow()
{
    return VoiceDirective{VoiceDirective::Show{VoiceShow{
        VoiceShow::Kind::Close, std::nullopt, JSONValue::parseText(u"{\"kind\":\"close\"}")}}};
}

// Every piece fed in turn, then finish; the results joined.
Result scanned(const QStringList &pieces)
{
    VoiceDirectiveScanner scanner;
    Result all;
    auto add = [&all](Result step) {
        all.speech += step.speech;
        for (VoiceDirective &directive : step.directives)
            all.directives.push_back(std::move(directive));
    };
    for (const QString &piece : pieces)
        add(scanner.feed(piece));
    add(scanner.finish());
    EXPECT_TRUE(scanner.buffer().isEmpty());
    EXPECT_FALSE(scanner.inside().has_value());
    return all;
}

TEST(VoiceDirectiveScannerTest, SeparatesSpeechFromDirectives)
{
    struct Case
    {
        const char *name;
        QStringList pieces;
        QString speech;
        std::vector<VoiceDirective> directives;
    };
    const Case cases[] = {
        {"plain text", {u"Привет, "_s, u"мир."_s}, u"Привет, мир."_s, {}},
        {"two directives in one piece",
         {u"A ⟦window⟧{\"action\":\"left\"}⟦/window⟧ B ⟦window⟧{\"action\":\"up\"}⟦/window⟧ C"_s},
         u"A  B  C"_s,
         {window(u"left"_s), window(u"up"_s)}},
        {"unknown name spoken", {u"a ⟦note⟧ b"_s}, u"a ⟦note⟧ b"_s, {}},
        {"name with a leading space spoken", {u"⟦ show⟧x"_s}, u"⟦ show⟧x"_s, {}},
        {"closing marker outside a directive spoken", {u"x ⟦/show⟧ y"_s}, u"x ⟦/show⟧ y"_s, {}},
        {"tags do not nest",
         {u"⟦orchestrate⟧do ⟦window⟧{}⟦/window⟧ it⟦/orchestrate⟧."_s},
         u"."_s,
         {VoiceDirective{VoiceDirective::Orchestrate{u"do ⟦window⟧{}⟦/window⟧ it"_s, {}, {}}}}},
        {"bracket never closed is spoken at the end",
         {u"раз ⟦sh"_s, u"ow и дальше"_s},
         u"раз ⟦show и дальше"_s,
         {}},
        {"open directive at the end yields its body",
         {u"Смотрите ⟦show⟧{\"kind\":\"close\"}"_s},
         u"Смотрите "_s,
         {closeShow()}},
        {"open directive with a broken body is silent",
         {u"Смотрите ⟦show⟧{\"kind\":\"close\"} и ещё слова"_s},
         u"Смотрите "_s,
         {}},
        {"invalid bodies give nothing and no speech",
         {u"1⟦show⟧not json⟦/show⟧2⟦window⟧{\"action\":\"Left\"}⟦/window⟧3"
          u"⟦media⟧{\"kind\":\"audio\",\"prompt\":\"p\"}⟦/media⟧4"
          u"⟦run_agent⟧{\"id\":\"<a>\"}⟦/run_agent⟧5⟦orchestrate⟧  \n ⟦/orchestrate⟧6"_s},
         u"123456"_s,
         {}},
        {"no text at all", {}, QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = scanned(c.pieces);
        EXPECT_EQ(result.speech, c.speech);
        EXPECT_EQ(result.directives, c.directives);
    }
}

TEST(VoiceDirectiveScannerTest, ReleasesWordsAtOnceAndHoldsOnlyTheCutTag)
{
    VoiceDirectiveScanner scanner;

    EXPECT_EQ(scanner.feed(u"Сейчас покажу ⟦sh"_s), (Result{u"Сейчас покажу "_s, {}}));
    EXPECT_EQ(scanner.buffer(), u"⟦sh"_s);
    EXPECT_EQ(scanner.feed(u"ow⟧{\"kind\":\"close\"}⟦/sh"_s), (Result{}));
    EXPECT_EQ(scanner.inside(), u"show"_s);
    EXPECT_EQ(scanner.feed(u"ow⟧ и всё."_s), (Result{u" и всё."_s, {closeShow()}}));
    EXPECT_TRUE(scanner.buffer().isEmpty());
    EXPECT_EQ(scanner.feed(QString()), (Result{}));
    EXPECT_EQ(scanner.finish(), (Result{}));
}

// The same reply in two pieces, cut at every position, and in pieces of one code unit, gives
// what it gives in one piece.
TEST(VoiceDirectiveScannerTest, AReplyCutAnywhereGivesTheSameAsOnePiece)
{
    const QString reply =
        u"Здравствуйте! ⟦show⟧{\"kind\":\"site\",\"url\":\"https://example.org\",\"title\":\"Э\"}"
        u"⟦/show⟧Текст ⟦note⟧ и ⟦/window⟧ дальше⟦window⟧{\"action\":\"center\"}⟦/window⟧. "
        u"⟦run_agent⟧{\"id\":\" a1 \",\"task\":\" t \",\"name\":\" N\"}⟦/run_agent⟧Конец 😀 ⟦media"_s;
    const Result whole = scanned({reply});
    ASSERT_EQ(whole.directives.size(), 3u);
    EXPECT_EQ(whole.speech, u"Здравствуйте! Текст ⟦note⟧ и ⟦/window⟧ дальше. Конец 😀 ⟦media"_s);
    EXPECT_EQ(whole.directives[2],
              (VoiceDirective{VoiceDirective::RunAgent{u"a1"_s, u" N"_s, u"t"_s}}));

    for (qsizetype cut = 0; cut <= reply.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(scanned({reply.left(cut), reply.mid(cut)}), whole);
    }
    QStringList units;
    for (QChar unit : reply)
        units.append(QString(unit));
    EXPECT_EQ(scanned(units), whole);
}

TEST(VoiceDirectiveScannerTest, ParsesEachTagsBody)
{
    struct Case
    {
        QString tag;
        QString body;
        std::optional<VoiceDirective> expected;
    };
    using O = VoiceDirective::Orchestrate;
    using M = VoiceDirective::Media;
    using R = VoiceDirective::RunAgent;
    const Case cases[] = {
        {u"media"_s, u"{\"kind\":\"image\",\"prompt\":\"  кот \"}"_s,
         VoiceDirective{M{u"image"_s, u"кот"_s}}},
        {u"media"_s, u"{\"kind\":\"video\",\"prompt\":\"\\u3000\"}"_s, std::nullopt},
        {u"media"_s, u"{\"kind\":\"Image\",\"prompt\":\"кот\"}"_s, std::nullopt},
        {u"window"_s, u"{\"action\":\"full\"}"_s, window(u"full"_s)},
        {u"window"_s, u"{\"action\":\"bigger\"}"_s, std::nullopt},
        {u"window"_s, u"{\"action\":1}"_s, std::nullopt},
        {u"run_agent"_s, u"{\"id\":\"x\",\"task\":\"  \",\"name\":5}"_s,
         VoiceDirective{R{u"x"_s, {}, {}}}},
        {u"run_agent"_s, u"{\"id\":7}"_s, std::nullopt},
        {u"run_agent"_s, u"{\"id\":\"\\u00a0\"}"_s, std::nullopt},
        {u"orchestrate"_s, u"  собери отчёт \n"_s, VoiceDirective{O{u"собери отчёт"_s, {}, {}}}},
        {u"orchestrate"_s, u"\"собери отчёт\""_s, std::nullopt},
        {u"orchestrate"_s, u"[1]"_s, std::nullopt},
        {u"orchestrate"_s,
         u"{\"request\":\" r \",\"project_id\":\" p \",\"workspace_id\":\"<w>\"}"_s,
         VoiceDirective{O{u"r"_s, u"p"_s, {}}}},
        {u"orchestrate"_s, u"{\"request\":\"\"}"_s, std::nullopt},
        {u"unknown"_s, u"{}"_s, std::nullopt},
        {u"Show"_s, u"{\"kind\":\"close\"}"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.tag + u' ' + c.body).toStdString());
        EXPECT_EQ(VoiceDirective::parse(c.tag, c.body), c.expected);
    }
}

TEST(VoiceDirectiveScannerTest, ChecksWhatEachShownKindNeeds)
{
    const std::pair<const char16_t *, bool> cases[] = {
        {u"{\"kind\":\"site\",\"url\":\"HTTPS://x.org\"}", true},
        {u"{\"kind\":\"site\",\"url\":\"file:///etc/passwd\"}", false},
        {u"{\"kind\":\"site\",\"url\":\"/home\"}", false},
        {u"{\"kind\":\"app\",\"path\":\"/usr/bin/app\"}", true},
        {u"{\"kind\":\"app\",\"path\":\"//host/share\"}", false},
        {u"{\"kind\":\"app\",\"path\":\"app\"}", false},
        {u"{\"kind\":\"chart\",\"series\":[{\"points\":[[1],[1,\"2\"]]}]}", false},
        {u"{\"kind\":\"chart\",\"series\":[{\"points\":[[1],[1,2]]}]}", true},
        {u"{\"kind\":\"chart\",\"series\":[[[1,2]],{\"points\":{}}]}", false},
        {u"{\"kind\":\"chart\",\"series\":[{\"points\":[[1,1e999]]}]}", false},
        {u"{\"kind\":\"table\",\"columns\":[],\"rows\":[]}", false},
        {u"{\"kind\":\"table\",\"columns\":[\"a\"],\"rows\":[]}", true},
        {u"{\"kind\":\"table\",\"columns\":[\"a\"]}", false},
        {u"{\"kind\":\"document\",\"markdown\":\" \\n\"}", false},
        {u"{\"kind\":\"document\",\"markdown\":\"# Итог\"}", true},
        {u"{\"kind\":\"image\",\"url\":\"/tmp/a.png\"}", true},
        {u"{\"kind\":\"video\",\"url\":\"ftp://x\"}", false},
        {u"{\"kind\":\"close\",\"title\":7}", true},
        {u"{\"kind\":\"CLOSE\"}", false},
        {u"{\"title\":\"x\"}", false},
        {u"[{\"kind\":\"close\"}]", false},
        {u"", false},
    };
    for (const auto &[body, valid] : cases) {
        SCOPED_TRACE(QString::fromUtf16(body).toStdString());
        EXPECT_EQ(VoiceShow::parse(QStringView(body)).has_value(), valid);
    }
    const std::optional<VoiceShow> titled =
        VoiceShow::parse(u"{\"kind\":\"document\",\"markdown\":\"m\",\"title\":\" Отчёт \"}");
    ASSERT_TRUE(titled);
    EXPECT_EQ(titled->kind, VoiceShow::Kind::Document);
    EXPECT_EQ(titled->title, u" Отчёт "_s);
    EXPECT_EQ(titled->body[u"markdown"].stringValue(), u"m"_s);
}

} // namespace
} // namespace velmorix::chat
