#include "ui/conversation/MediaQuestion.h"

#include "chat/wire/MediaPause.h"

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

// How a video model makes its video, by the model's kind.
std::optional<QString> videoModeText(const QString &kind)
{
    if (kind == u"text_to_video"_s)
        return u"по описанию"_s;
    if (kind == u"image_to_video"_s)
        return u"из изображения"_s;
    if (kind == u"start_end_to_video"_s)
        return u"переход между кадрами"_s;
    if (kind == u"video_editing"_s)
        return u"правка видео"_s;
    return std::nullopt;
}

PendingQuestion modelQuestion(const chat::MediaPause &pause)
{
    const bool isVideo = pause.isVideo();
    PendingQuestion question{
        .id = pause.interruptID,
        .prompt = pause.prompt.value_or(QString()),
        .allowsFreeText = true,
        .kind = {PendingQuestion::Kind::Model{isVideo ? MediaItem::Kind::Video
                                                      : MediaItem::Kind::Image}},
    };
    for (const chat::MediaModelChoice &model : pause.models()) {
        question.choices.push_back(PendingQuestion::Choice{
            .value = model.id,
            .title = model.label,
            .detail = isVideo ? videoModeText(model.kind) : std::nullopt,
        });
    }
    return question;
}

PendingQuestion fileQuestion(const chat::MediaPause &pause, const MediaPreview &preview)
{
    const std::optional<QString> need = pause.need();
    PendingQuestion question{
        .id = pause.interruptID,
        .prompt = pause.label().value_or(pause.prompt.value_or(mediaQuestionPrompt(need))),
        .allowsFreeText = true,
        .kind = {PendingQuestion::Kind::File{}},
    };
    const std::vector<chat::MediaInputCandidate> candidates = pause.candidates();
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        const chat::MediaInputCandidate &candidate = candidates[index];
        question.choices.push_back(
            imageChoice(qsizetype(index), candidate.fileID, candidate.label, preview));
    }
    if (std::optional<QString> skip = pause.skipAnswer())
        question.skip = PendingQuestion::Choice{.value = *skip, .title = mediaSkipTitle(need)};
    return question;
}

} // namespace

PendingQuestion pendingQuestion(const chat::MediaPause &pause, const MediaPreview &preview)
{
    if (pause.kind == chat::MediaPause::Kind::ModelSelect)
        return modelQuestion(pause);
    return fileQuestion(pause, preview);
}

QString mediaQuestionPrompt(const std::optional<QString> &need)
{
    if (need == u"reference_image"_s)
        return u"Приложите изображение-образец"_s;
    if (need == u"input_video"_s)
        return u"Для этой модели нужно исходное видео"_s;
    if (need == u"start_image"_s)
        return u"Какое изображение — первый кадр?"_s;
    if (need == u"end_image"_s)
        return u"Какое изображение — последний кадр?"_s;
    return u"Нужно выбрать файл"_s;
}

QString mediaSkipTitle(const std::optional<QString> &need)
{
    if (need == u"reference_image"_s)
        return u"Без изображения"_s;
    if (need == u"end_image"_s)
        return u"Без последнего кадра"_s;
    return u"Пропустить"_s;
}

PendingQuestion::Choice imageChoice(qsizetype index, const QString &fileID,
                                    const std::optional<QString> &label,
                                    const MediaPreview &preview)
{
    return PendingQuestion::Choice{
        .value = fileID,
        .title = label.value_or(u"Изображение "_s + QString::number(index + 1)),
        .preview = preview ? std::optional(preview(fileID)) : std::nullopt,
    };
}

} // namespace velmorix::ui
