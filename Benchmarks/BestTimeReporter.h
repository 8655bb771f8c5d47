#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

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
