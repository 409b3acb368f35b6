#include "local/exec/ScalarText.h"

namespace velmorix::local::ScalarText {

namespace {

// The UTF-16 index where scalar number `scalars` begins (the size when the text is shorter).
qsizetype unitsOf(QStringView text, qsizetype scalars)
{
    qsizetype index = 0;
    for (qsizetype seen = 0; seen < scalars && index < text.size(); ++seen) {
        const bool pair = text[index].isHighSurrogate() && index + 1 < text.size() &&
                          text[index + 1].isLowSurrogate();
        index += pair ? 2 : 1;
    }
    return index;
}

} // namespace

qsizetype count(QStringView text)
{
    qsizetype scalars = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (!(text[index].isLowSurrogate() && index > 0 && text[index - 1].isHighSurrogate()))
            ++scalars;
    }
    return scalars;
}

QString first(QStringView text, qsizetype scalars)
{
    return text.first(unitsOf(text, std::max<qsizetype>(scalars, 0))).toString();
}

QString last(QStringView text, qsizetype scalars)
{
    const qsizetype total = count(text);
    if (scalars >= total)
        return text.toString();
    return text.sliced(unitsOf(text, total - std::max<qsizetype>(scalars, 0))).toString();
}

QString slice(QStringView text, qsizetype start, qsizetype scalars)
{
    const qsizetype from = unitsOf(text, std::max<qsizetype>(start, 0));
    return first(text.sliced(from), scalars);
}

QString decode(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

} // namespace velmorix::local::ScalarText
