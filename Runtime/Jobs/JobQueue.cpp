/*
 * Runs groups of jobs on worker threads, with fences built from a tag in the group's record. The
 * tag is even before the start, odd while running and even again when done: for a fence at tag 6,
 * 4 is not started and 5 is running. SubmitGroup places the jobs at once or queues the group's
 * node to be started later. Execute runs a job, and the group's last one publishes the done tag
 * and releases the jobs attached meanwhile. Waiting threads start the group themselves or run
 * other ready jobs.
 */
#include "Runtime/Jobs/JobQueue.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Threads/YieldProcessor.h"
#include "Runtime/Threads/Thread.h"

#include <algorithm>
#include <new>

namespace
{
// Shared by the queues. Records return here instead of to the allocator, and a recycled group goes
// on counting its tag up, so an old fence on it still reads as finished.
LockFreeStack* s_GroupNodeFreeList = 0;
LockFreeStack* s_JobFreeList = 0;
std::atomic<int> s_LiveQueues(0);

const size_t kRecordAlignment = 16;

AtomicNode* AllocateGroupNode()
{
    if (AtomicNode* node = static_cast<AtomicNode*>(s_GroupNodeFreeList->Pop()))
        return node;
    AtomicNode* node = new (LabelledAlloc(sizeof(AtomicNode), kRecordAlignment, kMemThread, __FILE__, __LINE__)) AtomicNode();
    JobGroup* group = new (LabelledAlloc(sizeof(JobGroup), kRecordAlignment, kMemThread, __FILE__, __LINE__)) JobGroup();
    group->count.store(0);
    node->SetData(0, group);
    return node;
}

void FreeGroupNode(AtomicNode* node)
{
    s_GroupNodeFreeList->Push(node);
}

JobInfo* AllocateJob()
{
    if (JobInfo* job = static_cast<JobInfo*>(s_JobFreeList->Pop()))
        return job;
    return new (LabelledAlloc(sizeof(JobInfo), kRecordAlignment, kMemThread, __FILE__, __LINE__)) JobInfo();
}

void FreeJob(JobInfo* job)
{
    s_JobFreeList->Push(job);
}

void FreeNodeAndGroup(AtomicNode* node)
{
    JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
    group->~JobGroup();
    LabelledFree(group, kMemThread);
    LabelledFree(node, kMemThread);
}

void FreeAllFreeRecords()
{
    for (void* n = s_GroupNodeFreeList->PopAll(); n != 0;)
    {
        void* next = GetLockFreeLink(n);
        FreeNodeAndGroup(static_cast<AtomicNode*>(n));
        n = next;
    }
    for (void* j = s_JobFreeList->PopAll(); j != 0;)
    {
        void* next = GetLockFreeLink(j);
        LabelledFree(j, kMemThread);
        j = next;
    }
}

// The semaphore on which a thread that completes a fence sleeps.
struct ThreadWaitSemaphore
{
    ThreadWaitSemaphore() { semaphore.Create(); }
    ~ThreadWaitSemaphore() { semaphore.Destroy(); }
    PlatformSemaphore semaphore;
};

PlatformSemaphore* GetThreadWaitSemaphore()
{
    // One semaphore per thread, reused between waits. A thread sleeps on it only after AddWaiter
    // returned true, so signals and waits stay paired.
    thread_local ThreadWaitSemaphore waitSemaphore;
    return &waitSemaphore.semaphore;
}

// A waiter record in a running group's chain runs this when the group finishes.
void SignalWaiter(void* semaphore)
{
    static_cast<PlatformSemaphore*>(semaphore)->Signal();
}

int JobCountOf(JobGroup* group)
{
    int n = static_cast<int>(group->count.load() & kGroupCountMask);
    if (group->combineFunction != 0)
        --n;
    return std::max(n, 0);
}

int ChainLength(JobInfo* first, JobInfo* last)
{
    int n = 1;
    for (JobInfo* j = first; j != last; j = static_cast<JobInfo*>(GetLockFreeLink(j)))
        ++n;
    return n;
}
}

void CreateJobFreeLists()
{
    if (s_GroupNodeFreeList == 0)
        s_GroupNodeFreeList = new LockFreeStack();
    if (s_JobFreeList == 0)
        s_JobFreeList = new LockFreeStack();
}

void DestroyJobFreeLists()
{
    if (s_GroupNodeFreeList == 0)
        return;
    FreeAllFreeRecords();
    delete s_GroupNodeFreeList;
    delete s_JobFreeList;
    s_GroupNodeFreeList = 0;
    s_JobFreeList = 0;
}

