#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/FenceList.h"
#include "Runtime/Jobs/JobBatcher.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/Jobs.h"

#include "Platform/Core/threads/Semaphore.h"
#include "Runtime/Threads/CurrentThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// A job blocks on a gate until the test opens it; the test sees the job blocked through
// the waiter count, never by sleeping.
class Gate
{
public:
    Gate()
        : m_Semaphore(plat::Semaphore::Create(0)) {}
    ~Gate() { plat::Semaphore::Release(m_Semaphore); }
    void Pass() { m_Semaphore->Wait(); }
    void AwaitBlocked(int n = 1) { m_Semaphore->AwaitWaiters(n); }
    void Open(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            m_Semaphore->Signal();
    }

private:
    plat::Semaphore* m_Semaphore;
};

// Records the order in which jobs ran.
struct Log
{
    std::mutex mutex;
    std::vector<int> entries;

    void Add(int v)
    {
        std::lock_guard<std::mutex> lock(mutex);
        entries.push_back(v);
    }
};

struct Step
{
    Log* log;
    int id;
    Gate* gate;
};

void RunStep(void* data)
{
    Step* step = static_cast<Step*>(data);
    if (step->gate)
        step->gate->Pass();
    step->log->Add(step->id);
}

void Increment(void* data)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
}

class JobsTests : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        CurrentThread::SetAsMainThread();
        CreateJobQueue("Test Job System", "Worker Thread", GetParam());
    }
    void TearDown() override { CleanupJobSystems(); }
};

TEST_P(JobsTests, ScheduledJobRunsAndTheFenceIsClearedOnCompletion)
{
    std::atomic<int> counter(0);
    JobFence fence;
    ScheduleJob(fence, Increment, &counter);
    EXPECT_NE(nullptr, fence.group);
    CompleteFence(fence);
    EXPECT_EQ(1, counter.load());
    EXPECT_EQ(nullptr, fence.group);
    EXPECT_TRUE(IsFenceDone(fence));
    CompleteFence(fence);
    EXPECT_EQ(1, counter.load());
}

TEST_P(JobsTests, SchedulingIntoAFenceCompletesItsPreviousWork)
{
    Gate gate;
    Log log;
    Step first {&log, 1, &gate};
    Step second {&log, 2, nullptr};
    JobFence fence;
    ScheduleJob(fence, RunStep, &first);
    gate.AwaitBlocked();
    gate.Open();
    ScheduleJob(fence, RunStep, &second);
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        ASSERT_FALSE(log.entries.empty());
        EXPECT_EQ(1, log.entries[0]);
    }
    CompleteFence(fence);
    EXPECT_EQ((std::vector<int> {1, 2}), log.entries);
}

TEST_P(JobsTests, EmptyFenceIsDone)
{
    JobFence fence;
    EXPECT_TRUE(IsFenceDone(fence));
    CompleteFence(fence);
    SyncFence(fence);
    EXPECT_TRUE(IsFenceDone(GetJobQueue()->GetDefaultDependency()));
}

struct RangeData
{
    std::vector<std::atomic<int>> hits;
    std::atomic<int> done;
    int combineCalls;
    int doneAtCombine;
    explicit RangeData(int n)
        : hits(n), done(0), combineCalls(0), doneAtCombine(-1) {}
};

void RangeJob(void* data, unsigned index)
{
    RangeData* d = static_cast<RangeData*>(data);
    d->hits[index].fetch_add(1);
    d->done.fetch_add(1);
}

void RangeCombine(void* data)
{
    RangeData* d = static_cast<RangeData*>(data);
    d->combineCalls++;
    d->doneAtCombine = d->done.load();
}

TEST_P(JobsTests, RangeRunsEveryIndexOnceThenTheCombineOnce)
{
    for (int mode : {kJobModeQueued, kJobModeImmediate})
    {
        RangeData data(1000);
        JobFence fence;
        ScheduleJobRange(fence, RangeJob, &data, 1000, RangeCombine, mode);
        CompleteFence(fence);
        for (auto& h : data.hits)
            EXPECT_EQ(1, h.load());
        EXPECT_EQ(1, data.combineCalls);
        EXPECT_EQ(1000, data.doneAtCombine);
    }
}

TEST_P(JobsTests, RangeOverNoItemsYieldsTheEmptyFence)
{
    RangeData data(1);
    JobFence fence;
    ScheduleJobRange(fence, RangeJob, &data, 0, RangeCombine);
    EXPECT_EQ(nullptr, fence.group);
    EXPECT_EQ(0, data.done.load());
    EXPECT_EQ(0, data.combineCalls);
}

