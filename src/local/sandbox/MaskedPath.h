#pragma once

#include <QtCore/QString>

namespace velmorix::local {

// A path the sandbox takes away: a folder is covered by an empty read-only folder, a file by an
// empty device.
struct MaskedPath
{
    QString path;
    bool directory = false;
    friend bool operator==(const MaskedPath &, const MaskedPath &) = default;
};

} // namespace velmorix::local
