#pragma once

#include "chat/voice/VoiceShow.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <variant>

namespace velmorix {
class JSONValue;
}

namespace velmorix::chat {

// One directive cut out of a voice reply, checked. Voice mode carries none of them out: they
// only decide the closing notice of a reply.
struct VoiceDirective
{
    struct Show
    {
        VoiceShow show;
        friend bool operator==(const Show &, const Show &) = default;
    };
    struct Window
    {
        // One of the eleven window actions.
        QString action;
        friend bool operator==(const Window &, const Window &) = default;
    };
    struct Orchestrate
    {
        QString request;
        std::optional<QString> projectID;
        std::optional<QString> workspaceID;
        friend bool operator==(const Orchestrate &, const Orchestrate &) = default;
    };
    struct RunAgent
    {
        QString id;
        std::optional<QString> name;
        std::optional<QString> task;
        friend bool operator==(const RunAgent &, const RunAgent &) = default;
    };
    struct Media
    {
        // "image" or "video".
        QString kind;
        QString prompt;
        friend bool operator==(const Media &, const Media &) = default;
    };

    std::variant<Show, Window, Orchestrate, RunAgent, Media> value;

    // The checked directive of a tag and its body; none when the tag is unknown or the body
    // fails its checks. Never throws.
    static std::optional<VoiceDirective> parse(QStringView tag, QStringView body);
    // A trimmed identifier string without "<"; none for anything else, numbers included.
    static std::optional<QString> identifier(const JSONValue *member);
    // "show", "orchestrate", "run_agent", "window", "media", exactly.
    static bool isTagName(QStringView name);
    // "larger", "smaller", "wider", "taller", "full", "reset", "left", "right", "up", "down",
    // "center", exactly.
    static bool isWindowAction(QStringView action);

    friend bool operator==(const VoiceDirective &, const VoiceDirective &) = default;
};

} // namespace velmorix::chat
