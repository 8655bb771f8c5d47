#pragma once

#include "Runtime/Jobs/JobTypes.h"

class JobQueue;
class BackgroundJobQueue;

struct JobFuncPair
{
    JobFunc* function;
    void* userData;
};

// Start and stop (main thread).
void InitializeJobSystems();
JobQueue* CreateJobQueue(const char* name, const char* threadName, int workerCount);
void StopJobWorkers();
void CleanupJobSystems();

JobQueue* GetJobQueue();
// 0 when there is no job queue.
int GetJobQueueWorkerCount();
BackgroundJobQueue* GetBackgroundJobQueue();

// -1 asks for the processor count minus one; the result lies in 1 .. 128.
int ComputeJobWorkerCount(int requested, int processorCount);

enum
{
    kJobQueueTempAllocatorSize = 262144,
    kMaxJobWorkerCount = 128
};

// Scheduling (any thread). Each call first completes what `fence` still refers to, then
// stores the new fence. Without a job queue the work runs at once on the calling thread.
void ScheduleJob(JobFence& fence, JobFunc* function, void* userData, int flags = 0);
void ScheduleJobAfter(JobFence& fence, JobFunc* function, void* userData, const JobFence& dependency, int flags = 0);
// One job per index 0 .. count - 1, then `combine` (when not null) once with the user data.
void ScheduleJobRange(JobFence& fence, JobForEachFunc* function, void* userData, int count, JobFunc* combine, int flags = 0);
void ScheduleJobRangeAfter(JobFence& fence, JobForEachFunc* function, void* userData, int count, const JobFence& dependency, JobFunc* combine, int flags = 0);
// One group of count jobs; a count of 0 leaves the fence untouched.
void ScheduleMultipleJobs(JobFence& fence, const JobFuncPair* jobs, int count, int flags = 0);
void ScheduleMultipleJobsAfter(JobFence& fence, const JobFuncPair* jobs, int count, const JobFence& dependency, int flags = 0);

// Waits for the fence, running jobs meanwhile, then clears it.
void CompleteFence(JobFence& fence);
// The same wait, leaving the fence as it is.
void SyncFence(const JobFence& fence);
bool IsFenceDone(const JobFence& fence);

// Runs one ready job or starts one queued group of the main queue; 1 when it did either.
int RunOneQueuedJob();
