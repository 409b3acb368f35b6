#include "ui/voice/VoiceModeFace.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

QString VoiceModeFace::phaseName(Phase phase)
{
    switch (phase) {
    case Phase::Idle:
        return u"idle"_s;
    case Phase::Connecting:
        return u"connecting"_s;
    case Phase::Listening:
        return u"listening"_s;
    case Phase::Thinking:
        return u"thinking"_s;
    case Phase::Speaking:
        return u"speaking"_s;
    case Phase::Error:
        return u"error"_s;
    }
    return u"idle"_s;
}

QString VoiceModeFace::statusText(Phase phase, bool isMicrophoneEnabled,
                                  const std::optional<QString> &error)
{
    switch (phase) {
    case Phase::Idle:
        return {};
    case Phase::Connecting:
        return u"Подключаюсь…"_s;
    case Phase::Listening:
        return isMicrophoneEnabled ? u"Слушаю"_s : u"Микрофон выключен"_s;
    case Phase::Thinking:
        return u"Думаю…"_s;
    case Phase::Speaking:
        return u"Говорю"_s;
    case Phase::Error:
        return error.value_or(u"Не получилось"_s);
    }
    return {};
}

double VoiceModeFace::haloDiameter(Phase phase, double level)
{
    if (phase != Phase::Listening && phase != Phase::Thinking && phase != Phase::Speaking)
        return haloBase;
    if (!std::isfinite(level) || level < 0)
        level = 0;
    level = std::min(level, 1.0);
    return haloBase + level * (orbDiameter - haloBase - 16);
}

VoiceModeFace::Orb VoiceModeFace::orb(Phase phase, std::optional<double> frozenTime)
{
    switch (phase) {
    case Phase::Thinking:
        return {u"solving"_s, frozenTime, 1};
    case Phase::Speaking:
        return {u"composing"_s, frozenTime, 1};
    case Phase::Error:
        return {u"breathing"_s, errorFrame, 0.35};
    case Phase::Idle:
    case Phase::Connecting:
    case Phase::Listening:
        break;
    }
    return {u"breathing"_s, frozenTime, 1};
}

QString VoiceModeFace::request(const QString &draft)
{
    return draft.trimmed();
}

} // namespace velmorix::ui
