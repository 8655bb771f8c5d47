// The job system against a plain std::thread pool (mutex, condition variable, queue of
// std::function) with the same number of workers, in one run: scheduling and completing
// 10,000 empty jobs, and a parallel-for over 1,000,000 floats cut into the same ranges. Both
// run with one worker fewer than the usable processors, and never fewer than two workers: with one
// worker a job is never taken by a thief or woken for on another thread, which is the cost
// measured; pinned to one core the workers share it with the scheduling thread.
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Jobs/JobBatcher.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Threads/Thread.h"

#include "Benchmarks/BestTimeReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>

namespace
{
constexpr int kEmptyJobs = 10000;
constexpr int kElements = 1000000;
constexpr int kMinimumPerRange = 4096;

// The comparison pool: every task goes through one locked queue; Wait blocks until all
// submitted tasks have run.
class ThreadPool
{
public:
    explicit ThreadPool(int workers)
    {
        for (int i = 0; i < workers; ++i)
            m_Threads.emplace_back([this] { Work(); });
    }

    ~ThreadPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_TaskReady.notify_all();
        for (std::thread& t : m_Threads)
            t.join();
    }

    void Submit(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Tasks.push_back(std::move(task));
            ++m_Unfinished;
        }
        m_TaskReady.notify_one();
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_AllDone.wait(lock, [this] { return m_Unfinished == 0; });
    }

private:
    void Work()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_TaskReady.wait(lock, [this] { return m_Quit || !m_Tasks.empty(); });
            if (m_Tasks.empty())
                return;
            std::function<void()> task = std::move(m_Tasks.front());
            m_Tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
            if (--m_Unfinished == 0)
                m_AllDone.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_TaskReady;
    std::condition_variable m_AllDone;
    std::deque<std::function<void()>> m_Tasks;
    std::vector<std::thread> m_Threads;
    int m_Unfinished = 0;
    bool m_Quit = false;
};

ThreadPool* g_Pool = nullptr;
std::vector<float> g_Data(kElements, 1.0f);
std::vector<JobFence> g_Fences(kEmptyJobs);

void EmptyJob(void*)
{
}

void EmptyRangeJob(void*, unsigned)
{
}

void Scale(int start, int count)
{
    float* data = g_Data.data();
    for (int i = start; i < start + count; ++i)
        data[i] = data[i] * 0.5f + 1.0f;
}

struct ParallelFor
{
    JobRange ranges[kMaxJobRanges];
    int rangeCount;
};

void ScaleRange(void* data, unsigned index)
{
    const JobRange& range = static_cast<ParallelFor*>(data)->ranges[index];
    Scale(static_cast<int>(range.start), static_cast<int>(range.count));
}

void Empty10k_JobSystem(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (JobFence& fence : g_Fences)
            ScheduleJob(fence, EmptyJob, nullptr);
        for (JobFence& fence : g_Fences)
            CompleteFence(fence);
    }
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}

void Empty10k_JobSystemBatched(benchmark::State& state)
{
    for (auto _ : state)
    {
        {
            JobBatcher batcher(0, JobBatcher::kNoBatchLimit);
            for (JobFence& fence : g_Fences)
                batcher.ScheduleJob(fence, EmptyJob, nullptr);
        }
        for (JobFence& fence : g_Fences)
            CompleteFence(fence);
    }
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}

void Empty10k_JobSystemOneGroup(benchmark::State& state)
{
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobRange(fence, EmptyRangeJob, nullptr, kEmptyJobs, nullptr);
        CompleteFence(fence);
    }
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}

void Empty10k_ThreadPool(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (int i = 0; i < kEmptyJobs; ++i)
            g_Pool->Submit([] {});
        g_Pool->Wait();
    }
    state.SetItemsProcessed(state.iterations() * kEmptyJobs);
}

