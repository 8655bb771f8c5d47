// Parsing and writing a 1 MB JSON document with Tessel's JSON and with nlohmann-json, in the
// same run; prints both throughputs and their ratio.
#include "Tessel/util/JSON.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <string>

namespace
{

// A deterministic document of player records: numbers, texts with escapes and non-ASCII
// characters, booleans, nulls, nested objects and arrays.
const std::string& document()
{
    // Built on the first call and kept until exit, so later calls get a reference to the same
    // text. main asks for its size before the run, which keeps the building out of the timings.
    static const std::string text = [] {
        util::JSON root;
        unsigned seed = 12345;
        auto next = [&] {
            // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on each run. The
            // result is bits 8 to 23 of the seed, a value from 0 to 65535.
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFF;
        };
        size_t size = 14; // {"players":[]}
        // The bound is 1048576 - 200 = 1048376 bytes. It is tested before a record is built, so
        // the last record can carry the total past it by up to its own length.
        for (unsigned i = 0; size < (1u << 20) - 200; ++i)
        {
            util::JSON record;
            record["id"] = static_cast<long long>(i) * 7919;
            record["name"] = "player_" + std::to_string(next()) + " \"caf\xC3\xA9\"";
            // Dividing by 7 mostly gives fractions with no short decimal form, while the quarters
            // and halves below are exact in binary.
            record["score"] = next() / 7.0;
            record["level"] = static_cast<int>(next() % 100);
            record["active"] = (next() & 1) == 0;
            record["clan"] = util::JSON();
            record["position"]["x"] = next() * 0.25 - 100;
            record["position"]["y"] = next() * 0.5;
            for (unsigned t = 0; t < 4; ++t)
                record["tags"][t] = "tag" + std::to_string(next() % 50);
            record["note"] = "line one\nline two\ttabbed / slash \\ backslash";
            // Measured before the move on the next line empties the record; the extra 1 is the
            // comma between records.
            size += record.toString().size() + 1;
            root["players"][i] = std::move(record);
        }
        return root.toString();
    }();
    return text;
}

void tesselParse(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state)
    {
        // The value dies at the end of each pass, so the time includes freeing the tree as well as
        // parsing.
        util::JSON value = util::toJSON(text);
        benchmark::DoNotOptimize(value);
    }
    // The library turns this total into the bytes_per_second counter that Summary reads.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void nlohmannParse(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state)
    {
        nlohmann::json value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void tesselWrite(benchmark::State& state)
{
    const std::string& text = document();
    // Parsed once ahead of the loop, so the timing covers writing alone.
    util::JSON value = util::toJSON(text);
    // Summed from the text really written, since the two writers need not format a number with the
    // same length.
    int64_t bytes = 0;
    for (auto _ : state)
    {
        std::string written = value.toString();
        bytes += static_cast<int64_t>(written.size());
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(bytes);
}

void nlohmannWrite(benchmark::State& state)
{
    const std::string& text = document();
    nlohmann::json value = nlohmann::json::parse(text);
    int64_t bytes = 0;
    for (auto _ : state)
    {
        // Without an indent argument dump writes the compact form, with no line breaks or padding.
        std::string written = value.dump();
        bytes += static_cast<int64_t>(written.size());
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(bytes);
}

BENCHMARK(tesselParse)->Unit(benchmark::kMillisecond);
BENCHMARK(nlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(tesselWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(nlohmannWrite)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's throughput for the summary.
class Summary : public benchmark::ConsoleReporter
{
public:
    Summary()
        : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            auto found = run.counters.find("bytes_per_second");
            // Aggregate rows such as mean or median are skipped; with repetitions the last one
            // stays. The counter is already a rate: 104857600 bytes per second is stored as 100.0.
            if (found != run.counters.end() && run.run_type == Run::RT_Iteration)
                throughput[run.run_name.function_name] = found->second.value / (1024.0 * 1024.0);
        }
    }
    std::map<std::string, double> throughput;
};

void printRatio(const Summary& summary, const char* what, const char* tessel, const char* nlohmann)
{
    auto t = summary.throughput.find(tessel);
    auto n = summary.throughput.find(nlohmann);
    // A benchmark left out by a command line filter has no entry, and then the line is not
    // printed.
    if (t == summary.throughput.end() || n == summary.throughput.end())
        return;
    std::printf("%s: Tessel %.1f MiB/s, nlohmann-json %.1f MiB/s, ratio %.2f\n", what, t->second, n->second,
        t->second / n->second);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("document: %zu bytes\n", document().size());
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    printRatio(summary, "parse", "tesselParse", "nlohmannParse");
    printRatio(summary, "write", "tesselWrite", "nlohmannWrite");
    benchmark::Shutdown();
    return 0;
}
