#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace velmorix::chat {

// Every text the dictation model shows.
struct DictationTexts
{
    static constexpr QStringView notConfigured = u"Распознавание речи не настроено";
    static constexpr QStringView configFailed =
        u"Не удалось загрузить конфигурацию распознавания речи";
    static constexpr QStringView transcriptionFailed = u"Не удалось расшифровать запись";
    static constexpr QStringView connectionError =
        u"Ошибка подключения к сервису распознавания речи";
    static constexpr QStringView signIn = u"Для распознавания речи войдите в аккаунт";
    static constexpr QStringView socketFailed =
        u"Не удалось подключить распознавание речи. Проверьте соединение и войдите в аккаунт "
        u"заново";
    static constexpr QStringView connectionLost =
        u"Связь с распознаванием речи прервалась. Остановите запись, чтобы отправить "
        u"распознанное";
    static constexpr QStringView connectionLostEmpty =
        u"Связь с распознаванием речи прервалась, распознанного текста нет. Начните запись "
        u"заново";
    static constexpr QStringView startFailed = u"Не удалось начать запись";
    static constexpr QStringView microphoneDenied =
        u"Нужен доступ к микрофону. Его можно разрешить в Системных настройках";
    static constexpr QStringView microphoneUnavailable = u"Микрофон недоступен";
    static constexpr QStringView microphoneLost =
        u"Микрофон отключился. Остановите запись, чтобы отправить распознанное";

    // A recording past the limit answered from streaming.
    static QString streamedOnly(double limit);
    // A recording past the limit of which only the first part was uploaded.
    static QString firstPartOnly(double limit);
    // Seconds under a minute as "45 с", longer as minutes to one decimal: "5 мин", "2,5 мин".
    static QString duration(double seconds);
};

} // namespace velmorix::chat
