#pragma once

#include "chat/voice/VoiceModeModel.h"

#include <QtCore/QString>

#include <optional>

namespace velmorix::ui {

// What the voice mode sheet shows for a conversation's state, as pure functions.
class VoiceModeFace
{
public:
    using Phase = chat::VoiceModeModel::Phase;

    static constexpr double orbDiameter = 168;
    static constexpr double haloBase = 104;
    static constexpr double panelWidth = 460;
    static constexpr double panelHeight = 520;
    // The still frame of an orb that has failed.
    static constexpr double errorFrame = 0.6;

    struct Orb
    {
        QString state;
        std::optional<double> frozenAt;
        double opacity = 1;

        friend bool operator==(const Orb &, const Orb &) = default;
    };

    static QString phaseName(Phase phase);
    static QString statusText(Phase phase, bool isMicrophoneEnabled,
                              const std::optional<QString> &error);
    static double haloDiameter(Phase phase, double level);
    static Orb orb(Phase phase, std::optional<double> frozenTime);
    // The typed request as sent: without white space or line breaks at either end.
    static QString request(const QString &draft);
};

} // namespace velmorix::ui
