// Labelled allocation against glibc malloc/free, in one run: blocks of 16 to 256 bytes under the
// default label, and temporary scratch blocks from the thread's stack. Each case allocates a
// batch of blocks of mixed sizes, touches them and frees them in reverse order.
#include "Runtime/Allocator/MemoryManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int kBatch = 32;
constexpr int kSizeCount = 256;

struct Sizes
{
    size_t values[kSizeCount];
    Sizes()
    {
        // 16 to 256 bytes, spread evenly, in a fixed pseudo-random order.
        uint32_t state = 12345;
        for (size_t& value : values)
        {
            state = state * 1664525u + 1013904223u;
            value = 16 + (state >> 8) % 241;
        }
    }
};
const Sizes g_Sizes;

template <class Allocate, class Free>
void RunBatches(benchmark::State& state, Allocate allocate, Free release)
{
    void* blocks[kBatch];
    size_t next = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            blocks[i] = allocate(g_Sizes.values[(next + size_t(i)) % kSizeCount]);
            static_cast<char*>(blocks[i])[0] = char(i);
        }
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            release(blocks[i]);
        next += kBatch;
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void MallocFree(benchmark::State& state)
{
    RunBatches(state, [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}

void DefaultLabel(benchmark::State& state)
{
    RunBatches(
        state, [](size_t size) { return MemAlloc(size, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__); },
        [](void* block) { MemFree(block, kMemDefault); });
}

void TempAlloc(benchmark::State& state)
{
    RunBatches(
        state, [](size_t size) { return MemAlloc(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__); },
        [](void* block) { MemFree(block, kMemTempAlloc); });
}

// Repeated, with the repetitions of the cases interleaved, so that the ratios can use each
// case's best run on a shared machine.
BENCHMARK(MallocFree)->Repetitions(9);
BENCHMARK(DefaultLabel)->Repetitions(9);
BENCHMARK(TempAlloc)->Repetitions(9);

// Keeps each case's best time per block for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const double seconds = run.real_accumulated_time / double(run.iterations) / kBatch;
            const std::string name = run.run_name.function_name;
            auto found = m_Seconds.find(name);
            if (found == m_Seconds.end() || seconds < found->second)
                m_Seconds[name] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        const double malloc = Seconds("MallocFree");
        const double labelled = Seconds("DefaultLabel");
        const double temp = Seconds("TempAlloc");
        if (malloc <= 0 || labelled <= 0 || temp <= 0)
            return;
        std::printf("\nbest per block (allocate + free): malloc %.2f ns, default label %.2f ns, TempAlloc %.2f ns\n", malloc * 1e9, labelled * 1e9, temp * 1e9);
        std::printf("default label / malloc: %.2fx the time (goal: at most 1.5x)\n", labelled / malloc);
        std::printf("malloc / TempAlloc: %.2fx faster (goal: at least 3x)\n", malloc / temp);
    }

private:
    double Seconds(const std::string& name) const
    {
        auto found = m_Seconds.find(name);
        return found == m_Seconds.end() ? 0.0 : found->second;
    }

    std::map<std::string, double> m_Seconds;
};
}

int main(int argc, char** argv)
{
    GetMemoryManager().AttachMainThread();
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    GetMemoryManager().DetachThread();
    return 0;
}
