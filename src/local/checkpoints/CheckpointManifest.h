#pragma once

#include "core/json/JSONValue.h"
#include "local/checkpoints/CheckpointTurn.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace velmorix::local {

// The whole stored state of one checkpoint: "manifest.json" in its folder.
struct CheckpointManifest
{
    struct Entry
    {
        // Relative to the turn's folder path, as the action named it.
        QString path;
        // The blob holding the original bytes; none when the turn created the file.
        std::optional<QString> blob;
        // The original's permission bits, given back on rollback.
        std::optional<int> mode;
        // SHA-256 (hex) of what the turn's last write left in the file: a file that holds
        // neither this nor the original was changed by someone after the turn.
        std::optional<QString> writtenSHA256;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    CheckpointTurn turn;
    std::vector<Entry> entries;
    QStringList createdDirectories;

    const Entry *entry(const QString &path) const;
    Entry *entry(const QString &path);

    JSONValue toJSON() const;
    // None when a required key is missing or of the wrong type; unknown keys are ignored.
    static std::optional<CheckpointManifest> fromJSON(const JSONValue &value);
    friend bool operator==(const CheckpointManifest &, const CheckpointManifest &) = default;
};

// Paths, folder names and identifiers compare under canonical equivalence.
bool sameText(const QString &a, const QString &b);

} // namespace velmorix::local
