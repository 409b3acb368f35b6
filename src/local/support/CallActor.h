#pragma once

#include "core/json/JSONValue.h"

#include <QtCore/QString>

#include <optional>

namespace velmorix::local {

// Who caused an action call: the kind of party and its identifier.
struct CallActor
{
    QString type;
    QString id;

    // The stored form {"id","type"}; both keys are required when read back.
    JSONValue toJSON() const;
    static std::optional<CallActor> fromJSON(const JSONValue &value);
    friend bool operator==(const CallActor &, const CallActor &) = default;
};

} // namespace velmorix::local
