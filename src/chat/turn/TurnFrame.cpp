#include "chat/turn/TurnFrame.h"

namespace velmorix::chat {

std::vector<TurnFrame> TurnFrame::frames(const std::optional<QString> &id, QStringView data)
{
    std::vector<TurnEvent> events = TurnEvent::eventsFromData(data);
    std::vector<TurnFrame> frames;
    frames.reserve(events.size());
    for (TurnEvent &event : events)
        frames.push_back(TurnFrame{id, std::move(event)});
    return frames;
}

} // namespace velmorix::chat
