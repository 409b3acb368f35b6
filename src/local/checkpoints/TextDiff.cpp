#include "local/checkpoints/TextDiff.h"

#include "core/json/Utf8Check.h"
#include "local/checkpoints/LineScript.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::local {

namespace {

using Kind = DiffLine::Kind;

const QString noNewlineMarker = u"\\ No newline at end of file\n"_s;

bool isUtf8(QByteArrayView bytes)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = begin + bytes.size();
    return checkUtf8(begin, end) == end;
}

// The lines of a text as views into it, and whether it ends with a line feed.
bool splitViews(QStringView text, std::vector<QStringView> &lines)
{
    if (text.isEmpty())
        return true;
    qsizetype start = 0;
    for (;;) {
        const qsizetype feed = text.indexOf(u'\n', start);
        if (feed < 0) {
            lines.push_back(text.mid(start));
            return false;
        }
        lines.push_back(text.mid(start, feed - start));
        start = feed + 1;
        if (start == text.size())
            return true;
    }
}

QChar prefix(Kind kind)
{
    switch (kind) {
    case Kind::Added:
        return u'+';
    case Kind::Removed:
        return u'-';
    case Kind::Context:
        break;
    }
    return u' ';
}

// Hunk text over any list of kinds and texts; `textAt` gives the line of a position.
template <typename KindAt, typename TextAt>
void writeHunks(qsizetype count, KindAt kindAt, TextAt textAt, bool oldEndsWithLineFeed,
                bool newEndsWithLineFeed, QString &out)
{
    if (count == 0)
        return;
    std::vector<qsizetype> changed;
    for (qsizetype p = 0; p < count; ++p) {
        if (kindAt(p) != Kind::Context)
            changed.push_back(p);
    }
    if (changed.empty()) {
        // Only what lines cannot show differs, such as the final line feed.
        const QString number = QString::number(count);
        out += u"@@ -"_s + number + u" +"_s + number + u" @@\n"_s;
        out += u'-';
        out += textAt(count - 1);
        out += u'\n';
        if (!oldEndsWithLineFeed)
            out += noNewlineMarker;
        out += u'+';
        out += textAt(count - 1);
        out += u'\n';
        if (!newEndsWithLineFeed)
            out += noNewlineMarker;
        return;
    }

    std::vector<std::pair<qsizetype, qsizetype>> windows;
    qsizetype start = std::max<qsizetype>(changed.front() - 3, 0);
    qsizetype end = std::min(changed.front() + 3, count - 1);
    for (std::size_t c = 1; c < changed.size(); ++c) {
        const qsizetype t = changed[c];
        if (t - 3 > end + 1) {
            windows.emplace_back(start, end);
            start = t - 3;
        }
        end = std::min(t + 3, count - 1);
    }
    windows.emplace_back(start, end);

    std::vector<qsizetype> oldNumber(static_cast<std::size_t>(count));
    std::vector<qsizetype> newNumber(static_cast<std::size_t>(count));
    qsizetype oldCounter = 1;
    qsizetype newCounter = 1;
    qsizetype lastOld = -1;
    qsizetype lastNew = -1;
    for (qsizetype p = 0; p < count; ++p) {
        oldNumber[static_cast<std::size_t>(p)] = oldCounter;
        newNumber[static_cast<std::size_t>(p)] = newCounter;
        const Kind kind = kindAt(p);
        if (kind != Kind::Added) {
            ++oldCounter;
            lastOld = p;
        }
        if (kind != Kind::Removed) {
            ++newCounter;
            lastNew = p;
        }
    }

    for (const auto &[from, to] : windows) {
        qsizetype oldCount = 0;
        qsizetype newCount = 0;
        for (qsizetype p = from; p <= to; ++p) {
            oldCount += kindAt(p) != Kind::Added ? 1 : 0;
            newCount += kindAt(p) != Kind::Removed ? 1 : 0;
        }
        const qsizetype oldStart =
            oldNumber[static_cast<std::size_t>(from)] - (oldCount == 0 ? 1 : 0);
        const qsizetype newStart =
            newNumber[static_cast<std::size_t>(from)] - (newCount == 0 ? 1 : 0);
        out += u"@@ -"_s + QString::number(oldStart) + u',' + QString::number(oldCount) + u" +"_s +
               QString::number(newStart) + u',' + QString::number(newCount) + u" @@\n"_s;
        for (qsizetype p = from; p <= to; ++p) {
            out += prefix(kindAt(p));
            out += textAt(p);
            out += u'\n';
            if ((p == lastOld && !oldEndsWithLineFeed) || (p == lastNew && !newEndsWithLineFeed))
                out += noNewlineMarker;
        }
    }
}

// Whether every "No newline" marker lands where patch reads it: a context line carries it only
// when it is the last line of both texts and both lack the final line feed.
bool markersFit(const std::vector<LineStep> &script, bool oldEnds, bool newEnds)
{
    qsizetype lastOld = -1;
    qsizetype lastNew = -1;
    for (qsizetype p = 0; p < static_cast<qsizetype>(script.size()); ++p) {
        if (script[static_cast<std::size_t>(p)].kind != Kind::Added)
            lastOld = p;
        if (script[static_cast<std::size_t>(p)].kind != Kind::Removed)
            lastNew = p;
    }
    for (qsizetype p = 0; p < static_cast<qsizetype>(script.size()); ++p) {
        if (script[static_cast<std::size_t>(p)].kind == Kind::Context &&
            (p == lastOld && !oldEnds) != (p == lastNew && !newEnds))
            return false;
    }
    return true;
}

