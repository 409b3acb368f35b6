#include "ui/voice/VoiceInputFace.h"

using namespace Qt::StringLiterals;

namespace velmorix::ui {

VoiceInputFace VoiceInputFace::of(chat::DictationModel::Phase phase, bool canDictate)
{
    using Phase = chat::DictationModel::Phase;
    switch (phase) {
    case Phase::Idle:
        return {u"Голосовой ввод"_s, u"mic"_s, u"textPrimary"_s, false, canDictate};
    case Phase::Starting:
        return {u"Голосовой ввод"_s, u"mic"_s, u"textPrimary"_s, true, true};
    case Phase::Recording:
        return {u"Остановить запись"_s, u"mic.fill"_s, u"accent"_s, true, true};
    case Phase::Processing:
        return {u"Обработка…"_s, {}, u"textPrimary"_s, false, false};
    }
    return {};
}

QString VoiceInputFace::phaseName(chat::DictationModel::Phase phase)
{
    using Phase = chat::DictationModel::Phase;
    switch (phase) {
    case Phase::Idle:
        return u"idle"_s;
    case Phase::Starting:
        return u"starting"_s;
    case Phase::Recording:
        return u"recording"_s;
    case Phase::Processing:
        return u"processing"_s;
    }
    return u"idle"_s;
}

} // namespace velmorix::ui
