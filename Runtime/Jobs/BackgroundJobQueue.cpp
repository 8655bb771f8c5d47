/*
 * Runs background jobs on a JobQueue of its own and passes functions back to the main thread
 * through a lock-free queue. QueueMainThreadJob puts the function and its data into a recycled
 * node; ExecuteMainThreadJobs takes them out, returns the node to the free stack and calls the
 * function. Nodes are freed only in the destructor, after the workers have stopped.
 */
#include "Runtime/Jobs/BackgroundJobQueue.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Threads/Thread.h"

#include <new>

namespace
{
AtomicNode* AllocateNode()
{
    return new (LabelledAlloc(sizeof(AtomicNode), 16, kMemThread, __FILE__, __LINE__)) AtomicNode();
}
}

BackgroundJobQueue::BackgroundJobQueue()
{
    m_Queue = new (LabelledAlloc(sizeof(JobQueue), alignof(JobQueue), kMemJobScheduler, __FILE__, __LINE__))
        JobQueue("BackgroundJobQueue", "BackgroundWorker", kWorkerCount, kTempAllocatorSize);
    for (int i = 0; i < kWorkerCount; ++i)
        m_Queue->GetThread(i).SetPriority(0);
    m_MainThreadJobs = new (LabelledAlloc(sizeof(LockFreeQueue), alignof(LockFreeQueue), kMemThread, __FILE__, __LINE__))
        LockFreeQueue(AllocateNode());
}

BackgroundJobQueue::~BackgroundJobQueue()
{
    // The workers stop first, since a job still running on one of them may call QueueMainThreadJob
    // and needs the queue and the free stack.
    m_Queue->Shutdown(JobQueue::kStopWhenIdle);
    m_Queue->~JobQueue();
    LabelledFree(m_Queue, kMemJobScheduler);

    while (AtomicNode* node = m_MainThreadJobs->Dequeue())
        m_FreeNodes.Push(node);
    // The queue holds one node even when empty; it is taken out before the queue's destructor runs
    // and freed separately.
    AtomicNode* dummy = m_MainThreadJobs->ReleaseDummy();
    m_MainThreadJobs->~LockFreeQueue();
    LabelledFree(m_MainThreadJobs, kMemThread);
    LabelledFree(dummy, kMemThread);
    for (void* node = m_FreeNodes.PopAll(); node != 0;)
    {
        void* next = GetLockFreeLink(node);
        LabelledFree(node, kMemThread);
        node = next;
    }
}

void BackgroundJobQueue::ScheduleJob(JobFence& fence, JobFunc* function, void* userData, const JobFence& dependency)
{
    JobGroup* group = m_Queue->CreateGroup(1, dependency);
    JobInfo* job = m_Queue->FirstJob(group);
    job->function.single = function;
    job->userData = userData;
    job->index = 0;
    fence = m_Queue->SubmitGroup(group, kJobModeQueued);
}

AtomicNode* BackgroundJobQueue::TakeNode()
{
    if (AtomicNode* node = static_cast<AtomicNode*>(m_FreeNodes.Pop()))
        return node;
    return AllocateNode();
}

void BackgroundJobQueue::QueueMainThreadJob(JobFunc* function, void* userData)
{
    AtomicNode* node = TakeNode();
    // The function and its data travel in the node's payload.
    node->SetData(0, reinterpret_cast<void*>(function));
    node->SetData(1, userData);
    m_MainThreadJobs->Enqueue(node);
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    while (AtomicNode* node = m_MainThreadJobs->Dequeue())
    {
        JobFunc* function = reinterpret_cast<JobFunc*>(node->GetData(0));
        void* userData = node->GetData(1);
        // The payload has been copied out, so the node can be recycled before the call; a function
        // that queues another one can then reuse it.
        m_FreeNodes.Push(node);
        function(userData);
    }
}
