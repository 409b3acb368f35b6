#pragma once

#include "ui/conversation/MediaContent.h"
#include "ui/conversation/PendingQuestion.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace velmorix::chat {
struct MediaPause;
} // namespace velmorix::chat

namespace velmorix::ui {

// The preview content of a candidate file by its identifier.
using MediaPreview = std::function<MediaContent(QString fileID)>;

// The question card of a turn paused for a media choice: a generation model to pick, or a file
// to pick, attach or skip. Free text is always allowed, since a file is answered by sending it.
PendingQuestion pendingQuestion(const chat::MediaPause &pause, const MediaPreview &preview);

// The header of a file request by what the generation needs ("need"), when the pause names none.
QString mediaQuestionPrompt(const std::optional<QString> &need);
// The title of the button that skips a file request.
QString mediaSkipTitle(const std::optional<QString> &need);

// One candidate file at `index` (counted from 0) as an answer row; unlabelled files are numbered
// from 1. An empty `preview` gives no thumbnail.
PendingQuestion::Choice imageChoice(qsizetype index, const QString &fileID,
                                    const std::optional<QString> &label,
                                    const MediaPreview &preview);

} // namespace velmorix::ui
