#include "chat/voice/VoiceLocalEvent.h"

namespace velmorix::chat {

namespace {

constexpr QStringView names[] = {u"about", u"closed", u"no_window", u"larger", u"smaller",
                                 u"wider", u"taller", u"full",      u"reset",  u"left",
                                 u"right", u"up",     u"down",      u"center"};
static_assert(std::size(names) == allVoiceLocalEvents.size());

} // namespace

QString wireText(VoiceLocalEvent event)
{
    return names[static_cast<std::size_t>(event)].toString();
}

std::optional<VoiceLocalEvent> voiceLocalEventFromWire(QStringView text)
{
    for (VoiceLocalEvent event : allVoiceLocalEvents) {
        if (names[static_cast<std::size_t>(event)] == text)
            return event;
    }
    return std::nullopt;
}

} // namespace velmorix::chat
