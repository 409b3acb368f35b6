#include "design/PathScanner.h"

namespace velmorix::design {

void PathScanner::skipSeparators()
{
    while (!atEnd() && (peek() == u' ' || peek() == u','))
        ++index;
}

std::optional<double> PathScanner::readNumber()
{
    skipSeparators();
    const qsizetype start = index;
    if (!atEnd() && (peek() == u'+' || peek() == u'-'))
        ++index;
    bool seenPoint = false;
    while (!atEnd()) {
        const QChar c = peek();
        if (c.isNumber()) {
            ++index;
        } else if (c == u'.' && !seenPoint) {
            seenPoint = true;
            ++index;
        } else if (c == u'e' || c == u'E') {
            ++index;
            if (!atEnd() && (peek() == u'+' || peek() == u'-'))
                ++index;
        } else {
            break;
        }
    }
    if (index == start)
        return std::nullopt;
    bool ok = false;
    const double value = QStringView(characters).sliced(start, index - start).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace velmorix::design
