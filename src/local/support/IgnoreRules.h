#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace velmorix::local {

// The parsed ".velmorixignore" of a working folder: which paths inside it the agent may neither see
// nor change. Git-like lines, matched without regard to letter case or Unicode normalisation. The
// permission rules parse and match their path texts with the same parser and matcher.
class IgnoreRules
{
public:
    struct Glob
    {
        enum class Kind { Literal, AnyRun, AnyOne };
        Kind kind = Kind::Literal;
        // One user-perceived character, composed and lower-cased; empty unless Literal.
        QString literal;
        friend bool operator==(const Glob &, const Glob &) = default;
    };

    struct Segment
    {
        // "**": whole components; otherwise `globs` must match exactly one component.
        bool anyDepth = false;
        std::vector<Glob> globs;
        friend bool operator==(const Segment &, const Segment &) = default;
    };

    struct Pattern
    {
        bool negated = false;
        bool directoryOnly = false;
        std::vector<Segment> segments;
        friend bool operator==(const Pattern &, const Pattern &) = default;
    };

    static inline const QString fileName = QStringLiteral(".velmorixignore");

    IgnoreRules() = default;
    explicit IgnoreRules(std::vector<Pattern> patterns) : m_patterns(std::move(patterns)) {}

    // Never fails: lines that give no pattern are skipped.
    static IgnoreRules parse(QStringView text);
    // Nothing for a blank line, a comment or a line with no path component left.
    static std::optional<Pattern> parseLine(QString line);
    // The lines of a text as parse() sees them: split at every line break, Unicode ones included,
    // empty pieces dropped.
    static QStringList lines(QStringView text);

    const std::vector<Pattern> &patterns() const { return m_patterns; }
    bool isEmpty() const { return m_patterns.empty(); }

    // Whether `path` (names below the folder joined with "/") is hidden; `isDirectory` tells
    // whether the path itself is a folder.
    bool hides(const QString &path, bool isDirectory) const;

    friend bool operator==(const IgnoreRules &, const IgnoreRules &) = default;

private:
    std::vector<Pattern> m_patterns;
};

// A name as patterns compare it: composed (NFC) and lower-cased with the full mapping.
QString foldedName(const QString &name);

} // namespace velmorix::local
