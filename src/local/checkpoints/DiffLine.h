#pragma once

#include <QtCore/QString>

namespace velmorix::local {

// One line of a line diff, without its line feed.
struct DiffLine
{
    enum class Kind { Context, Added, Removed };

    Kind kind = Kind::Context;
    QString text;

    friend bool operator==(const DiffLine &, const DiffLine &) = default;
};

} // namespace velmorix::local
