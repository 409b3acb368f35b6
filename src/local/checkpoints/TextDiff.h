#pragma once

#include "local/checkpoints/DiffLine.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace velmorix::local {

// What a change of a file looks like: text or binary, line diffs and unified diff text. Pure;
// runs on any thread (callers diff big inputs off the GUI thread).
class TextDiff
{
public:
    TextDiff() = delete;

    static constexpr qsizetype sampleSize = 8192;
    // The most old-middle times new-middle lines the search takes on, and the most diagonals it
    // visits and keeps together, before it settles for removing all and adding all.
    static constexpr qint64 budget = 25'000'000;

    struct Lines
    {
        QStringList lines;
        bool endsWithLineFeed = true;
    };

    static bool isTextSample(QByteArrayView sample, bool isWholeFile);
    static bool isText(QByteArrayView bytes);
    // No bytes give the empty text; binary bytes give none; invalid UTF-8 becomes U+FFFD.
    static std::optional<QString> text(const std::optional<QByteArray> &bytes);
    static Lines splitLines(const QString &text);
    static std::vector<DiffLine> lineDiff(const QStringList &oldLines, const QStringList &newLines);
    static std::vector<DiffLine> lines(const QString &oldText, const QString &newText);
    static QString hunks(const std::vector<DiffLine> &diff, bool oldEndsWithLineFeed,
                         bool newEndsWithLineFeed);
    // Git's form for one file; absent versions mean the file did not exist. Empty when equal.
    static QString unifiedDiff(const QString &path, const std::optional<QByteArray> &before,
                               const std::optional<QByteArray> &after);
};

} // namespace velmorix::local
