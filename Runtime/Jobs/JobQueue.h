#pragma once

#include "Runtime/Jobs/CappedSemaphore.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Jobs/LockFreeQueue.h"
#include "Runtime/Jobs/LockFreeStack.h"
#include "Runtime/Jobs/TaggedListWord.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstdint>

// Bit 30 of JobInfo::index: call the function with the item index.
enum
{
    kJobIndexIsRange = 1u << 30,
    kJobIndexMask = kJobIndexIsRange - 1
};

// Bit 31 of JobGroup::count: a queued or batched submission still refers to the group.
enum : uint32_t
{
    kGroupSubmissionReference = 0x80000000u,
    kGroupCountMask = 0x7fffffffu,
    kDropSubmissionReference = 0x80000001u,
};

struct JobInfo
{
    JobInfo* next;
    union
    {
        JobFunc* single;
        JobForEachFunc* range;
    } function;
    void* userData;
    uint32_t index;
    JobGroup* group;
};

// One scheduled unit of work. The tag of `jobs` moves by one at each step: even T idle
// or ready (the chain holds the group's own jobs), T + 1 running (the chain holds work
// attached to it: dependent job chains and waiter records), T + 2 finished.
struct alignas(16) JobGroup
{
    TaggedListWord jobs;
    std::atomic<uint32_t> count;
    JobInfo* lastJob;
    JobFunc* combineFunction;
    void* combineData;
    AtomicNode* node;
    JobGroup* dependencyGroup;
    uint32_t dependencyTag;
    uint32_t mode;
};

// A queue of jobs run by its own worker threads. All state changes are atomic; only idle
// workers and the waiting main thread sleep, on semaphores.
class JobQueue
{
public:
    enum QuitMode
    {
        kRunning = 0,
        kStopNow = 1,
        kStopWhenIdle = 2
    };

    JobQueue(const char* name, const char* threadName, int workerCount, uint32_t tempAllocatorSize);
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    const char* GetName() const { return m_Name; }
    int GetWorkerCount() const { return m_WorkerCount; }
    Thread& GetThread(int i) { return m_Threads[i]; }
    JobFence GetDefaultDependency() const { return m_DefaultDependency; }

    // A group of jobCount jobs (records taken from the free lists) waiting for dependency.
    JobGroup* CreateGroup(int jobCount, const JobFence& dependency);
    JobInfo* FirstJob(JobGroup* group) { return static_cast<JobInfo*>(group->jobs.ReadHead()); }
    static void SetCombine(JobGroup* group, JobFunc* combine, void* data);

    // Hands the group over in the given mode (flags with kJobFlagNoDefaultDependency
    // cleared); returns its fence, the empty fence for a group without jobs.
    JobFence SubmitGroup(JobGroup* group, uint32_t mode);

    // Hands a batch of linked group nodes (first .. last) over at once.
    void SubmitBatch(AtomicNode* first, AtomicNode* last, int jobCount);

    // Waits until the fence is done, running jobs meanwhile; blocks only on the main thread.
    void WaitForFence(const JobFence& fence);

    // Runs one ready job or starts one queued group; false when there was nothing.
    bool ExecuteOneJob();

    void Shutdown(QuitMode mode);

    // Workers inside their loop and not sleeping.
    static int GetAwakeWorkers(const JobQueue& q) { return q.m_AwakeWorkers.load(); }

private:
    static void* WorkerLoop(void* queue);

    bool Execute(JobInfo* job, uint32_t doneTag, uint32_t decrement);
    int StartGroup(JobGroup* group, uint32_t tag, JobInfo* head, uint32_t decrement, bool runInline);
    void StartQueuedGroup(AtomicNode* node);
    void DropSubmissionReference(JobGroup* group);
    void AttachToDependency(JobInfo* first, JobInfo* last, JobGroup* dependency, uint32_t dependencyTag);
    void WaitForDependency(JobGroup* dependency, uint32_t dependencyTag);
    bool AddWaiter(JobGroup* group, uint32_t fenceTag, void* semaphore);
    void PushReady(JobInfo* first, JobInfo* last, int count);
    bool IsRealDependency(const JobGroup* group) const { return group != 0 && group != m_DefaultDependency.group; }

    LockFreeStack m_ReadyStack;
    LockFreeQueue* m_QueuedGroups;
    JobFence m_DefaultDependency;
    int m_WorkerCount;
    Thread* m_Threads;
    CappedSemaphore m_WakeSemaphore;
    std::atomic<int32_t> m_PendingJobs;
    std::atomic<int32_t> m_AwakeWorkers;
    std::atomic<int32_t> m_QuitMode;
    const char* m_Name;
    const char* m_ThreadName;
};

// The process-wide free lists of group nodes and job records, shared by every queue.
void CreateJobFreeLists();
void DestroyJobFreeLists();
