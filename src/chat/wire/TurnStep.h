#pragma once

#include "chat/wire/ToolDetail.h"
#include "chat/wire/WireEnum.h"

#include <QtCore/QString>

#include <optional>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// One progress step of a turn. A step whose id begins with "tool:" reports a tool run.
struct TurnStep
{
    enum class Status { Running, Done };

    QString id;
    Status status = Status::Running;
    std::optional<QString> summary;
    std::optional<QString> label;
    // The sub-agent the step belongs to; none for the assistant itself.
    std::optional<QString> agentID;
    std::optional<QString> toolRunID;
    std::optional<QString> query;
    std::optional<ToolDetail> detail;

    // None without a non-blank "id". Keys are camelCase only.
    static std::optional<TurnStep> fromJSON(const JSONValue &json);

    bool isToolStep() const;
    // The id after "tool:"; may be empty.
    QString toolName() const;

    friend bool operator==(const TurnStep &, const TurnStep &) = default;
};

template <>
struct WireNames<TurnStep::Status>
{
    static constexpr std::array<std::u16string_view, 2> names{u"running", u"done"};
};

} // namespace velmorix::chat
