#include "local/support/IgnoreRules.h"

#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

using Glob = IgnoreRules::Glob;
using Segment = IgnoreRules::Segment;

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

QStringList graphemes(const QString &text)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            characters.append(text.mid(start, end - start));
        start = end;
    }
    return characters;
}

std::vector<Glob> globsOf(const QString &component)
{
    std::vector<Glob> globs;
    for (const QString &character : graphemes(foldedName(component))) {
        if (character == "*"_L1) {
            if (globs.empty() || globs.back().kind != Glob::Kind::AnyRun)
                globs.push_back({Glob::Kind::AnyRun, {}});
        } else if (character == "?"_L1) {
            globs.push_back({Glob::Kind::AnyOne, {}});
        } else {
            globs.push_back({Glob::Kind::Literal, character});
        }
    }
    return globs;
}

// Wildcard matching that backtracks only to the last "*", so its cost stays linear in practice.
bool globMatches(const std::vector<Glob> &globs, const QStringList &characters)
{
    std::size_t g = 0;
    qsizetype c = 0;
    std::optional<std::size_t> starGlob;
    qsizetype starCharacter = 0;
    while (c < characters.size()) {
        if (g < globs.size() && globs[g].kind == Glob::Kind::AnyRun) {
            starGlob = g++;
            starCharacter = c;
        } else if (g < globs.size() &&
                   (globs[g].kind == Glob::Kind::AnyOne || globs[g].literal == characters[c])) {
            ++g;
            ++c;
        } else if (starGlob) {
            g = *starGlob + 1;
            c = ++starCharacter;
        } else {
            return false;
        }
    }
    while (g < globs.size() && globs[g].kind == Glob::Kind::AnyRun)
        ++g;
    return g == globs.size();
}

// How many components the segments consume as a prefix match, or nothing.
std::optional<qsizetype> matchedLength(const std::vector<Segment> &segments, std::size_t s,
                                       const std::vector<QStringList> &components, qsizetype c)
{
    if (s == segments.size())
        return 0;
    const qsizetype left = static_cast<qsizetype>(components.size()) - c;
    const Segment &segment = segments[s];
    if (!segment.anyDepth) {
        if (left == 0 || !globMatches(segment.globs, components[static_cast<std::size_t>(c)]))
            return std::nullopt;
        const std::optional<qsizetype> rest = matchedLength(segments, s + 1, components, c + 1);
        return rest ? std::optional<qsizetype>(*rest + 1) : std::nullopt;
    }
    if (s + 1 == segments.size())
        return left > 0 ? std::optional<qsizetype>(1) : std::nullopt;
    std::optional<qsizetype> smallest;
    for (qsizetype take = 0; take <= left; ++take) {
        if (const auto rest = matchedLength(segments, s + 1, components, c + take)) {
            if (!smallest || take + *rest < *smallest)
                smallest = take + *rest;
        }
    }
    return smallest;
}

} // namespace

QString foldedName(const QString &name)
{
    return name.normalized(QString::NormalizationForm_C).toLower();
}

QStringList IgnoreRules::lines(QStringView text)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text[i].unicode()))
            continue;
        if (i > start)
            pieces.append(text.mid(start, i - start).toString());
        start = i + 1;
    }
    return pieces;
}

IgnoreRules IgnoreRules::parse(QStringView text)
{
    std::vector<Pattern> patterns;
    for (const QString &line : lines(text)) {
        if (auto pattern = parseLine(line))
            patterns.push_back(std::move(*pattern));
    }
    return IgnoreRules(std::move(patterns));
}

std::optional<IgnoreRules::Pattern> IgnoreRules::parseLine(QString line)
{
    while (!line.isEmpty() && (line.back() == u' ' || line.back() == u'\t'))
        line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#'))
        return std::nullopt;
    Pattern pattern;
    if (line.startsWith(u'!')) {
        pattern.negated = true;
        line.remove(0, 1);
    } else if (line.startsWith("\\#"_L1) || line.startsWith("\\!"_L1)) {
        line.remove(0, 1);
    }
    if (line.endsWith(u'/')) {
        pattern.directoryOnly = true;
        while (line.endsWith(u'/'))
            line.chop(1);
    }
    const bool anchored = line.contains(u'/');
    const QStringList components = line.split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty())
        return std::nullopt;
    if (!anchored)
        pattern.segments.push_back({true, {}});
    for (const QString &component : components) {
        if (component == "**"_L1) {
            if (pattern.segments.empty() || !pattern.segments.back().anyDepth)
                pattern.segments.push_back({true, {}});
            continue;
        }
        pattern.segments.push_back({false, globsOf(component)});
    }
    return pattern;
}

bool IgnoreRules::hides(const QString &path, bool isDirectory) const
{
    if (m_patterns.empty())
        return false;
    std::vector<QStringList> components;
    for (const QString &name : path.split(u'/', Qt::SkipEmptyParts))
        components.push_back(graphemes(foldedName(name)));
    const auto whole = static_cast<qsizetype>(components.size());
    for (qsizetype length = 1; length <= whole; ++length) {
        const std::vector<QStringList> prefix(components.begin(), components.begin() + length);
        bool hidden = false;
        for (const Pattern &pattern : m_patterns) {
            const std::optional<qsizetype> count = matchedLength(pattern.segments, 0, prefix, 0);
            if (!count)
                continue;
            if (pattern.directoryOnly && !(*count < length || length < whole || isDirectory))
                continue;
            hidden = !pattern.negated;
        }
        if (hidden)
            return true;
    }
    return false;
}

} // namespace velmorix::local
