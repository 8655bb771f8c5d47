/*
 * Cuts work items into ranges that fill one batch after another, carrying a partly filled batch
 * from one call to the next in the state.
 */
#include "Runtime/Jobs/JobBatches.h"

#include <algorithm>

void SplitWorkIntoBatches(JobBatch& out, JobBatchState& state, int itemCount, dynamic_array<JobRange>& ranges, dynamic_array<int>& owners)
{
    out.firstRange = static_cast<uint32_t>(ranges.size());
    out.rangeCount = 0;
    state.batchCapacity = std::max(state.batchCapacity, 1);
    int offset = 0;
    while (offset < itemCount)
    {
        // Testing for a full batch here, not after filling it, avoids a trailing empty batch. With
        // capacity 4, 3 items already in the batch and itemCount 6, the pieces are 1, 4 and 1, at
        // offsets 0, 1 and 5.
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