void ParallelFor1M_JobSystem(benchmark::State& state)
{
    ParallelFor work;
    work.rangeCount = SplitJobRanges(work.ranges, kElements, kMinimumPerRange);
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobRange(fence, ScaleRange, &work, work.rangeCount, nullptr);
        CompleteFence(fence);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void ParallelFor1M_ThreadPool(benchmark::State& state)
{
    ParallelFor work;
    work.rangeCount = SplitJobRanges(work.ranges, kElements, kMinimumPerRange);
    for (auto _ : state)
    {
        for (int i = 0; i < work.rangeCount; ++i)
        {
            int start = static_cast<int>(work.ranges[i].start);
            int count = static_cast<int>(work.ranges[i].count);
            g_Pool->Submit([start, count] { Scale(start, count); });
        }
        g_Pool->Wait();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void ParallelFor1M_SingleThread(benchmark::State& state)
{
    for (auto _ : state)
        Scale(0, kElements);
    state.SetItemsProcessed(state.iterations() * kElements);
}

BENCHMARK(Empty10k_JobSystem)->UseRealTime()->Repetitions(BenchRepetitions(5));
BENCHMARK(Empty10k_JobSystemBatched)->UseRealTime()->Repetitions(BenchRepetitions(5));
BENCHMARK(Empty10k_JobSystemOneGroup)->UseRealTime()->Repetitions(BenchRepetitions(5));
BENCHMARK(Empty10k_ThreadPool)->UseRealTime()->Repetitions(BenchRepetitions(5));
BENCHMARK(ParallelFor1M_JobSystem)->UseRealTime()->Repetitions(BenchRepetitions(5));
BENCHMARK(ParallelFor1M_ThreadPool)->UseRealTime()->Repetitions(BenchRepetitions(5));
BENCHMARK(ParallelFor1M_SingleThread)->UseRealTime()->Repetitions(BenchRepetitions(5));

// Keeps each case's best time per iteration for the ratios printed at the end.
class RatioReporter : public BestTimeReporter
{
public:
    void PrintRatios() const
    {
        const double pool = Seconds("Empty10k_ThreadPool");
        const double jobs = Seconds("Empty10k_JobSystem");
        const double batched = Seconds("Empty10k_JobSystemBatched");
        const double group = Seconds("Empty10k_JobSystemOneGroup");
        const double poolFor = Seconds("ParallelFor1M_ThreadPool");
        const double jobsFor = Seconds("ParallelFor1M_JobSystem");
        const double single = Seconds("ParallelFor1M_SingleThread");
        if (pool <= 0 || jobs <= 0 || batched <= 0 || group <= 0 || poolFor <= 0 || jobsFor <= 0 || single <= 0)
            return;
        std::printf("\n%d workers; best per job (schedule + complete, 10k empty jobs): thread pool %.1f ns, "
                    "job system %.1f ns, batched %.1f ns, one group %.1f ns\n",
            GetJobQueueWorkerCount(), pool / kEmptyJobs * 1e9, jobs / kEmptyJobs * 1e9,
            batched / kEmptyJobs * 1e9, group / kEmptyJobs * 1e9);
        std::printf("thread pool / job system, 10k empty jobs: %.2fx (batched %.2fx, one group %.2fx; goal: above 1x)\n",
            pool / jobs, pool / batched, pool / group);
        std::printf("parallel-for over 1M floats: thread pool %.1f us, job system %.1f us, one thread %.1f us\n",
            poolFor * 1e6, jobsFor * 1e6, single * 1e6);
        std::printf("thread pool / job system, parallel-for: %.2fx (goal: above 1x)\n", poolFor / jobsFor);
    }
};
}

int main(int argc, char** argv)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    const unsigned processors = std::thread::hardware_concurrency();
    cpu_set_t usable;
    const int usableCount = sched_getaffinity(0, sizeof(usable), &usable) == 0 ? CPU_COUNT(&usable) : int(processors);
    CreateJobQueue("Zizav Job System", "Worker Thread", std::max(2, usableCount - 1));
    g_Pool = new ThreadPool(GetJobQueueWorkerCount());
    std::printf("%d job workers and %d thread pool workers on %d usable processors\n", GetJobQueueWorkerCount(), GetJobQueueWorkerCount(), usableCount);
    std::fflush(stdout);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();

    delete g_Pool;
    StopJobWorkers();
    CleanupJobSystems();
    GetMemoryManager().DetachThread();
    return 0;
}
