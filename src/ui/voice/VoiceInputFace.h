#pragma once

#include "chat/voice/DictationModel.h"

#include <QtCore/QString>

namespace velmorix::ui {

// The composer's voice input button for a dictation phase: its text (tooltip and accessible
// name), its symbol or the thinking orb, its colour role, selection and whether it is enabled.
struct VoiceInputFace
{
    QString text;
    // Empty while the orb stands in for the symbol.
    QString symbol;
    QString tone;
    bool isSelected = false;
    bool isEnabled = false;

    friend bool operator==(const VoiceInputFace &, const VoiceInputFace &) = default;

    static VoiceInputFace of(chat::DictationModel::Phase phase, bool canDictate);
    static QString phaseName(chat::DictationModel::Phase phase);
};

} // namespace velmorix::ui
