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

void SplitWorkIntoBatches(JobBatch& out, JobBatchState& state, int itemCount, dynamic_array<JobRange>& ranges, dynamic_array<int>& owners)
{
    out.firstRange = static_cast<uint32_t>(ranges.size());
    out.rangeCount = 0;
    state.batchCapacity = std::max(state.batchCapacity, 1);
    int offset = 0;
    while (offset < itemCount)
    {
        if (state.itemsInBatch >= state.batchCapacity)
        {
            ++state.currentBatch;
            state.batches[state.currentBatch].firstRange = static_cast<uint32_t>(ranges.size());
            state.batches[state.currentBatch].rangeCount = 0;
            state.itemsInBatch = 0;
        }
        int piece = std::min(state.batchCapacity - state.itemsInBatch, itemCount - offset);
        JobRange range;
        range.start = static_cast<uint32_t>(offset);
        range.count = static_cast<uint32_t>(piece);
        range.total = 0;
        ranges.push_back(range);
        owners.push_back(state.workItem);
        state.batches[state.currentBatch].rangeCount++;
        state.itemsInBatch += piece;
        offset += piece;
        out.rangeCount++;
    }
    state.workItem++;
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
