#include "local/exec/SandboxLaunch.h"

#include "local/support/ActionError.h"

namespace velmorix::local {

using namespace Qt::StringLiterals;

QString UnavailableSandbox::tier() const
{
    return u"none"_s;
}

SandboxPlan UnavailableSandbox::plan(const SandboxRequest &) const
{
    throw ActionError(ActionError::Code::Unsupported,
                      u"Команду нельзя выполнить в песочнице: на этом компьютере недоступны ни "
                      u"bubblewrap, ни Landlock. Без песочницы команды выполняются только в режиме "
                      u"«Полный доступ»."_s);
}

} // namespace velmorix::local
