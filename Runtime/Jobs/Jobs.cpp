#include "Runtime/Jobs/Jobs.h"

#include "Runtime/Jobs/BackgroundJobQueue.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Threads/YieldProcessor.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"

#include <algorithm>
#include <sched.h>

namespace
{
JobQueue* s_JobQueue = 0;
BackgroundJobQueue* s_BackgroundJobQueue = 0;

JobFence ScheduleGroup(JobGroup* group, int flags)
{
    return s_JobQueue->SubmitGroup(group, static_cast<uint32_t>(flags & ~kJobFlagNoDefaultDependency));
}

// The processors this process may run on: workers beyond them only take turns on the same
// processors, and a worker put aside while it holds a job keeps every waiter waiting.
int UsableProcessorCount()
{
    const int processors = GetProcessorCount();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
        return processors;
    const int count = CPU_COUNT(&allowed);
    return count > 0 ? std::min(processors, count) : processors;
}

// Without a queue the work runs on the calling thread, once its dependency is done.
void RunRangeInline(JobForEachFunc* function, void* userData, int count, JobFunc* combine)
{
    for (int i = 0; i < count; ++i)
        function(userData, static_cast<unsigned>(i));
    if (combine != 0 && count > 0)
        combine(userData);
}
}

int ComputeJobWorkerCount(int requested, int processorCount)
{
    int count = requested == -1 ? processorCount - 1 : requested;
    count = std::max(count, 0);
    count = std::min(count, static_cast<int>(kMaxJobWorkerCount));
    return std::max(count, 1);
}

JobQueue* CreateJobQueue(const char* name, const char* threadName, int workerCount)
{
    CreateJobFreeLists();
    s_JobQueue = new JobQueue(name, threadName, ComputeJobWorkerCount(workerCount, UsableProcessorCount()), kJobQueueTempAllocatorSize);
    return s_JobQueue;
}

void InitializeJobSystems()
{
    CreateJobQueue("Zizav Job System", "Worker Thread", -1);
    s_BackgroundJobQueue = new BackgroundJobQueue();
}

void StopJobWorkers()
{
    if (s_JobQueue != 0)
        s_JobQueue->Shutdown(JobQueue::kStopNow);
    if (s_BackgroundJobQueue != 0)
        s_BackgroundJobQueue->GetQueue().Shutdown(JobQueue::kStopWhenIdle);
}

void CleanupJobSystems()
{
    delete s_BackgroundJobQueue;
    s_BackgroundJobQueue = 0;
    delete s_JobQueue;
    s_JobQueue = 0;
    DestroyJobFreeLists();
}

JobQueue* GetJobQueue()
{
    return s_JobQueue;
}

int GetJobQueueWorkerCount()
{
    return s_JobQueue != 0 ? s_JobQueue->GetWorkerCount() : 0;
}

BackgroundJobQueue* GetBackgroundJobQueue()
{
    return s_BackgroundJobQueue;
}

void ScheduleJob(JobFence& fence, JobFunc* function, void* userData, int flags)
{
    ScheduleJobAfter(fence, function, userData, JobFence(), flags);
}

void ScheduleJobAfter(JobFence& fence, JobFunc* function, void* userData, const JobFence& dependency, int flags)
{
    CompleteFence(fence);
    if (s_JobQueue == 0)
    {
        SyncFence(dependency);
        function(userData);
        return;
    }
    JobGroup* group = s_JobQueue->CreateGroup(1, dependency);
    JobInfo* job = s_JobQueue->FirstJob(group);
    job->function.single = function;
    job->userData = userData;
    job->index = 0;
    fence = ScheduleGroup(group, flags);
}

void ScheduleJobRange(JobFence& fence, JobForEachFunc* function, void* userData, int count, JobFunc* combine, int flags)
{
    ScheduleJobRangeAfter(fence, function, userData, count, JobFence(), combine, flags);
}

void ScheduleJobRangeAfter(JobFence& fence, JobForEachFunc* function, void* userData, int count, const JobFence& dependency, JobFunc* combine, int flags)
{
    CompleteFence(fence);
    if (count <= 0)
        return;
    if (s_JobQueue == 0)
    {
        SyncFence(dependency);
        RunRangeInline(function, userData, count, combine);
        return;
    }
    JobGroup* group = s_JobQueue->CreateGroup(count, dependency);
    unsigned index = 0;
    for (JobInfo* job = s_JobQueue->FirstJob(group); index < static_cast<unsigned>(count); job = job->next, ++index)
    {
        job->function.range = function;
        job->userData = userData;
        job->index = index | kJobIndexIsRange;
    }
    JobQueue::SetCombine(group, combine, userData);
    fence = ScheduleGroup(group, flags);
}

void ScheduleMultipleJobs(JobFence& fence, const JobFuncPair* jobs, int count, int flags)
{
    ScheduleMultipleJobsAfter(fence, jobs, count, JobFence(), flags);
}

void ScheduleMultipleJobsAfter(JobFence& fence, const JobFuncPair* jobs, int count, const JobFence& dependency, int flags)
{
    if (count <= 0)
        return;
    CompleteFence(fence);
    if (s_JobQueue == 0)
    {
        SyncFence(dependency);
        for (int i = 0; i < count; ++i)
            jobs[i].function(jobs[i].userData);
        return;
    }
    JobGroup* group = s_JobQueue->CreateGroup(count, dependency);
    int i = 0;
    for (JobInfo* job = s_JobQueue->FirstJob(group); i < count; job = job->next, ++i)
    {
        job->function.single = jobs[i].function;
        job->userData = jobs[i].userData;
        job->index = 0;
    }
    fence = ScheduleGroup(group, flags);
}

bool IsFenceDone(const JobFence& fence)
{
    if (fence.group == 0)
        return true;
    uint32_t tag = fence.group->jobs.ReadTag();
    return tag != fence.tag - 1 && tag != fence.tag - 2;
}

void SyncFence(const JobFence& fence)
{
    if (IsFenceDone(fence))
        return;
    if (s_JobQueue != 0)
    {
        s_JobQueue->WaitForFence(fence);
        return;
    }
    // Only a background queue is left to finish it.
    while (!IsFenceDone(fence))
        YieldProcessor();
}

void CompleteFence(JobFence& fence)
{
    SyncFence(fence);
    fence = JobFence();
}

int RunOneQueuedJob()
{
    return s_JobQueue != 0 && s_JobQueue->ExecuteOneJob() ? 1 : 0;
}
