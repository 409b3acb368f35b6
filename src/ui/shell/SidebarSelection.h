#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace velmorix::ui {

// What the main window shows: a chat, an agent, a device or a section, by its identifier.
struct SidebarSelection
{
    enum class Kind { Chat, Agent, Device, Section };

    Kind kind = Kind::Chat;
    QString id;

    friend bool operator==(const SidebarSelection &, const SidebarSelection &) = default;

    // "chat", "agent", "device" or "section": how QML names the kind.
    static QString rawValue(Kind kind);
    // None for any other text, the empty one included (no selection).
    static std::optional<SidebarSelection> fromRaw(const QString &kind, const QString &id);
};

// The rail's item for "chats".
inline constexpr QStringView railChatsItem = u"chats";

// Which rail item stands for `selection`: "chats" for none or anything but a section, the
// section's id when a section is selected, and none when that id is not among the rail's
// sections (compared exactly).
std::optional<QString> railSelectedItem(const std::optional<SidebarSelection> &selection,
                                        const QStringList &sectionIDs);

} // namespace velmorix::ui
