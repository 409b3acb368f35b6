#include "KitText.h"

#include <QtCore/QTextBoundaryFinder>

namespace velmorix {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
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

} // namespace velmorix
