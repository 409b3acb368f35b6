#include "chat/voice/VoiceText.h"

#include <QtCore/QTextBoundaryFinder>

namespace velmorix::chat::VoiceText {

namespace {

bool isWhiteSpaceAt(QStringView text, qsizetype at)
{
    // Every White_Space character lies in the Basic Multilingual Plane.
    return isWhiteSpace(text.at(at).unicode());
}

QString trimmedWhere(QStringView text, bool (*trims)(char16_t))
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trims(text.at(begin).unicode()))
        ++begin;
    while (end > begin && trims(text.at(end - 1).unicode()))
        --end;
    return text.sliced(begin, end - begin).toString();
}

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

} // namespace

bool isWhiteSpace(char32_t c)
{
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680)
        return true;
    if (c >= 0x2000 && c <= 0x200A)
        return true;
    return c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

QString trimmed(QStringView text)
{
    return trimmedWhere(text, [](char16_t c) { return isWhiteSpace(c); });
}

QString trimmedKeepingLineBreaks(QStringView text)
{
    return trimmedWhere(text, [](char16_t c) { return isWhiteSpace(c) && !isLineBreak(c); });
}

std::vector<qsizetype> graphemeBounds(QStringView text)
{
    std::vector<qsizetype> bounds;
    bounds.reserve(std::size_t(text.size()) + 1);
    if (text.isEmpty()) {
        bounds.push_back(0);
        return bounds;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype at = 0;
    while (at >= 0 && at < text.size()) {
        bounds.push_back(at);
        at = finder.toNextBoundary();
    }
    bounds.push_back(text.size());
    return bounds;
}

qsizetype graphemeCount(QStringView text)
{
    return qsizetype(graphemeBounds(text).size()) - 1;
}

bool hasAtLeastGraphemes(QStringView text, qsizetype count)
{
    if (count <= 0)
        return true;
    // A cluster is at least one code unit.
    if (text.size() < count)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype seen = 0;
    qsizetype at = 0;
    while (at >= 0 && at < text.size()) {
        if (++seen >= count)
            return true;
        at = finder.toNextBoundary();
    }
    return false;
}

QString lastGraphemes(const QString &text, qsizetype count)
{
    if (count <= 0)
        return QString();
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype at = text.size();
    for (qsizetype taken = 0; taken < count && at > 0; ++taken)
        at = finder.toPreviousBoundary();
    return text.mid(at < 0 ? 0 : at);
}

std::vector<QStringView> words(QStringView text)
{
    std::vector<QStringView> found;
    qsizetype start = -1;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        const bool blank = at == text.size() || isWhiteSpaceAt(text, at);
        if (blank && start >= 0) {
            found.push_back(text.sliced(start, at - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = at;
        }
    }
    return found;
}

} // namespace velmorix::chat::VoiceText
