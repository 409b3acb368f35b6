#pragma once

#include "local/checkpoints/DiffLine.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix::local {

// One file a turn changed: its saved original set against what the file holds now.
struct TurnFileChange
{
    enum class Status { Added, Modified, Deleted };

    QString path;
    Status status = Status::Modified;
    // None when the file did not exist before the turn.
    std::optional<QByteArray> before;
    // None when the file no longer exists.
    std::optional<QByteArray> after;

    // Both sides (an absent one counting as empty) are text.
    bool isText() const;
    // The change line by line; empty when either side is not text. Pure, any thread.
    std::vector<DiffLine> diffLines() const;
    friend bool operator==(const TurnFileChange &, const TurnFileChange &) = default;
};

QString rawValue(TurnFileChange::Status status);

} // namespace velmorix::local
