#pragma once

#include "chat/turn/TurnEvent.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix::chat {

// A decoded turn event with the stream's last event id when it was dispatched: the point a
// resumed stream goes on from.
struct TurnFrame
{
    std::optional<QString> id;
    TurnEvent event;

    // One frame per event of the server-sent event's data, in order, all with its id.
    static std::vector<TurnFrame> frames(const std::optional<QString> &id, QStringView data);

    friend bool operator==(const TurnFrame &, const TurnFrame &) = default;
};

} // namespace velmorix::chat
