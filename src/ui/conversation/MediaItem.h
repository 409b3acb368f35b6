#pragma once

#include "ui/conversation/MediaCommand.h"
#include "ui/conversation/MediaContent.h"

#include <QCoro/QCoroTask>
#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <stop_token>
#include <variant>

namespace velmorix::ui {

struct MediaItem;

// How a generating item asks again: `poll` asks the server once and yields the finished item,
// or none while the generation still runs. Compared by `id` only.
struct MediaRefresh
{
    using Poll = std::function<QCoro::Task<std::optional<MediaItem>>(std::stop_token)>;

    // The key of the generation being followed.
    QString id;
    Poll poll;

    friend bool operator==(const MediaRefresh &a, const MediaRefresh &b) { return a.id == b.id; }
};

// One generated image or video of a message, or an image file shown as media.
struct MediaItem
{
    enum class Kind { Image, Video };

    struct State
    {
        // The hint is the text shown to the user.
        struct Failed
        {
            QString hint;
            friend bool operator==(const Failed &, const Failed &) = default;
        };
        struct Generating
        {
            friend bool operator==(const Generating &, const Generating &) = default;
        };
        struct Ready
        {
            friend bool operator==(const Ready &, const Ready &) = default;
        };
        using Value = std::variant<Failed, Generating, Ready>;

        Value value = Generating{};

        static State failed(QString hint) { return State{Failed{std::move(hint)}}; }
        static State generating() { return State{Generating{}}; }
        static State ready() { return State{Ready{}}; }

        template <typename Case>
        bool is() const
        {
            return std::holds_alternative<Case>(value);
        }
        // The failure's hint; empty for the other states.
        QString hint() const;

        friend bool operator==(const State &, const State &) = default;
    };

    // Stable identity of the item within its message.
    QString id;
    Kind kind = Kind::Image;
    State state;
    std::optional<MediaContent> content;
    std::optional<MediaRefresh> refresh;
    std::optional<MediaCommand> retry;
    // The message file's name, for items made from message files.
    std::optional<QString> fileName;

    // The operations never take part: content by its data, refresh and retry by their ids.
    friend bool operator==(const MediaItem &, const MediaItem &) = default;
};

} // namespace velmorix::ui

Q_DECLARE_METATYPE(velmorix::ui::MediaItem)
