#include "chat/voice/DictationTexts.h"

#include <QtCore/QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

QString DictationTexts::streamedOnly(double limit)
{
    return u"Запись длиннее "_s + duration(limit) +
           u": текст взят из потокового распознавания без пунктуации"_s;
}

QString DictationTexts::firstPartOnly(double limit)
{
    return u"Запись длиннее "_s + duration(limit) + u": расшифрована только первая часть"_s;
}

QString DictationTexts::duration(double seconds)
{
    // Formatted as doubles throughout: no value needs to fit an integer.
    if (seconds < 60)
        return QString::number(std::round(seconds), 'f', 0) + u" с"_s;
    const double minutes = std::round(seconds / 60 * 10) / 10;
    QString text = minutes == std::floor(minutes)
                       ? QString::number(minutes, 'f', 0)
                       : QString::number(minutes, 'f', QLocale::FloatingPointShortest);
    return text.replace(u'.', u',') + u" мин"_s;
}

} // namespace velmorix::chat
