#pragma once

#include "ui/conversation/MediaContent.h"
#include "ui/conversation/MediaItem.h"

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace velmorix::ui {

// What a paused turn asks the user: an agent's question, a generation model, or a file.
struct PendingQuestion
{
    struct Kind
    {
        // A generation model for an image or a video.
        struct Model
        {
            MediaItem::Kind media = MediaItem::Kind::Image;
            friend bool operator==(const Model &, const Model &) = default;
        };
        struct Question
        {
            friend bool operator==(const Question &, const Question &) = default;
        };
        struct File
        {
            friend bool operator==(const File &, const File &) = default;
        };
        using Value = std::variant<Model, Question, File>;

        Value value = Question{};

        template <typename Case>
        bool is() const
        {
            return std::holds_alternative<Case>(value);
        }

        friend bool operator==(const Kind &, const Kind &) = default;
    };

    // A richer answer row (a model or a file); identified by `value`.
    struct Choice
    {
        // What the answer sends.
        QString value;
        QString title;
        std::optional<QString> detail;
        std::optional<MediaContent> preview;

        friend bool operator==(const Choice &, const Choice &) = default;
    };

    // The interrupt identifier of the paused step.
    QString id;
    QString prompt;
    QStringList options;
    bool allowsFreeText = false;
    Kind kind;
    std::vector<Choice> choices;
    std::optional<Choice> skip;

    friend bool operator==(const PendingQuestion &, const PendingQuestion &) = default;
};

} // namespace velmorix::ui

Q_DECLARE_METATYPE(velmorix::ui::PendingQuestion)
