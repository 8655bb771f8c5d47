#pragma once

#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

enum
{
    kMaxJobRanges = 16
};

// Cuts count items (at least 1) into at most kMaxJobRanges ranges of at least
// minimumPerJob items each, for the main queue's workers; returns the number of ranges.
int SplitJobRanges(JobRange* ranges, int count, int minimumPerJob);
// The same for a given number of workers (0: no job queue).
int SplitJobRangesForWorkers(JobRange* ranges, int count, int minimumPerJob, int workerCount);

// Output segments: jobs write their results into consecutive segments of one array; a
// segment is a JobRange whose start and count are used.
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

// start + count of the last non-empty segment; 0 when all are empty.
uint32_t GetSegmentsEnd(const JobRange* segments, int n);

// Removes the last item of the last non-empty segment above index bound; returns its
// index, -1 when there is none.
int PopFromLastSegment(JobRange* segments, int n, int bound);
