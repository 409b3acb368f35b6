#include "ui/composer/PermissionMode.h"

using namespace Qt::StringLiterals;

namespace velmorix::ui {

QString title(PermissionMode mode)
{
    switch (mode) {
    case PermissionMode::plan:
        return u"План"_s;
    case PermissionMode::ask:
        return u"Спрашивать"_s;
    case PermissionMode::autoEdit:
        return u"Правки без вопросов"_s;
    case PermissionMode::sandbox:
        return u"Самостоятельно в песочнице"_s;
    case PermissionMode::full:
        return u"Разрешено всё"_s;
    }
    return {};
}

QString symbol(PermissionMode mode)
{
    switch (mode) {
    case PermissionMode::plan:
        return u"list.bullet.clipboard"_s;
    case PermissionMode::ask:
        return u"hand.raised"_s;
    case PermissionMode::autoEdit:
        return u"pencil.and.outline"_s;
    case PermissionMode::sandbox:
        return u"shippingbox"_s;
    case PermissionMode::full:
        return u"lock.open"_s;
    }
    return {};
}

QString detail(PermissionMode mode)
{
    switch (mode) {
    case PermissionMode::plan:
        return u"Только читает и предлагает план. Ничего не меняет."_s;
    case PermissionMode::ask:
        return u"Читает сам, на правки и команды спрашивает разрешение."_s;
    case PermissionMode::autoEdit:
        return u"Правит файлы сам, на команды спрашивает разрешение."_s;
    case PermissionMode::sandbox:
        return u"Правит и запускает команды сам, но только внутри песочницы."_s;
    case PermissionMode::full:
        return u"Делает всё сам, без вопросов и без песочницы: любые команды и файлы на этом "
               u"компьютере, действия в программах — без подтверждений."_s;
    }
    return {};
}

ModeTint tint(PermissionMode mode)
{
    switch (mode) {
    case PermissionMode::plan:
    case PermissionMode::ask:
        return ModeTint::secondary;
    case PermissionMode::autoEdit:
    case PermissionMode::sandbox:
        return ModeTint::warning;
    case PermissionMode::full:
        return ModeTint::danger;
    }
    return ModeTint::secondary;
}

} // namespace velmorix::ui