JobQueue::JobQueue(const char* name, const char* threadName, int workerCount, uint32_t tempAllocatorSize)
    : m_QueuedGroups(0)
    , m_WorkerCount(workerCount)
    , m_Threads(0)
    , m_WakeSemaphore(workerCount)
    , m_PendingJobs(0)
    , m_AwakeWorkers(0)
    , m_QuitMode(kRunning)
    , m_Name(name)
    , m_ThreadName(threadName)
{
    CreateJobFreeLists();
    s_LiveQueues.fetch_add(1);

    AtomicNode* dummy = new (LabelledAlloc(sizeof(AtomicNode), kRecordAlignment, kMemThread, __FILE__, __LINE__)) AtomicNode();
    m_QueuedGroups = new LockFreeQueue(dummy);

    // The sentinel has no jobs and never starts; a fence at its own even tag is done.
    JobGroup* sentinel = CreateGroup(0, JobFence());
    m_DefaultDependency.group = sentinel;
    m_DefaultDependency.tag = sentinel->jobs.ReadTag();

    // The threads start last, since WorkerLoop uses the members set up above as soon as it runs.
    m_Threads = new Thread[workerCount];
    for (int i = 0; i < workerCount; ++i)
    {
        m_Threads[i].SetName(threadName);
        m_Threads[i].SetTempAllocatorSize(tempAllocatorSize);
        m_Threads[i].Run(WorkerLoop, this, 0, -1);
    }
}

JobQueue::~JobQueue()
{
    Shutdown(kStopNow);
}

// Call it before the group is submitted. The combine counts as one more unit, so three jobs give a
// count of 4, and the job that leaves 1 behind runs the combine in Execute.
void JobQueue::SetCombine(JobGroup* group, JobFunc* combine, void* data)
{
    if (combine == 0)
        return;
    group->combineFunction = combine;
    group->combineData = data;
    group->count.fetch_add(1);
}

JobGroup* JobQueue::CreateGroup(int jobCount, const JobFence& dependency)
{
    AtomicNode* node = AllocateGroupNode();
    JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
    group->node = node;
    SetLockFreeLink(node, 0);
    group->combineFunction = 0;
    group->combineData = 0;
    // The tag of a recycled record is carried over, not reset: starting again at an old value
    // would make old fences look unfinished.
    uint32_t tag = group->jobs.ReadTag();
    if (jobCount == 0)
    {
        group->count.store(0);
        group->lastJob = 0;
        group->jobs.Set(0, tag);
    }
    else
    {
        JobInfo* first = 0;
        JobInfo* last = 0;
        for (int i = 0; i < jobCount; ++i)
        {
            JobInfo* job = AllocateJob();
            job->group = group;
            job->index = 0;
            SetLockFreeLink(job, 0);
            if (last != 0)
                SetLockFreeLink(last, job);
            else
                first = job;
            last = job;
        }
        group->count.store(static_cast<uint32_t>(jobCount));
        group->lastJob = last;
        group->jobs.Set(first, tag);
    }
    group->dependencyGroup = dependency.group;
    group->dependencyTag = dependency.tag;
    group->mode = kJobModeQueued;
    return group;
}

JobFence JobQueue::SubmitGroup(JobGroup* group, uint32_t mode)
{
    TaggedListWord::Value v = group->jobs.Read();
    JobInfo* head = static_cast<JobInfo*>(v.head);
    if (head == 0)
    {
        FreeGroupNode(group->node);
        return JobFence();
    }

    // The fence and the job count are taken before the group becomes visible to other threads,
    // which may finish it and reuse the record before this call returns.
    JobFence fence;
    fence.group = group;
    fence.tag = v.tag + 2;
    int n = JobCountOf(group);
    m_PendingJobs.fetch_add(n);
    group->mode = mode;

    if (mode == kJobModeImmediate)
    {
        JobInfo* last = group->lastJob;
        JobGroup* dependency = group->dependencyGroup;
        uint32_t dependencyTag = group->dependencyTag;
        // This thread is the starter, so the tag turns odd directly and no Take is needed. It must
        // be odd before the jobs are pushed, because whoever pops one derives the done tag by
        // adding one.
        group->jobs.Set(0, v.tag + 1);
        if (IsRealDependency(dependency))
            AttachToDependency(head, last, dependency, dependencyTag);
        else
            m_ReadyStack.PushChain(head, last);
    }
    else
    {
        // The node stays in the queue even if a waiting thread starts the group first, so the
        // queue holds its own reference until the node is dequeued.
        group->count.fetch_or(kGroupSubmissionReference);
        m_QueuedGroups->Enqueue(group->node);
    }
    m_WakeSemaphore.Signal(std::min(m_WorkerCount, n));
    return fence;
}