TEST_P(JobsTests, SchedulingNoMultipleJobsLeavesTheOldFenceUntouched)
{
    Gate gate;
    Log log;
    Step blocked {&log, 1, &gate};
    JobFence fence;
    ScheduleJob(fence, RunStep, &blocked);
    gate.AwaitBlocked();
    JobFence before = fence;
    ScheduleMultipleJobs(fence, nullptr, 0);
    EXPECT_EQ(before.group, fence.group);
    EXPECT_EQ(before.tag, fence.tag);
    EXPECT_FALSE(IsFenceDone(fence));
    gate.Open();
    CompleteFence(fence);
    EXPECT_EQ(std::vector<int> {1}, log.entries);
}

TEST_P(JobsTests, MultipleJobsShareOneFence)
{
    std::atomic<int> counter(0);
    std::vector<JobFuncPair> jobs(50, JobFuncPair {Increment, &counter});
    JobFence fence;
    ScheduleMultipleJobs(fence, jobs.data(), 50);
    CompleteFence(fence);
    EXPECT_EQ(50, counter.load());
}

TEST_P(JobsTests, DependentJobWaitsForItsDependency)
{
    for (int mode : {kJobModeQueued, kJobModeImmediate})
    {
        Gate gate;
        Log log;
        Step a {&log, 1, &gate};
        Step b {&log, 2, nullptr};
        JobFence fa, fb;
        ScheduleJob(fa, RunStep, &a, mode);
        gate.AwaitBlocked();
        ScheduleJobAfter(fb, RunStep, &b, fa, mode);
        EXPECT_FALSE(IsFenceDone(fb));
        {
            std::lock_guard<std::mutex> lock(log.mutex);
            EXPECT_TRUE(log.entries.empty());
        }
        gate.Open();
        CompleteFence(fb);
        EXPECT_EQ((std::vector<int> {1, 2}), log.entries);
        EXPECT_TRUE(IsFenceDone(fa));
    }
}

TEST_P(JobsTests, DependencyOnAFinishedGroupRunsAtOnce)
{
    std::atomic<int> counter(0);
    JobFence fa, fb;
    ScheduleJob(fa, Increment, &counter);
    SyncFence(fa);
    ScheduleJobAfter(fb, Increment, &counter, fa, kJobModeImmediate);
    CompleteFence(fb);
    EXPECT_EQ(2, counter.load());
}

TEST_P(JobsTests, CompletingADependentFenceRunsAnUnstartedDependency)
{
    Log log;
    Step a {&log, 1, nullptr};
    Step b {&log, 2, nullptr};
    JobFence fa, fb;
    {
        // Held in an unflushed batch, the dependency has not started.
        JobBatcher batcher(0, JobBatcher::kNoBatchLimit);
        batcher.ScheduleJob(fa, RunStep, &a);
        ScheduleJobAfter(fb, RunStep, &b, fa, kJobModeImmediate);
        CompleteFence(fb);
        EXPECT_EQ((std::vector<int> {1, 2}), log.entries);
        EXPECT_TRUE(IsFenceDone(fa));
    }
    CompleteFence(fa);
    EXPECT_EQ((std::vector<int> {1, 2}), log.entries);
}

TEST_P(JobsTests, ChainOfDependenciesRunsInOrder)
{
    const int kLength = 200;
    Log log;
    std::vector<Step> steps(kLength);
    std::vector<JobFence> fences(kLength);
    for (int i = 0; i < kLength; ++i)
    {
        steps[i] = Step {&log, i, nullptr};
        ScheduleJobAfter(fences[i], RunStep, &steps[i], i > 0 ? fences[i - 1] : JobFence(), i % 2);
    }
    CompleteFence(fences.back());
    ASSERT_EQ(static_cast<size_t>(kLength), log.entries.size());
    for (int i = 0; i < kLength; ++i)
        EXPECT_EQ(i, log.entries[i]);
    for (auto& f : fences)
        CompleteFence(f);
}

TEST_P(JobsTests, FenceStaysDoneAfterItsGroupIsReused)
{
    std::atomic<int> counter(0);
    JobFence old;
    ScheduleJob(old, Increment, &counter, kJobModeImmediate);
    SyncFence(old);

    // Whoever ran the job frees the record; once every worker sleeps it is back on the
    // free list and the next schedule takes it.
    while (JobQueue::GetAwakeWorkers(*GetJobQueue()) != 0)
        std::this_thread::yield();
    Gate gate;
    Log log;
    Step blocked {&log, 1, &gate};
    JobFence reused;
    ScheduleJob(reused, RunStep, &blocked);
    ASSERT_EQ(old.group, reused.group);
    EXPECT_FALSE(IsFenceDone(reused));
    EXPECT_TRUE(IsFenceDone(old));
    CompleteFence(old);
    gate.Open();
    CompleteFence(reused);
    EXPECT_EQ(std::vector<int> {1}, log.entries);
}

