#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix::design {

// The cursor of the brand mark's path parser over the path text.
struct PathScanner
{
    QString characters;
    qsizetype index = 0;

    bool atEnd() const { return index >= characters.size(); }
    QChar peek() const { return atEnd() ? QChar() : characters.at(index); }
    // Spaces and commas only.
    void skipSeparators();
    // A decimal number with an optional sign, one decimal point and exponents; nothing when no
    // character was consumed or the run does not convert. A sign ends the previous number, so
    // "1-2" reads as 1 and -2.
    std::optional<double> readNumber();
};

} // namespace velmorix::design
