#include "local/support/ActionError.h"

#include <array>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

constexpr std::array<QLatin1StringView, 14> rawValues{"denied"_L1,
                                                      "approval_timeout"_L1,
                                                      "decision_invalid"_L1,
                                                      "workspace_unknown"_L1,
                                                      "path_invalid"_L1,
                                                      "not_found"_L1,
                                                      "file_too_large"_L1,
                                                      "secret_blocked"_L1,
                                                      "cancelled"_L1,
                                                      "unsupported"_L1,
                                                      "internal"_L1,
                                                      "paused"_L1,
                                                      "permission_required"_L1,
                                                      "stale"_L1};

} // namespace

QString rawValue(ActionError::Code code)
{
    return rawValues.at(static_cast<std::size_t>(code));
}

std::optional<ActionError::Code> actionErrorCode(const QString &raw)
{
    for (std::size_t index = 0; index < rawValues.size(); ++index) {
        if (raw == rawValues[index])
            return static_cast<ActionError::Code>(index);
    }
    return std::nullopt;
}

JSONValue ActionError::toJSON() const
{
    JSONValue::Object object;
    object.insert(u"code"_s, rawValue(code));
    object.insert(u"message"_s, message);
    if (permission)
        object.insert(u"permission"_s, *permission);
    return JSONValue(std::move(object));
}

} // namespace velmorix::local
