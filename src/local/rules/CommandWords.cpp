#include "local/rules/CommandWords.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

bool isControlScalar(char32_t c)
{
    return c <= 0x1F || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isOperatorScalar(char32_t c)
{
    return c == U';' || c == U'&' || c == U'|' || c == U'<' || c == U'>' || c == U'(' ||
           c == U')' || c == U'$' || c == U'`';
}

bool isSeparatorScalar(char32_t c)
{
    return c == U';' || c == U'&' || c == U'|' || c == U'(' || c == U')' || c == U'{' ||
           c == U'}' || c == U'`';
}

bool isWhitespace(const QString &character)
{
    return !character.isEmpty() && character.at(0).isSpace();
}

bool isAssignment(const QString &word)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"[A-Za-z_][A-Za-z0-9_]*=.*"_s));
    return pattern.match(word).hasMatch();
}

QString baseName(const QString &program)
{
    const qsizetype slash = program.lastIndexOf(u'/');
    return slash < 0 ? program : program.mid(slash + 1);
}

// Splits like a POSIX shell: quotes and backslashes removed, nothing when a quote stays open.
// With `atOperators`, an unquoted separator or control character also ends the segment, so the
// text of `sh -c 'a; b'` stays one word.
std::optional<std::vector<QStringList>> shellWords(const QString &text, bool atOperators)
{
    std::vector<QStringList> segments(1);
    QString current;
    bool started = false;
    std::optional<QChar> quote;

    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        if (finder.position() > start)
            characters.append(text.mid(start, finder.position() - start));
        start = finder.position();
    }

    const auto endWord = [&] {
        if (started)
            segments.back().append(current);
        current.clear();
        started = false;
    };
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const QString &c = characters[i];
        if (!quote) {
            const char32_t first = QStringView(c).toUcs4().value(0);
            if (atOperators && (isSeparatorScalar(first) || isControlScalar(first))) {
                endWord();
                if (!segments.back().isEmpty())
                    segments.emplace_back();
            } else if (c == "'"_L1 || c == "\""_L1) {
                quote = c.at(0);
                started = true;
            } else if (c == "\\"_L1) {
                if (i + 1 < characters.size())
                    current += characters[++i];
                started = true;
            } else if (isWhitespace(c)) {
                endWord();
            } else {
                current += c;
                started = true;
            }
            continue;
        }
        if (c.size() == 1 && c.at(0) == *quote) {
            quote.reset();
        } else if (*quote == u'"' && c == "\\"_L1 && i + 1 < characters.size()) {
            const QString &next = characters[i + 1];
            if (next == "\""_L1 || next == "\\"_L1 || next == "$"_L1 || next == "`"_L1)
                current += next;
            else
                current += c + next;
            ++i;
        } else {
            current += c;
        }
    }
    if (quote)
        return std::nullopt;
    endWord();
    if (segments.back().isEmpty())
        segments.pop_back();
    return segments;
}

constexpr int deepestNesting = 8;

// Options of a wrapper that take the next word as their argument.
QStringList optionsWithArgument(const QString &wrapper)
{
    if (wrapper == "env"_L1)
        return {u"-u"_s, u"--unset"_s, u"-C"_s, u"--chdir"_s};
    if (wrapper == "exec"_L1)
        return {u"-a"_s};
    if (wrapper == "nice"_L1)
        return {u"-n"_s, u"--adjustment"_s};
    if (wrapper == "time"_L1)
        return {u"-f"_s, u"--format"_s, u"-o"_s, u"--output"_s};
    if (wrapper == "timeout"_L1)
        return {u"-s"_s, u"--signal"_s, u"-k"_s, u"--kill-after"_s};
    if (wrapper == "xargs"_L1)
        return {u"-I"_s,          u"-L"_s,         u"-n"_s,         u"-P"_s,
                u"-s"_s,          u"-d"_s,         u"-E"_s,         u"-a"_s,
                u"--delimiter"_s, u"--arg-file"_s, u"--max-args"_s, u"--max-procs"_s};
    return {};
}

void collect(const QStringList &words, int depth, std::vector<QStringList> &out);
std::vector<QStringList> ruleSegments(const QString &line);

void collectText(const QString &text, int depth, std::vector<QStringList> &out)
{
    for (const QStringList &segment : ruleSegments(text))
        collect(segment, depth + 1, out);
}

