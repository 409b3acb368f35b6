#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace velmorix::design {

// The two looks of the main window's sidebar, in order; the raw value is the case name.
enum class SidebarLook { web, glass };

namespace SidebarLooks {

// The look the sidebar is drawn in: web for the whole run, nothing changes it.
inline constexpr SidebarLook current = SidebarLook::web;

QList<SidebarLook> allCases();
QString rawValue(SidebarLook look);
// Exactly "web" or "glass"; nothing otherwise.
std::optional<SidebarLook> fromRawValue(QStringView text);

} // namespace SidebarLooks

} // namespace velmorix::design
