#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// A stored file that a paused turn offers as the input of a generation.
struct MediaInputCandidate
{
    // Usable as one path segment (MediaArtifact::isUsableFileID), kept as sent.
    QString fileID;
    std::optional<QString> label;

    const QString &id() const { return fileID; }

    // The elements of a JSON array in order, skipping those without a usable "file_id" and those
    // whose file id is already in `seen` (which collects the ids taken). Anything but an array
    // gives nothing.
    static std::vector<MediaInputCandidate> list(const JSONValue &array, QSet<QString> seen);

    friend bool operator==(const MediaInputCandidate &, const MediaInputCandidate &) = default;
};

} // namespace velmorix::chat
