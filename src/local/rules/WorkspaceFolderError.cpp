#include "local/rules/WorkspaceFolderError.h"

using namespace Qt::StringLiterals;

namespace velmorix::local {

QString WorkspaceFolderError::text() const
{
    switch (kind) {
    case Case::NotADirectory:
        return u"Это не папка: "_s + payload + u'.';
    case Case::TooBroad:
        return u"Папка слишком широкая: "_s + payload +
               u". Выберите папку проекта, а не весь диск или домашний каталог."_s;
    case Case::Protected:
        return u"Эту папку выбрать нельзя: в ней или рядом лежат ключи, пароли или данные "
               u"приложения ("_s +
               payload + u")."_s;
    case Case::AlreadyAdded:
        return u"Для этого рабочего пространства папка уже выбрана."_s;
    case Case::UnknownWorkspace:
        return u"Для этого рабочего пространства на компьютере нет папки."_s;
    case Case::InvalidWorkspaceID:
        return u"Сервер вернул недопустимый идентификатор рабочего пространства."_s;
    case Case::DefaultFolder:
        return u"Папку по умолчанию убрать нельзя: в ней выполняются команды чатов без выбранной "
               u"папки."_s;
    }
    return {};
}

} // namespace velmorix::local
