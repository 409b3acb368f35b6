#include "local/rules/FolderMode.h"

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

template <typename Enum, std::size_t N>
std::optional<Enum> fromRaw(const std::array<QLatin1StringView, N> &raws, const QString &raw)
{
    for (std::size_t index = 0; index < N; ++index) {
        if (raw == raws[index])
            return static_cast<Enum>(index);
    }
    return std::nullopt;
}

constexpr std::array<QLatin1StringView, 5> modeRaws{"plan"_L1, "ask"_L1, "autoEdit"_L1,
                                                    "sandbox"_L1, "full"_L1};
constexpr std::array<QLatin1StringView, 3> sourceRaws{"user"_L1, "rule"_L1, "mode"_L1};
constexpr std::array<QLatin1StringView, 2> networkRaws{"open"_L1, "closed"_L1};

} // namespace

QString rawValue(FolderMode mode)
{
    return modeRaws.at(static_cast<std::size_t>(mode));
}

std::optional<FolderMode> folderModeFromRaw(const QString &raw)
{
    return fromRaw<FolderMode>(modeRaws, raw);
}

QString rawValue(ApprovalSource source)
{
    return sourceRaws.at(static_cast<std::size_t>(source));
}

std::optional<ApprovalSource> approvalSourceFromRaw(const QString &raw)
{
    return fromRaw<ApprovalSource>(sourceRaws, raw);
}

QString rawValue(NetworkAccess access)
{
    return networkRaws.at(static_cast<std::size_t>(access));
}

std::optional<NetworkAccess> networkAccessFromRaw(const QString &raw)
{
    return fromRaw<NetworkAccess>(networkRaws, raw);
}

QString label(NetworkAccess access)
{
    return access == NetworkAccess::Open ? u"сеть открыта"_s : u"сеть закрыта"_s;
}

} // namespace velmorix::local
