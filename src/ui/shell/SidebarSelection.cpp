#include "ui/shell/SidebarSelection.h"

#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

QString SidebarSelection::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::Chat:
        return u"chat"_s;
    case Kind::Agent:
        return u"agent"_s;
    case Kind::Device:
        return u"device"_s;
    case Kind::Section:
        return u"section"_s;
    }
    return {};
}

std::optional<SidebarSelection> SidebarSelection::fromRaw(const QString &kind, const QString &id)
{
    for (const Kind candidate : {Kind::Chat, Kind::Agent, Kind::Device, Kind::Section}) {
        if (rawValue(candidate) == kind)
            return SidebarSelection{candidate, id};
    }
    return std::nullopt;
}

std::optional<QString> railSelectedItem(const std::optional<SidebarSelection> &selection,
                                        const QStringList &sectionIDs)
{
    if (!selection || selection->kind != SidebarSelection::Kind::Section)
        return railChatsItem.toString();
    if (sectionIDs.contains(selection->id, Qt::CaseSensitive))
        return selection->id;
    return std::nullopt;
}

} // namespace velmorix::ui
