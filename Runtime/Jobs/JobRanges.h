#pragma once

#include "Runtime/Jobs/JobTypes.h"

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
// segment is a JobRange whose start and count are used (JobBatches.h groups them in batches).

// start + count of the last non-empty segment; 0 when all are empty.
uint32_t GetSegmentsEnd(const JobRange* segments, int n);

// Removes the last item of the last non-empty segment above index bound; returns its
// index, -1 when there is none.
int PopFromLastSegment(JobRange* segments, int n, int bound);
