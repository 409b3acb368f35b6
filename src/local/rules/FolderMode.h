#pragma once

#include <QtCore/QString>

#include <array>
#include <optional>

namespace velmorix::local {

// How freely the agent may act in one folder, from the strictest to the freest; the order is what
// clamping relies on.
enum class FolderMode { Plan, Ask, AutoEdit, Sandbox, Full };

inline constexpr std::array<FolderMode, 5> allFolderModes{
    FolderMode::Plan, FolderMode::Ask, FolderMode::AutoEdit, FolderMode::Sandbox, FolderMode::Full};

QString rawValue(FolderMode mode);
// Exact, case-sensitive: any other text gives nothing.
std::optional<FolderMode> folderModeFromRaw(const QString &raw);

// Who let one local action run.
enum class ApprovalSource { User, Rule, Mode };

QString rawValue(ApprovalSource source);
std::optional<ApprovalSource> approvalSourceFromRaw(const QString &raw);

// Whether a folder's commands may use the network.
enum class NetworkAccess { Open, Closed };

QString rawValue(NetworkAccess access);
std::optional<NetworkAccess> networkAccessFromRaw(const QString &raw);
// The Russian label shown to the person.
QString label(NetworkAccess access);

} // namespace velmorix::local
