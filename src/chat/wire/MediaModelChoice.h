#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>

#include <vector>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// One media model a paused turn lets the user choose.
struct MediaModelChoice
{
    // Never blank.
    QString id;
    // The id when the server gives no label.
    QString label;
    // As the server gives it; empty when it gives none.
    QString kind;

    // The elements of a JSON array in order, skipping those without a non-blank "id" and those
    // whose id is already in `seen` (which collects the ids taken). Anything but an array gives
    // nothing.
    static std::vector<MediaModelChoice> list(const JSONValue &array, QSet<QString> seen);

    friend bool operator==(const MediaModelChoice &, const MediaModelChoice &) = default;
};

} // namespace velmorix::chat