TEST_P(JobsTests, UnflushedBatchIsNotHandedOver)
{
    std::atomic<int> counter(0);
    JobFence fence;
    JobBatcher batcher(0, JobBatcher::kNoBatchLimit);
    batcher.ScheduleJob(fence, Increment, &counter);
    EXPECT_EQ(1, batcher.GetPendingCount());
    EXPECT_FALSE(IsFenceDone(fence));
    EXPECT_EQ(0, counter.load());
    batcher.Flush();
    EXPECT_EQ(0, batcher.GetPendingCount());
    CompleteFence(fence);
    EXPECT_EQ(1, counter.load());
}

TEST_P(JobsTests, CompletingABatchedFenceRunsItOnceBeforeTheFlush)
{
    std::atomic<int> counter(0);
    RangeData data(20);
    JobFence single, range;
    {
        JobBatcher batcher(0, JobBatcher::kNoBatchLimit);
        batcher.ScheduleJob(single, Increment, &counter);
        batcher.ScheduleJobRange(range, RangeJob, &data, 20, RangeCombine);
        CompleteFence(single);
        EXPECT_EQ(1, counter.load());
    }
    CompleteFence(range);
    EXPECT_EQ(1, counter.load());
    EXPECT_EQ(20, data.done.load());
    EXPECT_EQ(1, data.combineCalls);
}

TEST_P(JobsTests, BatcherFlushesWhenTheBatchSizeIsReached)
{
    std::atomic<int> counter(0);
    JobFence a, b, c;
    JobBatcher batcher(0, 2);
    batcher.ScheduleJob(a, Increment, &counter);
    EXPECT_EQ(1, batcher.GetPendingCount());
    batcher.ScheduleJob(b, Increment, &counter);
    EXPECT_EQ(0, batcher.GetPendingCount());
    CompleteFence(a);
    CompleteFence(b);
    EXPECT_EQ(2, counter.load());

    JobBatcher workers(0, JobBatcher::kBatchSizeWorkerCount);
    EXPECT_EQ(GetParam(), workers.GetBatchSize());
    workers.ScheduleJob(c, Increment, &counter);
    workers.Flush();
    CompleteFence(c);
    EXPECT_EQ(3, counter.load());
}

// Jobs that schedule and complete jobs of their own on the workers.
struct Nested
{
    std::atomic<int> inner;
};

void InnerJob(void* data)
{
    static_cast<Nested*>(data)->inner.fetch_add(1);
}

void OuterJob(void* data, unsigned)
{
    JobFence fence;
    ScheduleJobRange(
        fence, [](void* d, unsigned) { InnerJob(d); }, data, 10, nullptr);
    CompleteFence(fence);
}

TEST_P(JobsTests, JobsCanCompleteFencesOnWorkers)
{
    Nested nested {{0}};
    JobFence fence;
    ScheduleJobRange(fence, OuterJob, &nested, 20, nullptr);
    CompleteFence(fence);
    EXPECT_EQ(200, nested.inner.load());
}

TEST_P(JobsTests, ManyProducersScheduleConcurrently)
{
    const int kThreads = 4, kJobs = 2000;
    std::atomic<int> counter(0);
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
    {
        producers.emplace_back([&, t] {
            std::vector<JobFence> fences(kJobs);
            for (int i = 0; i < kJobs; ++i)
                ScheduleJobAfter(fences[i], Increment, &counter, i > 0 ? fences[i - 1] : JobFence(), (i + t) % 2);
            for (auto& f : fences)
                CompleteFence(f);
        });
    }
    for (auto& p : producers)
        p.join();
    EXPECT_EQ(kThreads * kJobs, counter.load());
}

TEST_P(JobsTests, RunOneQueuedJobHelpsWithQueuedWork)
{
    EXPECT_EQ(GetParam(), GetJobQueueWorkerCount());
    std::atomic<int> counter(0);
    JobFence fence;
    ScheduleJob(fence, Increment, &counter);
    while (!IsFenceDone(fence))
        RunOneQueuedJob();
    EXPECT_EQ(1, counter.load());
    CompleteFence(fence);
}