void JobQueue::SubmitBatch(AtomicNode* first, AtomicNode* last, int jobCount)
{
    m_PendingJobs.fetch_add(jobCount);
    m_QueuedGroups->EnqueueChain(first, last);
    m_WakeSemaphore.Signal(std::min(m_WorkerCount, jobCount));
}

void JobQueue::PushReady(JobInfo* first, JobInfo* last, int count)
{
    m_ReadyStack.PushChain(first, last);
    m_WakeSemaphore.Signal(std::min(m_WorkerCount, count));
}

// Runs one job of a started group and returns true if that job finished the group. doneTag is the
// even tag that ends this run; decrement is 1, or also takes off the queue's submission reference
// when the caller holds the dequeued node.
bool JobQueue::Execute(JobInfo* job, uint32_t doneTag, uint32_t decrement)
{
    m_PendingJobs.fetch_sub(1);
    JobGroup* group = job->group;
    // Read while this job still holds the group alive; once the count drops another
    // thread may finish the group and reuse the record.
    JobFunc* combine = group->combineFunction;
    void* combineData = group->combineData;
    if (IsRealDependency(group->dependencyGroup))
        WaitForDependency(group->dependencyGroup, group->dependencyTag);

    if (job->index & kJobIndexIsRange)
        job->function.range(job->userData, job->index & kJobIndexMask);
    else
        job->function.single(job->userData);

    uint32_t c = group->count.fetch_sub(decrement) - decrement;
    // Only the combine's own unit is left, so this was the last job. That unit keeps the group
    // unfinished for waiters until the combine has run.
    if (combine != 0 && (c & kGroupCountMask) == 1)
    {
        combine(combineData);
        c = group->count.fetch_sub(1) - 1;
    }
    else if ((c & kGroupCountMask) != 0)
    {
        FreeJob(job);
        return false;
    }

    // Finished: publish the done tag and release what was attached while running.
    JobInfo* attached = static_cast<JobInfo*>(group->jobs.Swap(doneTag));
    JobInfo* readyFirst = 0;
    JobInfo* readyLast = 0;
    int readyCount = 0;
    while (attached != 0)
    {
        JobInfo* next = static_cast<JobInfo*>(GetLockFreeLink(attached));
        // A waiter record has no group and must not reach Execute, so it is signalled here and
        // freed.
        if (attached->function.single == SignalWaiter)
        {
            SignalWaiter(attached->userData);
            FreeJob(attached);
        }
        else
        {
            SetLockFreeLink(attached, readyFirst);
            readyFirst = attached;
            if (readyLast == 0)
                readyLast = attached;
            ++readyCount;
        }
        attached = next;
    }
    if (readyFirst != 0)
        PushReady(readyFirst, readyLast, readyCount);

    // With no reference left the node field is ours to read: a queue consumer sets it
    // before it drops its reference.
    if (c == 0)
        FreeGroupNode(group->node);
    FreeJob(job);
    return true;
}

// Takes an unstarted group, which only one thread can do. Returns 1 if its single job ran here and
// finished it, -1 if it was started but other jobs may still be pending, and 0 if it could not be
// taken or its jobs were attached to the dependency.
int JobQueue::StartGroup(JobGroup* group, uint32_t tag, JobInfo* head, uint32_t decrement, bool runInline)
{
    if (head != 0 && group->jobs.Take(head, tag))
    {
        JobInfo* last = group->lastJob;
        if (!IsRealDependency(group->dependencyGroup))
        {
            int n = JobCountOf(group);
            if (!runInline)
            {
                PushReady(head, last, n);
                return -1;
            }
            // Compared before Execute, which frees the head record. The rest of the chain is
            // pushed first so that workers can share it.
            bool single = head == last;
            if (!single)
                PushReady(static_cast<JobInfo*>(GetLockFreeLink(head)), last, n - 1);
            Execute(head, tag + 2, decrement);
            return single ? 1 : -1;
        }
        AttachToDependency(head, last, group->dependencyGroup, group->dependencyTag);
    }
    // No job ran here to carry the queue's reference away in its decrement, so it is dropped
    // separately.
    if (static_cast<int32_t>(decrement) < 0)
        DropSubmissionReference(group);
    return 0;
}