void collect(const QStringList &words, int depth, std::vector<QStringList> &out)
{
    if (words.isEmpty() || depth > deepestNesting)
        return;
    if (std::find(out.begin(), out.end(), words) == out.end())
        out.push_back(words);
    const QString program = baseName(words.first());
    if (program != words.first()) {
        QStringList named = words;
        named.first() = program;
        if (std::find(out.begin(), out.end(), named) == out.end())
            out.push_back(named);
    }

    static const QStringList wrappers{u"env"_s,  u"command"_s, u"exec"_s,    u"nohup"_s,
                                      u"nice"_s, u"time"_s,    u"timeout"_s, u"xargs"_s};
    static const QStringList shells{u"sh"_s, u"bash"_s, u"dash"_s, u"zsh"_s};

    if (wrappers.contains(program)) {
        const QStringList takesArgument = optionsWithArgument(program);
        qsizetype index = 1;
        bool durationSkipped = program != "timeout"_L1;
        while (index < words.size()) {
            const QString &word = words[index];
            if (word == "--"_L1) {
                ++index;
                break;
            }
            if (program == "env"_L1 && (word == "-S"_L1 || word == "--split-string"_L1)) {
                // env -S runs its argument split into words: judge it as a command text.
                if (index + 1 < words.size())
                    collectText(words.mid(index + 1).join(u' '), depth, out);
                return;
            }
            if (word.startsWith(u'-') && word.size() > 1) {
                index += takesArgument.contains(word) ? 2 : 1;
                continue;
            }
            if (program == "env"_L1 && isAssignment(word)) {
                ++index;
                continue;
            }
            if (!durationSkipped) {
                durationSkipped = true;
                ++index;
                continue;
            }
            break;
        }
        collect(words.mid(index), depth + 1, out);
        return;
    }

    if (shells.contains(program)) {
        bool runsText = false;
        for (qsizetype index = 1; index < words.size(); ++index) {
            const QString &word = words[index];
            if (word == "--"_L1 || word == "-"_L1) {
                if (runsText && index + 1 < words.size())
                    collectText(words[index + 1], depth, out);
                return;
            }
            if (word == "-o"_L1 || word == "+o"_L1) {
                ++index;
                continue;
            }
            if (word.startsWith(u'-') || word.startsWith(u'+')) {
                if (!word.startsWith("--"_L1) && word.mid(1).contains(u'c'))
                    runsText = true;
                continue;
            }
            if (runsText)
                collectText(word, depth, out);
            return;
        }
    }
}

} // namespace

std::optional<QStringList> commandWords(const QString &text)
{
    std::optional<std::vector<QStringList>> split = shellWords(text, false);
    if (!split)
        return std::nullopt;
    return split->empty() ? QStringList() : split->front();
}

bool isPlainCommand(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if (isOperatorScalar(c) || isControlScalar(c))
            return false;
    }
    return commandWords(text).has_value();
}

std::optional<QStringList> segmentWords(const QString &segment)
{
    QStringList words;
    if (const std::optional<QStringList> parsed = commandWords(segment)) {
        words = *parsed;
    } else {
        for (const QString &piece :
             segment.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts))
            words.append(piece);
    }
    while (!words.isEmpty() && isAssignment(words.first()))
        words.removeFirst();
    if (words.isEmpty())
        return std::nullopt;
    return words;
}

std::vector<QStringList> commandSegments(const QString &line)
{
    std::vector<QStringList> segments;
    QString piece;
    const auto finishPiece = [&] {
        if (!piece.isEmpty()) {
            if (std::optional<QStringList> words = segmentWords(piece))
                segments.push_back(std::move(*words));
        }
        piece.clear();
    };
    for (const char32_t c : line.toUcs4()) {
        if (isSeparatorScalar(c) || isControlScalar(c)) {
            finishPiece();
            continue;
        }
        piece += QString::fromUcs4(&c, 1);
    }
    finishPiece();
    return segments;
}

std::vector<QStringList> commandInvocations(const QStringList &words)
{
    std::vector<QStringList> out;
    collect(words, 0, out);
    return out;
}

std::vector<QStringList> invocationsOfLine(const QString &line)
{
    std::vector<QStringList> out;
    for (const QStringList &segment : ruleSegments(line))
        collect(segment, 0, out);
    return out;
}

namespace {

std::vector<QStringList> ruleSegments(const QString &line)
{
    std::vector<QStringList> segments = commandSegments(line);
    if (const std::optional<std::vector<QStringList>> quoted = shellWords(line, true)) {
        for (QStringList words : *quoted) {
            while (!words.isEmpty() && isAssignment(words.first()))
                words.removeFirst();
            if (!words.isEmpty() &&
                std::find(segments.begin(), segments.end(), words) == segments.end())
                segments.push_back(std::move(words));
        }
    }
    return segments;
}

} // namespace

} // namespace velmorix::local
