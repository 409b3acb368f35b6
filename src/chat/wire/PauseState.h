#pragma once

#include "chat/wire/AgentQuestion.h"
#include "chat/wire/MediaPause.h"
#include "chat/wire/WireEnum.h"

#include <QtCore/QString>

#include <optional>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// A pause (interrupt) of a turn that waits for the user, as recorded inside a message.
struct PauseState
{
    enum class Status { Awaiting, Resolved, Cancelled, Expired };

    QString kind;
    QString interruptID;
    std::optional<QString> turnID;
    Status status = Status::Awaiting;
    // May be empty or blank.
    QString prompt;
    std::optional<QString> answer;
    std::optional<AgentQuestion> question;

    // None unless an object whose "type" is "interrupt" with a non-blank "kind" and
    // "interrupt_id". An unknown or missing status reads as awaiting.
    static std::optional<PauseState> fromJSON(const JSONValue &json);

    // The media pause this is, with "-" read as "_" in the kind; none for other kinds.
    std::optional<MediaPause::Kind> mediaKind() const;

    friend bool operator==(const PauseState &, const PauseState &) = default;
};

template <>
struct WireNames<PauseState::Status>
{
    static constexpr std::array<std::u16string_view, 4> names{u"awaiting", u"resolved",
                                                              u"cancelled", u"expired"};
};

} // namespace velmorix::chat
