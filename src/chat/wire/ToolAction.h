#pragma once

#include "chat/wire/ToolDetail.h"
#include "chat/wire/WireEnum.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

struct TurnStep;

// One tool run of the assistant or of a sub-agent.
struct ToolAction
{
    enum class Status { Pending, Running, Done, Error, Cancelled };

    QString name;
    Status status = Status::Done;
    std::optional<QString> label;
    std::optional<QString> runID;
    std::optional<QString> query;
    std::optional<ToolDetail> detail;
    // The sub-agent that ran the tool; none for the assistant itself.
    std::optional<QString> agentID;

    // None without a non-blank "name"; a missing or unknown status reads as done. The agent id
    // is the caller's, never the object's.
    static std::optional<ToolAction> fromJSON(const JSONValue &json,
                                              std::optional<QString> agentID);

    // The run id; without one, agent id (empty when none) + "/tool:" + name.
    QString id() const;

    friend bool operator==(const ToolAction &, const ToolAction &) = default;
};

template <>
struct WireNames<ToolAction::Status>
{
    static constexpr std::array<std::u16string_view, 5> names{u"pending", u"running", u"done",
                                                              u"error", u"cancelled"};
};

// Mirrors a tool step into the list: the action of the same run (or, without a run id, of the
// same name and agent and no run id) is updated in place, otherwise a new one is appended.
// Steps that are no tool steps leave the list alone.
void applyStep(std::vector<ToolAction> &actions, const TurnStep &step);

} // namespace velmorix::chat
