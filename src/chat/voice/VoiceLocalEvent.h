#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <optional>

namespace velmorix::chat {

// The turns voice mode answers itself and reports into the voice session.
enum class VoiceLocalEvent {
    About,
    Closed,
    NoWindow,
    Larger,
    Smaller,
    Wider,
    Taller,
    Full,
    Reset,
    Left,
    Right,
    Up,
    Down,
    Center,
};

inline constexpr std::array allVoiceLocalEvents{
    VoiceLocalEvent::About,  VoiceLocalEvent::Closed,  VoiceLocalEvent::NoWindow,
    VoiceLocalEvent::Larger, VoiceLocalEvent::Smaller, VoiceLocalEvent::Wider,
    VoiceLocalEvent::Taller, VoiceLocalEvent::Full,    VoiceLocalEvent::Reset,
    VoiceLocalEvent::Left,   VoiceLocalEvent::Right,   VoiceLocalEvent::Up,
    VoiceLocalEvent::Down,   VoiceLocalEvent::Center,
};

// "about", "closed", "no_window", "larger", …
QString wireText(VoiceLocalEvent event);
// Exact, case-sensitive; any other text gives none.
std::optional<VoiceLocalEvent> voiceLocalEventFromWire(QStringView text);

} // namespace velmorix::chat
