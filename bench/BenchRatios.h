#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace velmorix::bench {

// Console reporter that also prints, after the run, the time of one benchmark over another:
// the figures the targets are stated in. "name#counter" stands for a counter of a benchmark
// instead of its time.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> ratios)
        : m_ratios(std::move(ratios))
    {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
            for (const auto &[name, counter] : run.counters)
                m_times[run.benchmark_name() + '#' + name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto &[numerator, denominator] : m_ratios) {
            const auto a = m_times.find(numerator);
            const auto b = m_times.find(denominator);
            if (a == m_times.end() || b == m_times.end() || b->second <= 0)
                continue;
            GetOutputStream() << "ratio " << numerator << " / " << denominator << " = "
                              << a->second / b->second << '\n';
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> m_ratios;
    std::map<std::string, double> m_times;
};

} // namespace velmorix::bench
