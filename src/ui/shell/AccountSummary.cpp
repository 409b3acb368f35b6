#include "ui/shell/AccountSummary.h"

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// Words are split at any space separator (a no-break space pasted into a name included) and at
// tabs, as the kit's letter avatar trims them.
bool isSpace(QChar c)
{
    return c.category() == QChar::Separator_Space || c == u'\t';
}

} // namespace

QString AccountSummary::initials(const QString &name)
{
    QString letters;
    int words = 0;
    bool inWord = false;
    for (qsizetype i = 0; i < name.size() && words < 2; ++i) {
        const QChar c = name.at(i);
        if (isSpace(c)) {
            inWord = false;
            continue;
        }
        if (inWord)
            continue;
        inWord = true;
        ++words;
        // A whole code point, never half of a surrogate pair.
        const qsizetype length = c.isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        letters += name.mid(i, length);
        i += length - 1;
    }
    return letters.toUpper();
}

QString AccountSummary::helpText() const
{
    if (!organization)
        return name;
    return name + u" · "_s + *organization;
}

} // namespace velmorix::ui