void JobQueue::DropSubmissionReference(JobGroup* group)
{
    // The reference is the top bit, so adding it again wraps it away and leaves the job count as
    // it was. A nonzero rest means jobs are still outstanding, and the last of them frees the
    // record.
    uint32_t c = group->count.fetch_add(kGroupSubmissionReference) + kGroupSubmissionReference;
    if (c != 0)
        return;
    // The thread that finished the group may not have published its done tag yet.
    while (group->jobs.ReadTag() & 1)
        YieldProcessor();
    FreeGroupNode(group->node);
}

void JobQueue::StartQueuedGroup(AtomicNode* node)
{
    JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
    group->node = node;
    TaggedListWord::Value v = group->jobs.Read();
    if (v.head != 0 && (v.tag & 1) == 0)
        StartGroup(group, v.tag, static_cast<JobInfo*>(v.head), kDropSubmissionReference, true);
    else
        DropSubmissionReference(group);
}

// Places a taken chain so that it runs after the dependency, starting unstarted dependencies on
// the way. If C depends on B and B on A, with none started, C's jobs hang on B, B's jobs hang on
// A, and A's jobs become ready; Execute then releases B's jobs when A finishes, and C's when B
// does.
void JobQueue::AttachToDependency(JobInfo* first, JobInfo* last, JobGroup* dependency, uint32_t dependencyTag)
{
    for (;;)
    {
        if (!IsRealDependency(dependency))
        {
            PushReady(first, last, ChainLength(first, last));
            return;
        }
        TaggedListWord::Value v = dependency->jobs.Read();
        if (v.tag == dependencyTag - 2)
        {
            // After Take this thread holds the dependency's jobs, so the group cannot finish and
            // its fields can be read below.
            if (v.head != 0 && dependency->jobs.Take(v.head, v.tag))
            {
                // The dependency had not started: hang our chain on it and start it, walking
                // up its own unstarted dependencies.
                if (!dependency->jobs.Add(first, reinterpret_cast<void**>(&last->next), v.tag + 1))
                    PushReady(first, last, ChainLength(first, last));
                first = static_cast<JobInfo*>(v.head);
                last = dependency->lastJob;
                JobGroup* next = dependency->dependencyGroup;
                dependencyTag = dependency->dependencyTag;
                dependency = next;
                continue;
            }
            // The group was not taken here, so the add expects the running tag set by its starter;
            // if the group has finished since, the add fails and the chain is ready.
            if (!dependency->jobs.Add(first, reinterpret_cast<void**>(&last->next), v.tag + 1))
                PushReady(first, last, ChainLength(first, last));
            return;
        }
        if (v.tag == dependencyTag - 1)
        {
            if (!dependency->jobs.Add(first, reinterpret_cast<void**>(&last->next), v.tag))
                PushReady(first, last, ChainLength(first, last));
            return;
        }
        PushReady(first, last, ChainLength(first, last));
        return;
    }
}

void JobQueue::WaitForDependency(JobGroup* dependency, uint32_t dependencyTag)
{
    TaggedListWord::Value v = dependency->jobs.Read();
    if (v.tag == dependencyTag - 2)
    {
        if (StartGroup(dependency, v.tag, static_cast<JobInfo*>(v.head), 1, true) > 0)
            return;
    }
    while (dependency->jobs.ReadTag() == dependencyTag - 1)
    {
        if (JobInfo* job = static_cast<JobInfo*>(m_ReadyStack.Pop()))
        {
            JobGroup* group = job->group;
            if (Execute(job, group->jobs.ReadTag() + 1, 1) && group == dependency)
                return;
        }
        else
        {
            YieldProcessor();
        }
    }
}

// Returns true only if a record was attached that will signal the semaphore when the group
// finishes. On false the caller must not sleep but test the tag again.
bool JobQueue::AddWaiter(JobGroup* group, uint32_t fenceTag, void* semaphore)
{
    TaggedListWord::Value v = group->jobs.Read();
    if (v.tag == fenceTag - 2)
    {
        StartGroup(group, v.tag, static_cast<JobInfo*>(v.head), 1, false);
        v = group->jobs.Read();
    }
    if (v.tag != fenceTag - 1)
        return false;
    JobInfo* waiter = AllocateJob();
    waiter->function.single = SignalWaiter;
    waiter->userData = semaphore;
    waiter->index = 0;
    waiter->group = 0;
    // The add expects the running tag: if the group has just finished, its attached list has
    // already been taken and no signal would come.
    if (group->jobs.Add(waiter, reinterpret_cast<void**>(&waiter->next), fenceTag - 1))
        return true;
    FreeJob(waiter);
    return false;
}

