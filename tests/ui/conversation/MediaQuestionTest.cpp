#include "ui/conversation/MediaQuestion.h"

#include "chat/wire/MediaPause.h"
#include "core/json/JSONValue.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using Choice = PendingQuestion::Choice;

chat::MediaPause pause(const char *json)
{
    const std::optional<chat::MediaPause> read =
        chat::MediaPause::fromJSON(JSONValue::parseData(json));
    if (!read)
        throw std::runtime_error("the pause did not read");
    return *read;
}

MediaContent previewOf(QString fileID)
{
    return MediaContent{.id = u"preview:"_s + fileID};
}

TEST(MediaQuestionTest, AModelChoiceOffersTheModelsWithTheVideoModeAsDetail)
{
    const PendingQuestion video = pendingQuestion(pause(R"({
        "type":"media_model_select","interrupt_id":"i1","prompt":"Выберите модель",
        "media_type":"video","allow_skip":true,"skip_answer":"skip",
        "models":[
            {"id":"veo","label":"Veo 3","kind":"text_to_video"},
            {"id":"kling","kind":"image_to_video"},
            {"id":"frames","label":"Кадры","kind":"start_end_to_video"},
            {"id":"edit","label":"Правка","kind":"video_editing"},
            {"id":"odd","label":"Другая","kind":"text_to_image"}
        ]})"),
                                                  previewOf);
    EXPECT_EQ(video,
              (PendingQuestion{
                  .id = u"i1"_s,
                  .prompt = u"Выберите модель"_s,
                  .allowsFreeText = true,
                  .kind = {PendingQuestion::Kind::Model{MediaItem::Kind::Video}},
                  .choices = {{u"veo"_s, u"Veo 3"_s, u"по описанию"_s, std::nullopt},
                              {u"kling"_s, u"kling"_s, u"из изображения"_s, std::nullopt},
                              {u"frames"_s, u"Кадры"_s, u"переход между кадрами"_s, std::nullopt},
                              {u"edit"_s, u"Правка"_s, u"правка видео"_s, std::nullopt},
                              {u"odd"_s, u"Другая"_s, std::nullopt, std::nullopt}},
              }));

    const PendingQuestion image = pendingQuestion(pause(R"({
        "type":"media_model_select","interrupt_id":"i2",
        "models":[{"id":"flux","label":"Flux","kind":"text_to_video"}]})"),
                                                  previewOf);
    EXPECT_EQ(image, (PendingQuestion{
                         .id = u"i2"_s,
                         .prompt = u""_s,
                         .allowsFreeText = true,
                         .kind = {PendingQuestion::Kind::Model{MediaItem::Kind::Image}},
                         .choices = {{u"flux"_s, u"Flux"_s, std::nullopt, std::nullopt}},
                     }));
}

TEST(MediaQuestionTest, AFileRequestNumbersUnlabelledCandidatesAndPreviewsEach)
{
    const PendingQuestion question = pendingQuestion(pause(R"({
        "type":"media_input_request","interrupt_id":"i3","need":"start_image",
        "candidates":[{"file_id":"a"},{"file_id":"b","label":"  "},{"file_id":"../x"},
                      {"file_id":"c"},{"file_id":"d","label":"Фото с пляжа"}]})"),
                                                     previewOf);
    EXPECT_EQ(question,
              (PendingQuestion{
                  .id = u"i3"_s,
                  .prompt = u"Какое изображение — первый кадр?"_s,
                  .allowsFreeText = true,
                  .kind = {PendingQuestion::Kind::File{}},
                  .choices = {{u"a"_s, u"Изображение 1"_s, std::nullopt, previewOf(u"a"_s)},
                              {u"b"_s, u"Изображение 2"_s, std::nullopt, previewOf(u"b"_s)},
                              {u"c"_s, u"Изображение 3"_s, std::nullopt, previewOf(u"c"_s)},
                              {u"d"_s, u"Фото с пляжа"_s, std::nullopt, previewOf(u"d"_s)}},
              }));
    EXPECT_EQ(imageChoice(9, u"z"_s, std::nullopt, {}),
              (Choice{.value = u"z"_s, .title = u"Изображение 10"_s}));
}

TEST(MediaQuestionTest, AFileRequestsHeaderAndSkipTitleFollowWhatItNeeds)
{
    struct Case
    {
        const char *members;
        QString prompt;
        QString skipTitle;
    };
    const Case cases[] = {
        {R"("need":"reference_image")", u"Приложите изображение-образец"_s, u"Без изображения"_s},
        {R"("need":"input_video")", u"Для этой модели нужно исходное видео"_s, u"Пропустить"_s},
        {R"("need":"start_image")", u"Какое изображение — первый кадр?"_s, u"Пропустить"_s},
        {R"("need":"end_image")", u"Какое изображение — последний кадр?"_s,
         u"Без последнего кадра"_s},
        {R"("need":"audio")", u"Нужно выбрать файл"_s, u"Пропустить"_s},
        {R"("need":"  ")", u"Нужно выбрать файл"_s, u"Пропустить"_s},
        {R"("need":1)", u"Нужно выбрать файл"_s, u"Пропустить"_s},
        {R"("need":"end_image","prompt":"Нужен последний кадр")", u"Нужен последний кадр"_s,
         u"Без последнего кадра"_s},
        {R"("need":"end_image","prompt":"Нужен кадр","label":"Последний кадр ролика")",
         u"Последний кадр ролика"_s, u"Без последнего кадра"_s},
        {R"("need":"end_image","prompt":"Нужен кадр","label":" ")", u"Нужен кадр"_s,
         u"Без последнего кадра"_s},
    };
    for (const Case &row : cases) {
        const QByteArray json = QByteArray(R"({"type":"media_input_request","interrupt_id":"i4",)"
                                           R"("allow_skip":true,"skip_answer":"__skip__",)") +
                                row.members + '}';
        const PendingQuestion question = pendingQuestion(pause(json.constData()), previewOf);
        EXPECT_EQ(question.prompt, row.prompt) << row.members;
        EXPECT_EQ(question.skip, (Choice{.value = u"__skip__"_s, .title = row.skipTitle}))
            << row.members;
    }
}

TEST(MediaQuestionTest, ASkipIsOfferedOnlyWhenAllowedWithAnAnswer)
{
    struct Case
    {
        const char *members;
        bool offered;
    };
    const Case cases[] = {
        {R"("allow_skip":true,"skip_answer":"skip")", true},
        {R"("allow_skip":"true","skip_answer":"skip")", false},
        {R"("allow_skip":1,"skip_answer":"skip")", false},
        {R"("allow_skip":true,"skip_answer":"  ")", false},
        {R"("allow_skip":true)", false},
        {R"("skip_answer":"skip")", false},
    };
    for (const Case &row : cases) {
        const QByteArray json =
            QByteArray(R"({"type":"media_input_request","interrupt_id":"i5",)") + row.members + '}';
        const PendingQuestion question = pendingQuestion(pause(json.constData()), previewOf);
        EXPECT_EQ(question.skip.has_value(), row.offered) << row.members;
        EXPECT_TRUE(question.choices.empty()) << row.members;
    }
}

} // namespace
} // namespace velmorix::ui
