#pragma once

#include <QtCore/QStringView>

namespace velmorix::chat {

// What voice mode shows when something fails.
struct VoiceModeTexts
{
    static constexpr QStringView notConfigured = u"Голосовой режим не настроен";
    static constexpr QStringView microphoneDenied = u"Нужен доступ к микрофону";
    static constexpr QStringView startFailed = u"Не удалось запустить голосовой режим";
    static constexpr QStringView historyFailed = u"Не удалось создать историю голосового разговора";
    static constexpr QStringView saveFailed = u"Не удалось сохранить ответ в истории чата";
    static constexpr QStringView transcriptionFailed = u"Не удалось распознать речь";
    static constexpr QStringView noAnswer = u"Ассистент не ответил";
    static constexpr QStringView speechFailed = u"Не удалось озвучить ответ";
    static constexpr QStringView microphoneLost = u"Микрофон отключился";
};

} // namespace velmorix::chat
