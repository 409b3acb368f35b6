#include "local/checkpoints/CheckpointError.h"

using namespace Qt::StringLiterals;

namespace velmorix::local {

QString CheckpointError::text() const
{
    switch (kind) {
    case Case::FileTooLarge:
        return u"Файл "_s + detail + u" больше "_s + QString::number(limit / 1'000'000) +
               u" МБ: сохранить его для отката нельзя."_s;
    case Case::Storage:
        return u"Не удалось сохранить точку отката: "_s + detail + u'.';
    case Case::UnknownTurn:
        break;
    }
    return u"Точка отката не найдена: возможно, её срок хранения вышел."_s;
}

} // namespace velmorix::local
