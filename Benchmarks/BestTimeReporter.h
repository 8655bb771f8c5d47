#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// The test suite runs every program once with COBBLE_BENCHMARK_SMOKE set, so that a crash or a
// broken baseline fails it: each case then runs one short repetition and its figures mean
// nothing. Cases that set their own minimum time or repetitions take them through these.
inline bool BenchmarkSmokeRun()
{
    static const bool smoke = std::getenv("COBBLE_BENCHMARK_SMOKE") != nullptr;
    return smoke;
}
inline double BenchMinTime(double seconds)
{
    return BenchmarkSmokeRun() ? 1e-6 : seconds;
}
inline int BenchRepetitions(int count)
{
    return BenchmarkSmokeRun() ? 1 : count;
}
// A case that runs a number of frames runs one in the suite's short run.
inline int BenchFrames(int count)
{
    return BenchmarkSmokeRun() ? 1 : count;
}

// A console reporter that also keeps each case's best real time per iteration, so a program
// can print its ratios against the baseline measured in the same run.
class BestTimeReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const double seconds = run.real_accumulated_time / double(run.iterations);
            const std::string name = run.run_name.function_name;
            auto found = m_Seconds.find(name);
            if (found == m_Seconds.end() || seconds < found->second)
                m_Seconds[name] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The best seconds per iteration of a case, or 0 when it did not run.
    double Seconds(const std::string& name) const
    {
        auto found = m_Seconds.find(name);
        return found == m_Seconds.end() ? 0.0 : found->second;
    }

private:
    std::map<std::string, double> m_Seconds;
};
