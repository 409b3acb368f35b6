#include "local/checkpoints/TextDiff.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace velmorix {
namespace {

using local::TextDiff;

QByteArray numberedLines(const char *prefix, int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        text += prefix;
        text += QByteArray::number(i);
        text += " some ordinary source text for width\n";
    }
    return text;
}

struct Pair
{
    QByteArray before;
    QByteArray after;
};

// Two 5,000-line texts without one line in common.
const Pair &disjoint()
{
    static const Pair pair{numberedLines("old ", 5000), numberedLines("new ", 5000)};
    return pair;
}

// One line against 100,000 that hold it in the middle.
const Pair &lopsided()
{
    static const Pair pair = [] {
        QByteArray many = numberedLines("line ", 100'000);
        const QByteArray needle = "the one line\n";
        many.insert(many.size() / 2, needle);
        return Pair{needle, many};
    }();
    return pair;
}

// 10,000 lines with every hundredth one rewritten.
const Pair &onePercent()
{
    static const Pair pair = [] {
        QByteArray before;
        QByteArray after;
        for (int i = 0; i < 10'000; ++i) {
            const QByteArray line = "    value_" + QByteArray::number(i) + " = compute(" +
                                    QByteArray::number(i * 7) + ");\n";
            before += line;
            after += i % 100 == 50 ? "    changed_" + QByteArray::number(i) + " = 0;\n" : line;
        }
        return Pair{before, after};
    }();
    return pair;
}

void reportPeakMemory(benchmark::State &state)
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void runDiff(benchmark::State &state, const Pair &pair)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            TextDiff::unifiedDiff(QStringLiteral("f"), pair.before, pair.after));
    reportPeakMemory(state);
}

// The yardstick: the same bytes merely cut into lines.
void runSplit(benchmark::State &state, const Pair &pair)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(pair.before.split('\n'));
        benchmark::DoNotOptimize(pair.after.split('\n'));
    }
}

void BM_TextDiffDisjoint(benchmark::State &state)
{
    runDiff(state, disjoint());
}
BENCHMARK(BM_TextDiffDisjoint)->Unit(benchmark::kMillisecond);

void BM_TextDiffDisjointSplit(benchmark::State &state)
{
    runSplit(state, disjoint());
}
BENCHMARK(BM_TextDiffDisjointSplit)->Unit(benchmark::kMillisecond);

void BM_TextDiffOneAgainstMany(benchmark::State &state)
{
    runDiff(state, lopsided());
}
BENCHMARK(BM_TextDiffOneAgainstMany)->Unit(benchmark::kMillisecond);

void BM_TextDiffOneAgainstManySplit(benchmark::State &state)
{
    runSplit(state, lopsided());
}
BENCHMARK(BM_TextDiffOneAgainstManySplit)->Unit(benchmark::kMillisecond);

void BM_TextDiffOnePercent(benchmark::State &state)
{
    runDiff(state, onePercent());
}
BENCHMARK(BM_TextDiffOnePercent)->Unit(benchmark::kMillisecond);

void BM_TextDiffOnePercentSplit(benchmark::State &state)
{
    runSplit(state, onePercent());
}
BENCHMARK(BM_TextDiffOnePercentSplit)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmorix
