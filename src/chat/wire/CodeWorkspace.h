#pragma once

#include "chat/wire/Instant.h"

#include <QtCore/QString>

#include <optional>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// A coding workspace on a remote runner machine.
struct CodeWorkspace
{
    // Never blank.
    QString id;
    QString name;
    QString description;
    std::optional<QString> runnerID;
    std::optional<QString> projectID;
    // Possibly empty.
    QString modelID;
    // The server's status word, possibly empty.
    QString status;
    std::optional<QString> lastError;
    std::optional<Instant> updatedAt;

    // None without a non-blank string "id".
    static std::optional<CodeWorkspace> fromJSON(const JSONValue &json);

    friend bool operator==(const CodeWorkspace &, const CodeWorkspace &) = default;
};

} // namespace velmorix::chat
