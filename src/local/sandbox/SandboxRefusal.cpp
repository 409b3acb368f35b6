#include "local/sandbox/SandboxRefusal.h"

using namespace Qt::StringLiterals;

namespace velmorix::local::sandboxRefusal {

ActionError noTier()
{
    return {ActionError::Code::Unsupported,
            u"Команду нельзя выполнить в песочнице: на этом компьютере недоступны ни bubblewrap, "
            u"ни Landlock. Без песочницы команды выполняются только в режиме «Полный доступ»."_s};
}

ActionError hiddenEntries()
{
    return {ActionError::Code::Unsupported,
            u"Команду нельзя выполнить в песочнице: в папке есть скрытые файлы, а на этом "
            u"компьютере доступен только Landlock, который не может их закрыть."_s};
}

ActionError folderTooLarge()
{
    return {ActionError::Code::Unsupported,
            u"Команду нельзя выполнить в песочнице: в папке слишком много файлов или скрытых "
            u"путей, чтобы закрыть их все."_s};
}

ActionError controlFilesChanged()
{
    return {ActionError::Code::Unsupported,
            u"Команда изменила служебные файлы репозитория (.git), и их не удалось вернуть. "
            u"Проверьте папку .git перед следующими командами."_s};
}

} // namespace velmorix::local::sandboxRefusal
