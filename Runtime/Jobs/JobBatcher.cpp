/*
 * Builds job groups on the calling thread and chains their nodes, so that many schedules reach the
 * queue in one SubmitBatch. Add links the group, computes its fence and flushes once enough jobs
 * are pending; the destructor flushes the rest. Without a job queue, schedules go directly to the
 * plain scheduling functions.
 */
#include "Runtime/Jobs/JobBatcher.h"

#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/Jobs.h"

#include <algorithm>

JobBatcher::JobBatcher(int flags, int batchSize)
    : m_FirstGroup(0), m_LastGroup(0), m_BatchSize(batchSize), m_PendingCount(0)
{
    if (m_BatchSize == kBatchSizeWorkerCount)
        m_BatchSize = std::max(GetJobQueueWorkerCount(), 1);
    if ((flags & kJobFlagNoDefaultDependency) == 0 && GetJobQueue() != 0)
        m_Dependency = GetJobQueue()->GetDefaultDependency();
}

JobBatcher::~JobBatcher()
{
    Flush();
}

void JobBatcher::ScheduleJob(JobFence& fence, JobFunc* function, void* userData, const JobFence& dependency)
{
    CompleteFence(fence);
    JobQueue* queue = GetJobQueue();
    if (queue == 0)
    {
        ::ScheduleJobAfter(fence, function, userData, dependency);
        return;
    }
    // A dependency given by the caller replaces the batcher's default one; the two are not
    // combined.
    JobGroup* group = queue->CreateGroup(1, dependency.group != 0 ? dependency : m_Dependency);
    JobInfo* job = queue->FirstJob(group);
    job->function.single = function;
    job->userData = userData;
    job->index = 0;
    Add(fence, group, 1);
}

void JobBatcher::ScheduleJobRange(JobFence& fence, JobForEachFunc* function, void* userData, int count, JobFunc* combine, const JobFence& dependency)
{
    CompleteFence(fence);
    JobQueue* queue = GetJobQueue();
    if (queue == 0 || count <= 0)
    {
        ::ScheduleJobRangeAfter(fence, function, userData, count, dependency, combine);
        return;
    }
    JobGroup* group = queue->CreateGroup(count, dependency.group != 0 ? dependency : m_Dependency);
    unsigned index = 0;
    for (JobInfo* job = queue->FirstJob(group); index < static_cast<unsigned>(count); job = job->next, ++index)
    {
        job->function.range = function;
        job->userData = userData;
        job->index = index | kJobIndexIsRange;
    }
    // The combine adds one to the group's count, so it is set before Add exposes the group through
    // the fence.
    JobQueue::SetCombine(group, combine, userData);
    Add(fence, group, count);
}

void JobBatcher::Add(JobFence& fence, JobGroup* group, int jobCount)
{
    // The reference keeps the group's record from being recycled if a thread completes the fence
    // before Flush; the chain still needs its node.
    group->count.fetch_or(kGroupSubmissionReference);
    if (m_LastGroup != 0)
        SetLockFreeLink(m_LastGroup->node, group->node);
    else
        m_FirstGroup = group;
    m_LastGroup = group;
    fence.group = group;
    // An unstarted group at tag 4 is running at 5 and done at 6, so the fence carries 6.
    fence.tag = group->jobs.ReadTag() + 2;
    m_PendingCount += jobCount;
    if (m_BatchSize != kNoBatchLimit && m_PendingCount >= m_BatchSize)
        Flush();
}

void JobBatcher::Flush()
{
    if (m_FirstGroup == 0 || m_PendingCount <= 0)
        return;
    JobQueue* queue = GetJobQueue();
    int sum = 0;
    AtomicNode* first = m_FirstGroup->node;
    AtomicNode* last = m_LastGroup->node;
    for (AtomicNode* node = first;; node = static_cast<AtomicNode*>(GetLockFreeLink(node)))
    {
        JobGroup* group = static_cast<JobGroup*>(node->GetData(0));
        // An early completion may already have run some jobs, so the current count is read: four
        // jobs and a combine give 5, less one for the combine.
        int n = static_cast<int>(group->count.load() & kGroupCountMask);
        if (group->combineFunction != 0)
            --n;
        sum += std::max(n, 0);
        if (node == last)
            break;
    }
    queue->SubmitBatch(first, last, sum);
    m_FirstGroup = 0;
    m_LastGroup = 0;
    m_PendingCount = 0;
}
