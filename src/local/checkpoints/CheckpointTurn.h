#pragma once

#include "core/json/JSONValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace velmorix::local {

// One turn's checkpoint as the manifest stores it and listings show it.
struct CheckpointTurn
{
    QString id;
    std::optional<QString> turnID;
    QString callID;
    QString workspaceID;
    QString folderPath;
    QDateTime createdAt;
    QDateTime updatedAt;
    QStringList files;

    JSONValue toJSON() const;
    // None when a required key is missing or of the wrong type.
    static std::optional<CheckpointTurn> fromJSON(const JSONValue &value);
    friend bool operator==(const CheckpointTurn &, const CheckpointTurn &) = default;
};

} // namespace velmorix::local
