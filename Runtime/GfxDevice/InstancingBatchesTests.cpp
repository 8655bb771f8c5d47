#include "Runtime/GfxDevice/InstancingBatches.h"
#include "Runtime/GfxDevice/InstancingCaps.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
std::vector<InstancingSegment> Split(const std::vector<InstancedNodeKey>& nodes, int maximum)
{
    std::vector<InstancingSegment> segments;
    SplitInstancingSegments(nodes.data(), int(nodes.size()), maximum, segments);
    return segments;
}

void ExpectSegment(const InstancingSegment& segment, int first, int count, int base, bool newDraw)
{
    EXPECT_EQ(first, segment.first);
    EXPECT_EQ(count, segment.count);
    EXPECT_EQ(base, segment.baseInstance);
    EXPECT_EQ(newDraw, segment.newDraw);
}

TEST(InstancingBatchesTests, AHundredNodesOfOneMeshMakeTwoBatchesOfSixtyFourAndThirtySix)
{
    const std::vector<InstancingSegment> segments = Split(std::vector<InstancedNodeKey>(100, {7, 0}), 64);
    ASSERT_EQ(2u, segments.size());
    ExpectSegment(segments[0], 0, 64, 0, true);
    ExpectSegment(segments[1], 64, 36, 0, false);
}

TEST(InstancingBatchesTests, AlternatingSubMeshesShareOneBatchWithADrawEach)
{
    std::vector<InstancedNodeKey> nodes;
    for (int i = 0; i < 5; ++i)
        nodes.push_back({7, i % 2});
    const std::vector<InstancingSegment> segments = Split(nodes, 64);
    ASSERT_EQ(5u, segments.size());
    for (int i = 0; i < 5; ++i)
        ExpectSegment(segments[size_t(i)], i, 1, i, true);
}

TEST(InstancingBatchesTests, AMeshChangeInAFullBatchStartsBothADrawAndABatch)
{
    const std::vector<InstancingSegment> segments = Split({{1, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 0}}, 2);
    ASSERT_EQ(3u, segments.size());
    ExpectSegment(segments[0], 0, 2, 0, true);
    ExpectSegment(segments[1], 2, 2, 0, true);
    ExpectSegment(segments[2], 4, 1, 0, false);
    EXPECT_TRUE(Split({}, 64).empty());
    // A layout without room still draws every node, one per batch.
    EXPECT_EQ(3u, Split({{1, 0}, {1, 0}, {1, 0}}, 0).size());
}

TEST(InstancingBatchesTests, RaisedCountsAndBindingSizes)
{
    const uint32_t flags = kInstancingSupported | kInstancingRuntimeSizedArrays | kInstancingRoundCountTo32;
    EXPECT_EQ(64u, BoundInstanceCount(true, flags, 500, 33));
    EXPECT_EQ(500u, BoundInstanceCount(true, flags, 500, 490));
    EXPECT_EQ(33u, BoundInstanceCount(false, flags, 500, 33));
    EXPECT_EQ(33u, BoundInstanceCount(true, kInstancingSupported | kInstancingRuntimeSizedArrays, 500, 33));
    // Matrices of 64 bytes from offset 0: 33 instances use 2112 bytes; 64 bound ones 4096.
    EXPECT_EQ(2112u, InstancingBufferBytes(33, 64, 0, 64));
    EXPECT_EQ(4096u, InstancingBindingBytes(flags, 33, 64, 64, 0, 64));
    EXPECT_EQ(6144u, InstancingBindingBytes(flags, 33, 64, 64, 16, 64));
    EXPECT_EQ(2112u, InstancingBindingBytes(flags | kInstancingExactBufferSize, 33, 64, 64, 0, 64));
    EXPECT_EQ(0u, InstancingBufferBytes(0, 64, 0, 64));
}

TEST(InstancingBatchesTests, LODFadeIsQuantisedToSixteenSteps)
{
    const float cases[][2] = {{0.5f, 0.5f}, {0.99f, 0.9375f}, {-0.25f, 0.25f}, {0.0f, 0.0f}, {1.0f, 0.9375f},
        {0.06f, 0.0f}, {0.0625f, 0.0625f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {std::numeric_limits<float>::infinity(), 0.9375f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c[1], QuantizeInstanceLODFade(c[0])) << c[0];
}
} // namespace
