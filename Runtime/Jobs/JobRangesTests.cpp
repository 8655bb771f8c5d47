#include "Runtime/Jobs/JobBatches.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/Jobs.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct SplitCase
{
    int count, minimumPerJob, workers;
    std::vector<uint32_t> counts;
};

TEST(JobRanges, SplitJobRangesCutsEvenlyWithinTheLimits)
{
    const SplitCase cases[] = {
        {1000, 256, 2, {250, 250, 250, 250}},
        {1000, 256, 0, {1000}},
        {10, 3, 1, {3, 3, 3, 1}},
        {5, 100, 7, {5}},
        {100000, 1, 100, std::vector<uint32_t>(16, 6250)},
        {17, 1, 7, {2, 2, 2, 2, 2, 2, 2, 2, 1}},
    };
    for (const SplitCase& c : cases)
    {
        JobRange ranges[kMaxJobRanges];
        int n = SplitJobRangesForWorkers(ranges, c.count, c.minimumPerJob, c.workers);
        ASSERT_EQ(c.counts.size(), static_cast<size_t>(n)) << c.count << "/" << c.minimumPerJob;
        uint32_t start = 0;
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ(start, ranges[i].start);
            EXPECT_EQ(c.counts[i], ranges[i].count);
            EXPECT_EQ(static_cast<uint32_t>(n), ranges[i].total);
            start += ranges[i].count;
        }
        EXPECT_EQ(static_cast<uint32_t>(c.count), start);
    }
}

TEST(JobRanges, SplitJobRangesWithoutItemsGivesNoRange)
{
    JobRange ranges[kMaxJobRanges];
    EXPECT_EQ(0, SplitJobRangesForWorkers(ranges, 0, 10, 4));
}

TEST(JobRanges, SplitJobRangesWithoutAQueueGivesOneRange)
{
    ASSERT_EQ(nullptr, GetJobQueue());
    JobRange ranges[kMaxJobRanges];
    ASSERT_EQ(1, SplitJobRanges(ranges, 5000, 10));
    EXPECT_EQ(5000u, ranges[0].count);
}

TEST(JobRanges, SegmentsEndIsTheEndOfTheLastNonEmptySegment)
{
    JobRange segments[] = {{0, 4, 0}, {10, 3, 0}, {20, 0, 0}};
    EXPECT_EQ(13u, GetSegmentsEnd(segments, 3));
    JobRange empty[] = {{0, 0, 0}, {10, 0, 0}};
    EXPECT_EQ(0u, GetSegmentsEnd(empty, 2));
}

TEST(JobRanges, PopFromLastSegmentTakesItemsFromTheEndDownToTheBound)
{
    JobRange segments[] = {{0, 2, 0}, {10, 1, 0}, {20, 0, 0}};
    EXPECT_EQ(10, PopFromLastSegment(segments, 3, 0));
    EXPECT_EQ(0u, segments[1].count);
    // Segment 0 lies at the bound and is not touched.
    EXPECT_EQ(-1, PopFromLastSegment(segments, 3, 0));
    EXPECT_EQ(1, PopFromLastSegment(segments, 3, -1));
    EXPECT_EQ(1u, segments[0].count);
}

TEST(JobRanges, SplitWorkIntoBatchesFillsBatchesToCapacity)
{
    JobBatch batches[4] = {{0, 0}};
    JobBatchState state = {0, 0, 0, batches, 4};
    dynamic_array<JobRange> ranges;
    dynamic_array<int> owners;

    JobBatch out;
    SplitWorkIntoBatches(out, state, 3, ranges, owners);
    EXPECT_EQ(0u, out.firstRange);
    EXPECT_EQ(1u, out.rangeCount);
    SplitWorkIntoBatches(out, state, 6, ranges, owners);
    EXPECT_EQ(1u, out.firstRange);
    EXPECT_EQ(3u, out.rangeCount);

    // Work item 1: one item fills batch 0, four fill batch 1, one starts batch 2.
    const uint32_t expected[][2] = {{0, 3}, {0, 1}, {1, 4}, {5, 1}};
    ASSERT_EQ(4u, ranges.size());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(expected[i][0], ranges[i].start);
        EXPECT_EQ(expected[i][1], ranges[i].count);
        EXPECT_EQ(i == 0 ? 0 : 1, owners[i]);
    }
    EXPECT_EQ(2, state.currentBatch);
    EXPECT_EQ(2u, batches[0].rangeCount);
    EXPECT_EQ(2u, batches[1].firstRange);
    EXPECT_EQ(1u, batches[1].rangeCount);
    EXPECT_EQ(3u, batches[2].firstRange);
    EXPECT_EQ(1, state.itemsInBatch);
    EXPECT_EQ(2, state.workItem);
}

TEST(JobRanges, WorkerCountFollowsTheProcessorCount)
{
    struct
    {
        int requested, processors, expected;
    } cases[] = {
        {-1, 1, 1},
        {-1, 2, 1},
        {-1, 8, 7},
        {-1, 200, 128},
        {-1, 129, 128},
        {0, 8, 1},
        {4, 8, 4},
        {300, 8, 128},
        {-7, 8, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, ComputeJobWorkerCount(c.requested, c.processors)) << c.requested << " " << c.processors;
}
}
