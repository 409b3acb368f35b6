#include "local/rules/ApprovalRequest.h"

#include <cmath>

namespace velmorix::local {

JSONValue ApprovalRequest::jsonValue() const
{
    const double seconds = static_cast<double>(expiresAt.toMSecsSinceEpoch()) / 1000.0;
    return JSONValue::object({{u"id", id},
                              {u"intent", intent},
                              {u"command", command},
                              {u"folder", folder},
                              {u"network", network ? JSONValue(label(*network)) : JSONValue()},
                              {u"expires_at", std::round(seconds)}});
}

} // namespace velmorix::local
