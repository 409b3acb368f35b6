#include "ui/composer/ModelText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::ui::modeltext {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

} // namespace

int filledMarks(std::optional<int> tier)
{
    if (!tier || *tier < 1)
        return 0;
    return std::min(*tier, 3);
}

std::optional<QString> priceDescription(std::optional<int> tier)
{
    const int filled = filledMarks(tier);
    if (filled == 0)
        return std::nullopt;
    return u"Ориентировочная стоимость: %1 из 3"_s.arg(filled);
}

QString modelDisplayName(const std::optional<QString> &name, const QString &fallback)
{
    const QString trimmed = name.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return fallback;
    const qsizetype colon = trimmed.indexOf(u':');
    if (colon <= 0)
        return trimmed;
    qsizetype start = colon + 1;
    while (start < trimmed.size() && trimmed.at(start).isSpace() && !isLineBreak(trimmed.at(start)))
        ++start;
    const QStringView rest = QStringView(trimmed).mid(start);
    if (rest.isEmpty() || std::any_of(rest.cbegin(), rest.cend(), isLineBreak))
        return trimmed;
    return rest.toString();
}

} // namespace velmorix::ui::modeltext
