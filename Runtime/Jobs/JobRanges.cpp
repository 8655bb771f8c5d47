#include "Runtime/Jobs/JobRanges.h"

#include "Runtime/Jobs/Jobs.h"

#include <algorithm>

namespace
{
int DivideRoundingUp(int a, int b)
{
    return (a + b - 1) / b;
}
}

int SplitJobRanges(JobRange* ranges, int count, int minimumPerJob)
{
    return SplitJobRangesForWorkers(ranges, count, minimumPerJob, GetJobQueueWorkerCount());
}

int SplitJobRangesForWorkers(JobRange* ranges, int count, int minimumPerJob, int workerCount)
{
    if (count < 1)
        return 0;
    minimumPerJob = std::max(minimumPerJob, 1);

    int jobs = 1;
    if (workerCount > 0)
        jobs = std::min(std::min(DivideRoundingUp(count, minimumPerJob), 2 * workerCount + 2), static_cast<int>(kMaxJobRanges));
    int perRange = DivideRoundingUp(count, jobs);
    int rangeCount = DivideRoundingUp(count, perRange);
    for (int i = 0; i < rangeCount; ++i)
    {
        ranges[i].start = static_cast<uint32_t>(i * perRange);
        ranges[i].count = static_cast<uint32_t>(i == rangeCount - 1 ? count - (rangeCount - 1) * perRange : perRange);
        ranges[i].total = static_cast<uint32_t>(rangeCount);
    }
    return rangeCount;
}

uint32_t GetSegmentsEnd(const JobRange* segments, int n)
{
    for (int i = n - 1; i >= 0; --i)
    {
        if (segments[i].count != 0)
            return segments[i].start + segments[i].count;
    }
    return 0;
}

int PopFromLastSegment(JobRange* segments, int n, int bound)
{
    for (int i = n - 1; i > bound; --i)
    {
        if (segments[i].count > 0)
        {
            segments[i].count--;
            return static_cast<int>(segments[i].start + segments[i].count);
        }
    }
    return -1;
}
