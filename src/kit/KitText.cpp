#include "kit/KitText.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtGui/QFontMetricsF>

#include <algorithm>

namespace velmorix::kit {

namespace {

// Every space separator (U+0020, U+00A0, U+2003 and the rest of Zs) and the tab; line breaks
// are kept. All space separators lie in the basic plane, so one code unit is one character.
bool isSpaceOrTab(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString KitText::avatarLetter(const QString &name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isSpaceOrTab(name[begin]))
        ++begin;
    while (end > begin && isSpaceOrTab(name[end - 1]))
        --end;
    if (begin == end)
        return {};
    const QString trimmed = name.mid(begin, end - begin);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    const qsizetype next = graphemes.toNextBoundary();
    const QString first = trimmed.left(next > 0 ? next : trimmed.size());
    // QString::toUpper applies the full Unicode mapping (ß becomes SS) and ignores the locale.
    return first.toUpper();
}

QString KitText::count(qint64 value)
{
    return QString::number(value);
}

qreal KitText::figureWidth(const QFont &font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

} // namespace velmorix::kit
