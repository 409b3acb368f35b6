#pragma once

#include "core/json/JSONValue.h"

#include <QtCore/QString>

namespace velmorix::chat {

// A raw event of the server's agent run, passed through the turn stream untouched.
struct RunEvent
{
    // Never blank.
    QString type;
    JSONValue event;

    friend bool operator==(const RunEvent &, const RunEvent &) = default;
};

} // namespace velmorix::chat
