#include "fuzz/FuzzRequire.h"
#include "local/checkpoints/TextDiff.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

// Any two byte strings as the versions before and after: the unified diff never crashes or hangs,
// is empty exactly for equal versions, and the line diff under it rebuilds both line lists (the
// new one up to canonical equivalence, since context lines carry the old text).
namespace velmorix::local {
namespace {

QString composed(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

void checkLines(const QString &oldText, const QString &newText)
{
    const TextDiff::Lines oldLines = TextDiff::splitLines(oldText);
    const TextDiff::Lines newLines = TextDiff::splitLines(newText);
    QStringList rebuiltOld;
    QStringList rebuiltNew;
    for (const DiffLine &line : TextDiff::lineDiff(oldLines.lines, newLines.lines)) {
        if (line.kind != DiffLine::Kind::Added)
            rebuiltOld.append(line.text);
        if (line.kind != DiffLine::Kind::Removed)
            rebuiltNew.append(composed(line.text));
    }
    require(rebuiltOld == oldLines.lines);
    QStringList expectedNew;
    for (const QString &line : newLines.lines)
        expectedNew.append(composed(line));
    require(rebuiltNew == expectedNew);
}

void check(const std::optional<QByteArray> &before, const std::optional<QByteArray> &after)
{
    const QString diff = TextDiff::unifiedDiff(QStringLiteral("dir/file"), before, after);
    require(diff.isEmpty() == (before == after));
    if (!diff.isEmpty())
        require(diff.startsWith(QStringLiteral("diff --git a/dir/file b/dir/file\n")));
    const std::optional<QString> oldText = TextDiff::text(before);
    const std::optional<QString> newText = TextDiff::text(after);
    if (oldText && newText)
        checkLines(*oldText, *newText);
}

} // namespace
} // namespace velmorix::local

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The first byte chooses where the versions part and which of them are absent.
    if (size == 0)
        return 0;
    const auto *bytes = reinterpret_cast<const char *>(data + 1);
    const std::size_t rest = size - 1;
    const std::size_t split = rest == 0 ? 0 : (data[0] * rest) / 255;
    std::optional<QByteArray> before = QByteArray(bytes, qsizetype(split));
    std::optional<QByteArray> after = QByteArray(bytes + split, qsizetype(rest - split));
    if (data[0] == 0)
        before.reset();
    if (data[0] == 255)
        after.reset();
    velmorix::local::check(before, after);
    return 0;
}
