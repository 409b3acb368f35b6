#include "local/support/LocalStorageError.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace velmorix::local {

LocalStorageError LocalStorageError::unavailable(QString path, int errorNumber)
{
    return unavailable(std::move(path), QString::fromLocal8Bit(std::strerror(errorNumber)));
}

QString LocalStorageError::text() const
{
    if (kind == Case::Corrupted)
        return u"Файл данных приложения повреждён: "_s + path + u'.';
    return u"Не удалось записать данные приложения ("_s + path + u"): "_s + reason + u'.';
}

} // namespace velmorix::local
