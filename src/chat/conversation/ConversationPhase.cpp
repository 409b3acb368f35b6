#include "chat/conversation/ConversationPhase.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

std::optional<QString> ConversationPhase::statusText() const
{
    switch (kind) {
    case Kind::Reconnecting:
        return u"Связь прервалась. Подключаемся снова: попытка "_s + QString::number(attempt) +
               u" из "_s + QString::number(maxAttempts) + u'.';
    case Kind::Stopping:
        return u"Останавливаем ответ."_s;
    case Kind::Idle:
    case Kind::Loading:
    case Kind::Responding:
        break;
    }
    return std::nullopt;
}

} // namespace velmorix::chat
