#include "local/checkpoints/LineScript.h"

#include "local/checkpoints/TextDiff.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

namespace velmorix::local {

namespace {

using Kind = DiffLine::Kind;

// Text below U+0300 holds no combining mark and is already in canonical composed form.
bool mayNeedNormalizing(QStringView line)
{
    return std::any_of(line.begin(), line.end(), [](QChar c) { return c.unicode() >= 0x300; });
}

QString composed(QStringView line)
{
    return line.toString().normalized(QString::NormalizationForm_C);
}

bool sameLine(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    if (!mayNeedNormalizing(a) && !mayNeedNormalizing(b))
        return false;
    return composed(a) == composed(b);
}

// One integer per distinct line (canonically equivalent lines share one).
class LineIds
{
public:
    int id(QStringView line)
    {
        QStringView key = line;
        if (mayNeedNormalizing(line)) {
            QString normal = composed(line);
            if (normal != line) {
                m_normalized.push_back(std::move(normal));
                key = m_normalized.back();
            }
        }
        const auto found = m_ids.constFind(key);
        if (found != m_ids.constEnd())
            return *found;
        const int next = static_cast<int>(m_ids.size());
        m_ids.insert(key, next);
        return next;
    }

    int count() const { return static_cast<int>(m_ids.size()); }

private:
    QHash<QStringView, int> m_ids;
    // Owns the composed forms the keys point into; a deque never moves its elements.
    std::deque<QString> m_normalized;
};

struct Marks
{
    std::vector<bool> removed;
    std::vector<bool> inserted;
};

// Myers' greedy forward search with every step's furthest points kept for the trace. None when
// the budget runs out first.
std::optional<Marks> search(const std::vector<int> &a, const std::vector<int> &b)
{
    const qint64 n = static_cast<qint64>(a.size());
    const qint64 m = static_cast<qint64>(b.size());
    // Step d visits d + 1 diagonals and keeps as many points, so the steps 0 to d cost
    // (d + 1)(d + 2): the budget ends the search before d reaches its square root.
    const qint64 offset = std::min<qint64>(n + m, std::sqrt(double(TextDiff::budget))) + 2;
    std::vector<qint64> furthest(static_cast<std::size_t>(2 * offset + 1), 0);
    const auto at = [&](qint64 k) -> qint64 & {
        return furthest[static_cast<std::size_t>(k + offset)];
    };
    std::vector<qint32> kept;
    std::vector<std::size_t> stepStart;
    qint64 spent = 0;
    for (qint64 d = 0; d <= n + m; ++d) {
        spent += 2 * (d + 1);
        if (spent > TextDiff::budget)
            return std::nullopt;
        stepStart.push_back(kept.size());
        for (qint64 k = -d; k <= d; k += 2) {
            qint64 x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
            qint64 y = x - k;
            while (x < n && y < m &&
                   a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) {
                ++x;
                ++y;
            }
            at(k) = x;
            kept.push_back(static_cast<qint32>(x));
            if (x < n || y < m)
                continue;
            Marks marks{std::vector<bool>(static_cast<std::size_t>(n)),
                        std::vector<bool>(static_cast<std::size_t>(m))};
            for (qint64 step = d; step > 0; --step) {
                const qint64 diagonal = x - y;
                const auto before = [&](qint64 j) {
                    return static_cast<qint64>(kept[stepStart[static_cast<std::size_t>(step - 1)] +
                                                    static_cast<std::size_t>((j + step - 1) / 2)]);
                };
                const bool tookNew =
                    diagonal == -step ||
                    (diagonal != step && before(diagonal - 1) < before(diagonal + 1));
                const qint64 previous = tookNew ? diagonal + 1 : diagonal - 1;
                const qint64 previousX = before(previous);
                const qint64 previousY = previousX - previous;
                if (tookNew && previousY >= 0 && previousY < m)
                    marks.inserted[static_cast<std::size_t>(previousY)] = true;
                if (!tookNew && previousX >= 0 && previousX < n)
                    marks.removed[static_cast<std::size_t>(previousX)] = true;
                x = previousX;
                y = previousY;
            }
            return marks;
        }
    }
    return std::nullopt;
}

void appendAll(std::vector<LineStep> &script, Kind kind, qsizetype from, qsizetype to)
{
    for (qsizetype index = from; index < to; ++index)
        script.push_back({kind, index});
}

} // namespace

std::vector<LineStep> lineScript(std::span<const QStringView> oldLines,
                                 std::span<const QStringView> newLines)
{
    const qsizetype oldCount = static_cast<qsizetype>(oldLines.size());
    const qsizetype newCount = static_cast<qsizetype>(newLines.size());
    qsizetype head = 0;
    while (head < oldCount && head < newCount && sameLine(oldLines[head], newLines[head]))
        ++head;
    qsizetype tail = 0;
    while (tail < oldCount - head && tail < newCount - head &&
           sameLine(oldLines[oldCount - 1 - tail], newLines[newCount - 1 - tail]))
        ++tail;

    std::vector<LineStep> script;
    script.reserve(static_cast<std::size_t>(std::max(oldCount, newCount) + 16));
    appendAll(script, Kind::Context, 0, head);

    const qsizetype oldEnd = oldCount - tail;
    const qsizetype newEnd = newCount - tail;
    const qint64 product = static_cast<qint64>(oldEnd - head) * (newEnd - head);
    std::optional<Marks> marks;
    if (product > 0 && product <= TextDiff::budget) {
        LineIds ids;
        std::vector<int> a;
        std::vector<int> b;
        a.reserve(static_cast<std::size_t>(oldEnd - head));
        b.reserve(static_cast<std::size_t>(newEnd - head));
        for (qsizetype i = head; i < oldEnd; ++i)
            a.push_back(ids.id(oldLines[i]));
        const int oldDistinct = ids.count();
        bool shared = false;
        for (qsizetype j = head; j < newEnd; ++j) {
            const int id = ids.id(newLines[j]);
            shared = shared || id < oldDistinct;
            b.push_back(id);
        }
        // Without one common line every search ends in removing all and adding all.
        if (shared)
            marks = search(a, b);
    }
    if (!marks) {
        appendAll(script, Kind::Removed, head, oldEnd);
        appendAll(script, Kind::Added, head, newEnd);
    } else {
        const qsizetype n = oldEnd - head;
        const qsizetype m = newEnd - head;
        qsizetype i = 0;
        qsizetype j = 0;
        for (;;) {
            while (i < n && marks->removed[static_cast<std::size_t>(i)])
                script.push_back({Kind::Removed, head + i++});
            if (j < m && marks->inserted[static_cast<std::size_t>(j)]) {
                script.push_back({Kind::Added, head + j++});
                continue;
            }
            if (i >= n || j >= m)
                break;
            script.push_back({Kind::Context, head + i});
            ++i;
            ++j;
        }
    }
    appendAll(script, Kind::Context, oldEnd, oldCount);
    return script;
}

} // namespace velmorix::local