bool hasChanges(const std::vector<LineStep> &script)
{
    return std::any_of(script.begin(), script.end(),
                       [](const LineStep &step) { return step.kind != Kind::Context; });
}

// The script in which a last line without its line feed equals only another such line, so it is
// never shown as context against a line that has one. Text holds no NUL, so the mark is unique.
std::vector<LineStep> scriptWithOpenEnds(std::vector<QStringView> oldLines, bool oldEnds,
                                         std::vector<QStringView> newLines, bool newEnds)
{
    QString oldLast;
    QString newLast;
    if (!oldEnds && !oldLines.empty()) {
        oldLast = oldLines.back().toString() + QChar(0);
        oldLines.back() = oldLast;
    }
    if (!newEnds && !newLines.empty()) {
        newLast = newLines.back().toString() + QChar(0);
        newLines.back() = newLast;
    }
    return lineScript(oldLines, newLines);
}

} // namespace

bool TextDiff::isTextSample(QByteArrayView sample, bool isWholeFile)
{
    if (sample.contains('\0'))
        return false;
    if (isUtf8(sample))
        return true;
    if (isWholeFile)
        return false;
    // A sample cut from a longer file may end inside a character.
    for (qsizetype drop = 1; drop <= 3 && drop <= sample.size(); ++drop) {
        if (isUtf8(sample.first(sample.size() - drop)))
            return true;
    }
    return false;
}

bool TextDiff::isText(QByteArrayView bytes)
{
    return isTextSample(bytes.first(std::min(bytes.size(), sampleSize)),
                        bytes.size() <= sampleSize);
}

std::optional<QString> TextDiff::text(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return QString();
    if (!isText(*bytes))
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

TextDiff::Lines TextDiff::splitLines(const QString &text)
{
    std::vector<QStringView> views;
    Lines result;
    result.endsWithLineFeed = splitViews(text, views);
    result.lines.reserve(static_cast<qsizetype>(views.size()));
    for (QStringView view : views)
        result.lines.append(view.toString());
    return result;
}

std::vector<DiffLine> TextDiff::lineDiff(const QStringList &oldLines, const QStringList &newLines)
{
    const std::vector<QStringView> a(oldLines.begin(), oldLines.end());
    const std::vector<QStringView> b(newLines.begin(), newLines.end());
    std::vector<DiffLine> diff;
    for (const LineStep &step : lineScript(a, b)) {
        const QStringList &source = step.kind == Kind::Added ? newLines : oldLines;
        diff.push_back({step.kind, source.at(step.index)});
    }
    return diff;
}

std::vector<DiffLine> TextDiff::lines(const QString &oldText, const QString &newText)
{
    return lineDiff(splitLines(oldText).lines, splitLines(newText).lines);
}

QString TextDiff::hunks(const std::vector<DiffLine> &diff, bool oldEndsWithLineFeed,
                        bool newEndsWithLineFeed)
{
    QString out;
    writeHunks(
        static_cast<qsizetype>(diff.size()),
        [&](qsizetype p) { return diff[static_cast<std::size_t>(p)].kind; },
        [&](qsizetype p) -> const QString & { return diff[static_cast<std::size_t>(p)].text; },
        oldEndsWithLineFeed, newEndsWithLineFeed, out);
    return out;
}

QString TextDiff::unifiedDiff(const QString &path, const std::optional<QByteArray> &before,
                              const std::optional<QByteArray> &after)
{
    if ((!before && !after) || (before && after && *before == *after))
        return {};
    QString out = u"diff --git a/"_s + path + u" b/"_s + path + u'\n';
    if (!before)
        out += u"new file mode 100644\n"_s;
    if (!after)
        out += u"deleted file mode 100644\n"_s;
    const QString oldName = before ? u"a/"_s + path : u"/dev/null"_s;
    const QString newName = after ? u"b/"_s + path : u"/dev/null"_s;
    const std::optional<QString> oldText = text(before);
    const std::optional<QString> newText = text(after);
    if (!oldText || !newText)
        return out + u"Binary files "_s + oldName + u" and "_s + newName + u" differ\n"_s;

    std::vector<QStringView> oldLines;
    std::vector<QStringView> newLines;
    const bool oldEnds = splitViews(*oldText, oldLines);
    const bool newEnds = splitViews(*newText, newLines);
    std::vector<LineStep> script = lineScript(oldLines, newLines);
    // The lines alone would set a line with its line feed as context against one without it,
    // which patch cannot apply; only then is the final line feed made part of the line.
    if (hasChanges(script) && !markersFit(script, oldEnds, newEnds))
        script = scriptWithOpenEnds(oldLines, oldEnds, newLines, newEnds);
    out += u"--- "_s + oldName + u"\n+++ "_s + newName + u'\n';
    writeHunks(
        static_cast<qsizetype>(script.size()),
        [&](qsizetype p) { return script[static_cast<std::size_t>(p)].kind; },
        [&](qsizetype p) {
            const LineStep &step = script[static_cast<std::size_t>(p)];
            const std::vector<QStringView> &source = step.kind == Kind::Added ? newLines : oldLines;
            return source[static_cast<std::size_t>(step.index)];
        },
        oldEnds, newEnds, out);
    return out;
}

} // namespace velmorix::local
