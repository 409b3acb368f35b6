#include "design/SidebarLook.h"

using namespace Qt::StringLiterals;

namespace velmorix::design::SidebarLooks {

QList<SidebarLook> allCases()
{
    return {SidebarLook::web, SidebarLook::glass};
}

QString rawValue(SidebarLook look)
{
    switch (look) {
    case SidebarLook::web:
        return u"web"_s;
    case SidebarLook::glass:
        return u"glass"_s;
    }
    return u"web"_s;
}

std::optional<SidebarLook> fromRawValue(QStringView text)
{
    for (const SidebarLook look : allCases()) {
        if (text == rawValue(look))
            return look;
    }
    return std::nullopt;
}

} // namespace velmorix::design::SidebarLooks
