// Labelled allocation against glibc malloc/free, mimalloc and jemalloc, in one run: blocks of 16
// to 256 bytes under the default label on one thread and on eight at once, and temporary
// scratch blocks from the thread's stack. Each case allocates a batch of blocks of mixed sizes,
// touches them and frees them in reverse order. A last pair of cases frees many blocks of one
// size in a scattered order, as an unload frees its objects, and allocates them again.
//
// mimalloc and jemalloc are loaded with dlopen (local, deep binding) and called through their
// own entry points (mi_malloc/mi_free, mallocx/dallocx), so that the process's malloc stays
// glibc's.
#include "Benchmarks/BestTimeReporter.h"
#include "Platform/Core/Sanitizers.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kBatch = 32;
constexpr int kSizeCount = 256;
constexpr int kThreads = 8;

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

// An allocator library's malloc and free, looked up in a privately loaded copy.
struct ForeignHeap
{
    void* (*allocate)(size_t, int) = nullptr;
    void (*release)(void*, int) = nullptr;

    bool Load(const char* library, const char* allocateName, const char* releaseName, bool takesFlags)
    {
#if COBBLE_ADDRESS_SANITIZER
        // AddressSanitizer refuses deep binding; the sanitizer build only checks that the cases run.
        void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
#else
        void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
#endif
        if (!handle)
        {
            std::fprintf(stderr, "MemoryBench: %s not loaded: %s\n", library, dlerror());
            return false;
        }
        void* allocateSymbol = dlsym(handle, allocateName);
        void* releaseSymbol = dlsym(handle, releaseName);
        if (!allocateSymbol || !releaseSymbol)
            return false;
        if (takesFlags)
        {
            allocate = reinterpret_cast<void* (*)(size_t, int)>(allocateSymbol);
            release = reinterpret_cast<void (*)(void*, int)>(releaseSymbol);
        }
        else
        {
            m_Allocate = reinterpret_cast<void* (*)(size_t)>(allocateSymbol);
            m_Release = reinterpret_cast<void (*)(void*)>(releaseSymbol);
        }
        return true;
    }

    void* Allocate(size_t size) const { return allocate ? allocate(size, 0) : m_Allocate(size); }
    void Release(void* block) const
    {
        if (release)
            release(block, 0);
        else
            m_Release(block);
    }

private:
    void* (*m_Allocate)(size_t) = nullptr;
    void (*m_Release)(void*) = nullptr;
};

ForeignHeap g_Mimalloc;
ForeignHeap g_Jemalloc;

template<class Allocate, class Free>
void RunBatches(benchmark::State& state, Allocate allocate, Free release)
{
    void* blocks[kBatch];
    size_t next = size_t(state.thread_index()) * 17;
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
    RunBatches(
        state, [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}

void DefaultLabel(benchmark::State& state)
{
    RunBatches(
        state, [](size_t size) { return MemAlloc(size, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__); },
        [](void* block) { MemFree(block, kMemDefault); });
}

void Mimalloc(benchmark::State& state)
{
    RunBatches(
        state, [](size_t size) { return g_Mimalloc.Allocate(size); }, [](void* block) { g_Mimalloc.Release(block); });
}

void Jemalloc(benchmark::State& state)
{
    RunBatches(
        state, [](size_t size) { return g_Jemalloc.Allocate(size); }, [](void* block) { g_Jemalloc.Release(block); });
}

// Blocks of one size freed in a scattered order (as an unload frees its objects) and allocated
// again, each filled as a constructor would.
template<class Allocate, class Free>
void RunScatteredReuse(benchmark::State& state, Allocate allocate, Free release)
{
    constexpr size_t kBlocks = 100000;
    constexpr size_t kSize = 96;
    std::vector<void*> blocks(kBlocks);
    for (void*& block : blocks)
        block = allocate(kSize);
    std::mt19937 random(7);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::shuffle(blocks.begin(), blocks.end(), random);
        for (void* block : blocks)
            release(block);
        state.ResumeTiming();
        for (void*& block : blocks)
        {
            block = allocate(kSize);
            std::memset(block, 1, kSize);
        }
        benchmark::DoNotOptimize(blocks.data());
    }
    for (void* block : blocks)
        release(block);
    state.SetItemsProcessed(state.iterations() * int64_t(kBlocks));
}

void ScatteredReuseMalloc(benchmark::State& state)
{
    RunScatteredReuse(
        state, [](size_t size) { return std::malloc(size); }, [](void* block) { std::free(block); });
}

void ScatteredReuseDefaultLabel(benchmark::State& state)
{
    RunScatteredReuse(
        state, [](size_t size) { return MemAlloc(size, 16, kMemDefault, kAllocateOptionNone, __FILE__, __LINE__); },
        [](void* block) { MemFree(block, kMemDefault); });
}

void TempAlloc(benchmark::State& state)
{
    RunBatches(
        state, [](size_t size) { return MemAlloc(size, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__); },
        [](void* block) { MemFree(block, kMemTempAlloc); });
}

// Keeps each case's best time per block for the ratios printed at the end. A threaded run's
// time is its wall time over the blocks of all its threads.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred)
                continue;
            const double seconds = run.real_accumulated_time / double(run.iterations) / kBatch;
            const Key key {run.run_name.function_name, int(run.threads)};
            auto found = m_Seconds.find(key);
            if (found == m_Seconds.end() || seconds < found->second)
                m_Seconds[key] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        const double malloc = Seconds("MallocFree", 1);
        const double labelled = Seconds("DefaultLabel", 1);
        const double temp = Seconds("TempAlloc", 1);
        if (malloc <= 0 || labelled <= 0 || temp <= 0)
            return;
        std::printf("\nbest per block (allocate + free), one thread: glibc %.2f ns, default label %.2f ns, mimalloc %.2f ns, jemalloc %.2f ns, TempAlloc %.2f ns\n",
            malloc * 1e9, labelled * 1e9, Seconds("Mimalloc", 1) * 1e9, Seconds("Jemalloc", 1) * 1e9, temp * 1e9);
        std::printf("one thread, time relative to glibc malloc: default label %.2fx, mimalloc %.2fx, jemalloc %.2fx (goal for the default label: at most 1.0x)\n",
            labelled / malloc, Ratio("Mimalloc", 1, malloc), Ratio("Jemalloc", 1, malloc));
        std::printf("default label relative to: mimalloc %.2fx, jemalloc %.2fx\n", Ratio("DefaultLabel", 1, Seconds("Mimalloc", 1)),
            Ratio("DefaultLabel", 1, Seconds("Jemalloc", 1)));
        const double malloc8 = Seconds("MallocFree", kThreads);
        if (malloc8 > 0)
        {
            std::printf("%d threads, time per block relative to glibc malloc's: default label %.2fx, mimalloc %.2fx, jemalloc %.2fx\n", kThreads,
                Ratio("DefaultLabel", kThreads, malloc8), Ratio("Mimalloc", kThreads, malloc8), Ratio("Jemalloc", kThreads, malloc8));
            std::printf("%d-thread scaling (one thread's time per block / %d threads' wall time per block): glibc %.2f, default label %.2f, mimalloc %.2f, jemalloc %.2f (goal: default label at least glibc's)\n",
                kThreads, kThreads, Scaling("MallocFree"), Scaling("DefaultLabel"), Scaling("Mimalloc"), Scaling("Jemalloc"));
        }
        std::printf("glibc malloc / TempAlloc: %.2fx faster\n", malloc / temp);
        const double scattered = Seconds("ScatteredReuseMalloc", 1);
        if (scattered > 0)
            std::printf("allocating again after a scattered free, time relative to glibc malloc: default label %.2fx\n", Ratio("ScatteredReuseDefaultLabel", 1, scattered));
    }

