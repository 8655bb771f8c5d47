/*
 * Gathers the fences of several range schedules in one temporary block that travels inside a
 * JobFence. Create puts the list into the holder, ScheduleJobRange appends to it, and Combine
 * swaps it for the fence of a job that waits for the collected fences and frees the block. A
 * holder without a list is treated as a plain fence.
 */
#include "Runtime/Jobs/FenceList.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/Jobs.h"

#include <cstddef>
#include <new>

namespace
{
// Marks a holder that carries a list rather than a group.
const uint32_t kListHolderTag = 0xFFFFFFFFu;

void CompleteAndFree(void* data)
{
    FenceList* list = static_cast<FenceList*>(data);
    for (uint32_t i = 0; i < list->count; ++i)
        CompleteFence(list->fences[i]);
    MemFree(list, kMemTempJobAlloc);
}
}

FenceList* FenceList::FromHolder(const JobFence& holder)
{
    if (holder.tag != kListHolderTag)
        return 0;
    return reinterpret_cast<FenceList*>(holder.group);
}

void FenceList::Create(JobFence& holder, int capacity)
{
    // A list still being filled is combined first, so none of its work is dropped.
    Combine(holder);
    CompleteFence(holder);
    if (capacity <= 0)
        return;
    // The struct already contains one fence, so the size is counted from the offset of the array:
    // capacity 4 needs the header plus four fences.
    size_t size = offsetof(FenceList, fences) + sizeof(JobFence) * static_cast<size_t>(capacity);
    FenceList* list = static_cast<FenceList*>(MemAlloc(size, alignof(FenceList), kMemTempJobAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    list->capacity = static_cast<uint32_t>(capacity);
    list->count = 0;
    list->combined = 0;
    for (int i = 0; i < capacity; ++i)
        new (&list->fences[i]) JobFence();
    holder.group = reinterpret_cast<JobGroup*>(list);
    holder.tag = kListHolderTag;
}

void FenceList::ScheduleJobRange(JobFence& holder, JobForEachFunc* function, void* userData, int count, const JobFence& dependency, JobFunc* combine, int flags)
{
    FenceList* list = FromHolder(holder);
    if (list == 0)
    {
        ::ScheduleJobRangeAfter(holder, function, userData, count, dependency, combine, flags);
        return;
    }
    if (list->count == list->capacity)
    {
        // No room for the fence: run the work to completion rather than lose it.
        JobFence fence;
        ::ScheduleJobRangeAfter(fence, function, userData, count, dependency, combine, flags);
        CompleteFence(fence);
        return;
    }
    ::ScheduleJobRangeAfter(list->fences[list->count], function, userData, count, dependency, combine, flags);
    list->count++;
}

void FenceList::Combine(JobFence& holder, int flags)
{
    FenceList* list = FromHolder(holder);
    if (list == 0)
        return;
    // The holder still carries the list pointer in place of a group, so it is reset before it is
    // used as a fence again.
    holder = JobFence();
    list->combined = 1;
    // Depending on the first fence keeps the job from starting while that range still runs; the
    // others are completed inside the job, which owns the list from then on.
    JobFence first = list->count > 0 ? list->fences[0] : JobFence();
    ScheduleJobAfter(holder, CompleteAndFree, list, first, flags);
}