TEST_P(JobsTests, FenceListCombinesItsRangesIntoOneFence)
{
    RangeData a(30), b(40), c(5);
    JobFence holder;
    FenceList::Create(holder, 2);
    FenceList::ScheduleJobRange(holder, RangeJob, &a, 30, JobFence(), RangeCombine);
    FenceList::ScheduleJobRange(holder, RangeJob, &b, 40, JobFence(), nullptr);
    // Past the capacity: the work still runs.
    FenceList::ScheduleJobRange(holder, RangeJob, &c, 5, JobFence(), nullptr);
    FenceList::Combine(holder);
    ASSERT_EQ(nullptr, FenceList::FromHolder(holder));
    CompleteFence(holder);
    EXPECT_EQ(30, a.done.load());
    EXPECT_EQ(1, a.combineCalls);
    EXPECT_EQ(40, b.done.load());
    EXPECT_EQ(5, c.done.load());

    FenceList::Create(holder, 0);
    EXPECT_EQ(nullptr, holder.group);
    FenceList::Combine(holder);
    EXPECT_EQ(nullptr, holder.group);
}

INSTANTIATE_TEST_SUITE_P(Workers, JobsTests, ::testing::Values(1, 3));

TEST(JobSystem, WithoutAQueueWorkRunsOnTheCallingThread)
{
    ASSERT_EQ(nullptr, GetJobQueue());
    EXPECT_EQ(0, GetJobQueueWorkerCount());
    EXPECT_EQ(0, RunOneQueuedJob());
    RangeData data(3);
    JobFence fence;
    ScheduleJobRange(fence, RangeJob, &data, 3, RangeCombine);
    EXPECT_EQ(3, data.done.load());
    EXPECT_EQ(1, data.combineCalls);
    EXPECT_EQ(nullptr, fence.group);
}

TEST(JobSystem, InitializeCreatesTheNamedQueues)
{
    CurrentThread::SetAsMainThread();
    InitializeJobSystems();
    ASSERT_NE(nullptr, GetJobQueue());
    EXPECT_STREQ("Zizav Job System", GetJobQueue()->GetName());
    EXPECT_GE(GetJobQueueWorkerCount(), 1);
    ASSERT_NE(nullptr, GetBackgroundJobQueue());
    EXPECT_EQ(static_cast<int>(BackgroundJobQueue::kWorkerCount), GetBackgroundJobQueue()->GetQueue().GetWorkerCount());
    StopJobWorkers();
    CleanupJobSystems();
    EXPECT_EQ(nullptr, GetJobQueue());
    EXPECT_EQ(nullptr, GetBackgroundJobQueue());
}

struct MainThreadData
{
    BackgroundJobQueue* queue;
    Step steps[3];
};

void QueueThreeForTheMainThread(void* data)
{
    MainThreadData* d = static_cast<MainThreadData*>(data);
    for (Step& step : d->steps)
        d->queue->QueueMainThreadJob(RunStep, &step);
}

TEST(BackgroundJobQueue, MainThreadJobsRunInQueueOrder)
{
    CurrentThread::SetAsMainThread();
    InitializeJobSystems();
    BackgroundJobQueue& background = *GetBackgroundJobQueue();
    Log log;
    MainThreadData data {&background, {{&log, 1, nullptr}, {&log, 2, nullptr}, {&log, 3, nullptr}}};
    JobFence fence;
    background.ScheduleJob(fence, QueueThreeForTheMainThread, &data);
    CompleteFence(fence);
    background.ExecuteMainThreadJobs();
    EXPECT_EQ((std::vector<int> {1, 2, 3}), log.entries);
    background.ExecuteMainThreadJobs();
    EXPECT_EQ(3u, log.entries.size());
    CleanupJobSystems();
}

TEST(BackgroundJobQueue, JobsQueuedWhileRunningRunInTheSameCall)
{
    CurrentThread::SetAsMainThread();
    InitializeJobSystems();
    static BackgroundJobQueue* background;
    background = GetBackgroundJobQueue();
    static std::atomic<int> runs;
    runs = 0;
    background->QueueMainThreadJob([](void*) {
        runs.fetch_add(1);
        background->QueueMainThreadJob([](void*) { runs.fetch_add(1); }, nullptr);
    },
        nullptr);
    background->ExecuteMainThreadJobs();
    EXPECT_EQ(2, runs.load());
    CleanupJobSystems();
}

TEST(BackgroundJobQueue, DestroyingDropsMainThreadJobsAndFinishesQueuedWork)
{
    CurrentThread::SetAsMainThread();
    InitializeJobSystems();
    std::atomic<int> ran(0), dropped(0);
    std::vector<JobFence> fences(64);
    for (auto& f : fences)
        GetBackgroundJobQueue()->ScheduleJob(f, Increment, &ran);
    GetBackgroundJobQueue()->QueueMainThreadJob(Increment, &dropped);
    StopJobWorkers();
    EXPECT_EQ(64, ran.load());
    CleanupJobSystems();
    EXPECT_EQ(0, dropped.load());
}
}
