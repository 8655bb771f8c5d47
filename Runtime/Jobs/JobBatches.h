#pragma once

#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

// Work items cut into job output segments (JobRanges.h) grouped in batches of at most a
// batch's capacity of items: the segments of one batch go to one job.
struct JobBatch
{
    uint32_t firstRange;
    uint32_t rangeCount;
};

struct JobBatchState
{
    int currentBatch; // index into batches; the caller starts at 0 with batches[0] = {0, 0}
    int itemsInBatch;
    int workItem;
    JobBatch* batches; // room for every batch the work can need
    int batchCapacity; // items per batch
};

// Appends the pieces of one work item of itemCount items to ranges (offsets within the
// item) and the work item's number to owners, starting a new batch whenever the current
// one is full. out receives {first new range, number of new ranges}.
void SplitWorkIntoBatches(JobBatch& out, JobBatchState& state, int itemCount, dynamic_array<JobRange>& ranges, dynamic_array<int>& owners);
