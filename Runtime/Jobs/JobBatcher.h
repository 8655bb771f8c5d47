#pragma once

#include "Runtime/Jobs/JobTypes.h"

// Collects many small schedules and hands them to the main queue together. Each
// schedule builds its group at once and gives the caller its fence; the groups reach the
// workers at Flush (or when batchSize jobs are pending). A thread that completes one of
// the fences earlier starts that group itself.
class JobBatcher
{
public:
    enum
    {
        kNoBatchLimit = -1,
        kBatchSizeWorkerCount = -2
    };

    // flags with kJobFlagNoDefaultDependency: no queue dependency for groups without
    // their own.
    JobBatcher(int flags, int batchSize);
    ~JobBatcher();
    JobBatcher(const JobBatcher&) = delete;
    JobBatcher& operator=(const JobBatcher&) = delete;

    void ScheduleJob(JobFence& fence, JobFunc* function, void* userData, const JobFence& dependency = JobFence());
    void ScheduleJobRange(JobFence& fence, JobForEachFunc* function, void* userData, int count, JobFunc* combine, const JobFence& dependency = JobFence());
    void Flush();

    int GetPendingCount() const { return m_PendingCount; }
    int GetBatchSize() const { return m_BatchSize; }

private:
    void Add(JobFence& fence, JobGroup* group, int jobCount);

    JobGroup* m_FirstGroup;
    JobGroup* m_LastGroup;
    JobFence m_Dependency;
    int m_BatchSize;
    int m_PendingCount;
};
