#include "ui/appmodel/ComposerChoices.h"

#include "chat/wire/ChatModelOption.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using Kind = chat::ChatModelOption::Kind;
using Choice = ComposerContext::ModelChoice;

chat::ChatModelOption model(QString id, QString name, Kind kind = Kind::Chat,
                            QString ownedBy = u"openai"_s,
                            std::optional<std::int64_t> tier = std::nullopt)
{
    return {std::move(id), std::move(name), kind, std::move(ownedBy), tier};
}

TEST(ComposerChoicesTest, OnlyChatModelsOutsideTheArenaAreOfferedInTheLibrarysOrder)
{
    const std::vector<chat::ChatModelOption> library{
        model(u"painter"_s, u"Painter"_s, Kind::Image),
        model(u"gpt"_s, u"GPT"_s, Kind::Chat, u"openai"_s, 2),
        model(u"clips"_s, u"Clips"_s, Kind::Video),
        model(u"arena-model"_s, u"Арена"_s),
        model(u"cutter"_s, u"Cutter"_s, Kind::VideoEditing),
        model(u"duel"_s, u"Duel"_s, Kind::Chat, u"arena"_s),
        // Only the exact spellings are the arena's.
        model(u"Arena-Model"_s, u"Другая"_s, Kind::Chat, u"Arena"_s),
        model(u"auto"_s, u""_s, Kind::Chat, u""_s, 1),
    };
    EXPECT_EQ(modelChoices(library), (QList<Choice>{{u"gpt"_s, u"GPT"_s, 2},
                                                    {u"Arena-Model"_s, u"Другая"_s, std::nullopt},
                                                    {u"auto"_s, u"Авто"_s, 1}}));
    EXPECT_TRUE(modelChoices({}).isEmpty());
}

TEST(ComposerChoicesTest, ChoicesAreNamedByTheirDisplayName)
{
    struct Case
    {
        QString id;
        QString name;
        QString shown;
    };
    const Case cases[] = {
        {u"gpt"_s, u"  OpenAI:  GPT-5 "_s, u"GPT-5"_s},
        // A colon first, or nothing after it, leaves the name whole.
        {u"m"_s, u":GPT"_s, u":GPT"_s},
        {u"m"_s, u"Vendor:  "_s, u"Vendor:"_s},
        // Line breaks right after the colon are skipped; one further on keeps the name whole.
        {u"m"_s, u"Vendor:\n\tModel"_s, u"Model"_s},
        {u"m"_s, u"Vendor: Model\nLong"_s, u"Vendor: Model\nLong"_s},
        {u"m"_s, u"Vendor: Model\u2028Long"_s, u"Vendor: Model\u2028Long"_s},
        // Only the first colon splits.
        {u"m"_s, u"A: B: C"_s, u"B: C"_s},
        {u"m"_s, u"   "_s, u"m"_s},
        // The automatic choice is named only when it has no name of its own.
        {u"auto"_s, u"auto"_s, u"Авто"_s},
        {u"auto"_s, u" "_s, u"Авто"_s},
        {u"auto"_s, u"Router: auto"_s, u"Авто"_s},
        {u"auto"_s, u"Автовыбор"_s, u"Автовыбор"_s},
        {u"auto"_s, u"AUTO"_s, u"AUTO"_s},
    };
    for (const Case &c : cases) {
        const QList<Choice> choices = modelChoices({model(c.id, c.name)});
        ASSERT_EQ(choices.size(), 1) << c.name.toStdString();
        EXPECT_EQ(choices.front().name, c.shown) << c.name.toStdString();
    }
}

TEST(ComposerChoicesTest, MaskingCanBeSwitchedOnlyWhereTheUserMayDisableIt)
{
    const LibraryMasking mayDisable{true, false, u"Не удалось сохранить маскирование"_s};
    const LibraryMasking mustMask{false, false, u"Не удалось сохранить маскирование"_s};
    struct Case
    {
        const char *name;
        std::optional<LibraryMasking> library;
        bool isReadOnly;
        MaskingChoice choice;
    };
    const Case cases[] = {
        {"switchable, with the last failure",
         mayDisable,
         false,
         {true, false, u"Не удалось сохранить маскирование"_s}},
        {"switchable and on",
         LibraryMasking{true, true, std::nullopt},
         false,
         {true, true, std::nullopt}},
        // Locked choices show masking on and no failure, whatever the user's setting.
        {"read-only chat", mayDisable, true, MaskingChoice{false, true, std::nullopt}},
        {"user may not disable masking", mustMask, false, MaskingChoice{false, true, std::nullopt}},
        {"no library", std::nullopt, false, MaskingChoice{false, true, std::nullopt}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(maskingChoice(c.library, c.isReadOnly), c.choice) << c.name;
}

} // namespace
} // namespace velmorix::ui