void JobQueue::WaitForFence(const JobFence& fence)
{
    JobGroup* group = fence.group;
    if (group == 0 || group == m_DefaultDependency.group)
        return;
    TaggedListWord::Value v = group->jobs.Read();
    if (v.tag == fence.tag - 2)
    {
        if (StartGroup(group, v.tag, static_cast<JobInfo*>(v.head), 1, true) > 0)
            return;
    }
    const bool mainThread = Thread::CurrentThreadIsMainThread();
    while (group->jobs.ReadTag() == fence.tag - 1)
    {
        if (JobInfo* job = static_cast<JobInfo*>(m_ReadyStack.Pop()))
        {
            JobGroup* jobGroup = job->group;
            if (Execute(job, jobGroup->jobs.ReadTag() + 1, 1) && jobGroup == group)
                return;
        }
        else if (mainThread)
        {
            // Only the main thread sleeps here, once no ready job is left to help with. After
            // waking, or when AddWaiter fails, the loop tests the tag again.
            PlatformSemaphore* semaphore = GetThreadWaitSemaphore();
            if (AddWaiter(group, fence.tag, semaphore))
                semaphore->WaitForSignal();
        }
        else
        {
            YieldProcessor();
        }
    }
}

bool JobQueue::ExecuteOneJob()
{
    if (JobInfo* job = static_cast<JobInfo*>(m_ReadyStack.Pop()))
    {
        Execute(job, job->group->jobs.ReadTag() + 1, 1);
        return true;
    }
    if (AtomicNode* node = m_QueuedGroups->Dequeue())
    {
        StartQueuedGroup(node);
        return true;
    }
    return false;
}

void* JobQueue::WorkerLoop(void* data)
{
    JobQueue& queue = *static_cast<JobQueue*>(data);
    queue.m_AwakeWorkers.fetch_add(1);
    int idle = 0;
    while (queue.m_QuitMode.load() != kStopNow)
    {
        if (JobInfo* job = static_cast<JobInfo*>(queue.m_ReadyStack.Pop()))
        {
            queue.Execute(job, job->group->jobs.ReadTag() + 1, 1);
            idle = 0;
        }
        else if (AtomicNode* node = queue.m_QueuedGroups->Dequeue())
        {
            queue.StartQueuedGroup(node);
            idle = 0;
        }
        else if (queue.m_QuitMode.load() == kStopWhenIdle)
        {
            // Reached only when both the stack and the queue were found empty, so kStopWhenIdle
            // lets queued work start first.
            break;
        }
        else if (idle == 10 || queue.m_PendingJobs.load() < queue.m_AwakeWorkers.load())
        {
            // A worker sleeps after ten empty rounds, or sooner when fewer jobs are pending than
            // workers are awake: with 2 pending and 3 awake, this one is not needed.
            queue.m_AwakeWorkers.fetch_sub(1);
            queue.m_WakeSemaphore.Wait();
            queue.m_AwakeWorkers.fetch_add(1);
            idle = 0;
        }
        else
        {
            Thread::Sleep(0);
            ++idle;
        }
    }
    queue.m_AwakeWorkers.fetch_sub(1);
    return 0;
}

void JobQueue::Shutdown(QuitMode mode)
{
    int32_t expected = kRunning;
    // The first caller does the work; the destructor's later kStopNow returns here if the queue
    // was already shut down.
    if (!m_QuitMode.compare_exchange_strong(expected, mode))
        return;
    // One wake-up per worker, which is also the semaphore's cap, so that sleeping workers return
    // and see the quit mode.
    m_WakeSemaphore.Signal(m_WorkerCount);
    for (int i = 0; i < m_WorkerCount; ++i)
        m_Threads[i].WaitForExit(true);
    delete[] m_Threads;
    m_Threads = 0;

    // Groups another thread started still wait here for their submission reference to be
    // dropped. Groups whose jobs never ran stay allocated: fences may still point at them.
    while (AtomicNode* node = m_QueuedGroups->Dequeue())
    {
        JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
        group->node = node;
        if (group->jobs.ReadHead() == 0)
            DropSubmissionReference(group);
    }

    // The sentinel was never submitted, so no job returns its node. It goes back before the free
    // records are released, so that it can be freed with them.
    FreeGroupNode(m_DefaultDependency.group->node);
    m_DefaultDependency = JobFence();

    // Another queue may still take records from the shared free lists.
    if (s_LiveQueues.fetch_sub(1) == 1)
        FreeAllFreeRecords();

    AtomicNode* dummy = m_QueuedGroups->ReleaseDummy();
    LabelledFree(dummy, kMemThread);
    delete m_QueuedGroups;
    m_QueuedGroups = 0;
}
