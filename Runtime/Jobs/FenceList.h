#pragma once

#include "Runtime/Jobs/JobTypes.h"

#include <cstdint>

// Several range schedules combined into one fence. While the list is being filled the
// holder fence carries the list in place of a group; it must not be completed or tested
// until Combine has turned it back into a fence.
struct FenceList
{
    uint32_t capacity;
    uint32_t count;
    uint32_t combined;
    JobFence fences[1];

    // Completes the holder's fence, then (capacity > 0) keeps a new empty list in it.
    static void Create(JobFence& holder, int capacity);
    // ScheduleJobRangeAfter into a new fence appended to the list.
    static void ScheduleJobRange(JobFence& holder, JobForEachFunc* function, void* userData, int count, const JobFence& dependency, JobFunc* combine, int flags = 0);
    // Makes the holder the fence of one job that completes every fence of the list in
    // order and frees the list. Without a list it does nothing.
    static void Combine(JobFence& holder, int flags = 0);

    static FenceList* FromHolder(const JobFence& holder);
};