private:
    using Key = std::pair<std::string, int>;

    double Seconds(const std::string& name, int threads) const
    {
        auto found = m_Seconds.find({name, threads});
        return found == m_Seconds.end() ? 0.0 : found->second;
    }
    double Ratio(const std::string& name, int threads, double baseline) const
    {
        const double seconds = Seconds(name, threads);
        return seconds > 0 && baseline > 0 ? seconds / baseline : 0.0;
    }
    double Scaling(const std::string& name) const
    {
        const double one = Seconds(name, 1);
        const double many = Seconds(name, kThreads);
        return one > 0 && many > 0 ? one / many : 0.0;
    }

    std::map<Key, double> m_Seconds;
};

// jemalloc's thread-local data uses the initial-exec model, which a library loaded with dlopen
// may use only when the loader has kept room for it: the program starts itself once more with
// that room asked for.
void ReserveStaticTlsForJemalloc(char** argv)
{
    static const char kMarker[] = "COBBLE_MEMORYBENCH_TLS";
    if (std::getenv(kMarker))
        return;
    std::string tunables = "glibc.rtld.optional_static_tls=65536";
    if (const char* existing = std::getenv("GLIBC_TUNABLES"))
        tunables = std::string(existing) + ":" + tunables;
    setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
    setenv(kMarker, "1", 1);
    execv("/proc/self/exe", argv);
}

void RegisterCases()
{
    // Repeated, with the repetitions of the cases interleaved, so that the ratios can use each
    // case's best run on a shared machine.
    using Case = void (*)(benchmark::State&);
    std::vector<std::pair<const char*, Case>> cases = {{"MallocFree", MallocFree}, {"DefaultLabel", DefaultLabel}};
    if (g_Mimalloc.Load("libmimalloc.so.2", "mi_malloc", "mi_free", false))
        cases.emplace_back("Mimalloc", Mimalloc);
    if (g_Jemalloc.Load("libjemalloc.so.2", "mallocx", "dallocx", true))
        cases.emplace_back("Jemalloc", Jemalloc);
    for (const auto& [name, function] : cases)
    {
        benchmark::RegisterBenchmark(name, function)->Repetitions(BenchRepetitions(9));
        benchmark::RegisterBenchmark(name, function)->Threads(kThreads)->UseRealTime()->Repetitions(BenchRepetitions(9));
    }
    benchmark::RegisterBenchmark("TempAlloc", TempAlloc)->Repetitions(BenchRepetitions(9));
    benchmark::RegisterBenchmark("ScatteredReuseMalloc", ScatteredReuseMalloc)->Repetitions(BenchRepetitions(9));
    benchmark::RegisterBenchmark("ScatteredReuseDefaultLabel", ScatteredReuseDefaultLabel)->Repetitions(BenchRepetitions(9));
}
}

int main(int argc, char** argv)
{
    ReserveStaticTlsForJemalloc(argv);
    GetMemoryManager().AttachMainThread();
    RegisterCases();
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
