/*
 * Tests a hash map from int32_t camera keys to renderer lists, and the free functions that make,
 * clear and remove one list per camera. The first two tests store null lists and look only at
 * buckets, counts and the insertion budget. The last one goes through the free functions and reads
 * a destruction counter to see when a list deletes the renderers it was given.
 */
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/IntermediateRenderer.h"

#include <gtest/gtest.h>

namespace
{
// Counts its destruction.
class CountedIntermediateRenderer : public IntermediateRenderer
{
public:
    explicit CountedIntermediateRenderer(int& destroyed)
        : IntermediateRenderer(11), m_Destroyed(destroyed) {}
    ~CountedIntermediateRenderer() override { ++m_Destroyed; }
    int Draw(GfxDevice&, uint32_t) override { return 0; }

private:
    // Renderers in several lists share this counter, so the int has to outlive them.
    int& m_Destroyed;
};

TEST(CameraIntermediateRendererMap, TheFirstInsertMakesSixtyFourBucketsAndTheFortyThirdDoublesThem)
{
    CameraIntermediateRendererMap map;
    EXPECT_EQ(0u, map.GetBucketCount());
    // Two thirds of 64, rounded down, is 42, so these inserts use up the budget without a rebuild.
    for (int32_t key = 1; key <= 42; ++key)
    {
        EXPECT_TRUE(map.Insert(key * 7, nullptr).second);
        EXPECT_EQ(64u, map.GetBucketCount()) << key;
    }
    EXPECT_EQ(0u, map.GetInsertionBudget());
    EXPECT_TRUE(map.Insert(1000, nullptr).second);
    EXPECT_EQ(128u, map.GetBucketCount());
    // 128 buckets take 85 keys; 43 are in, which leaves 42.
    EXPECT_EQ(42u, map.GetInsertionBudget());
    for (int32_t key = 1; key <= 42; ++key)
        EXPECT_NE(nullptr, map.Find(key * 7)) << key;
    EXPECT_EQ(nullptr, map.Find(8));
    EXPECT_FALSE(map.Insert(7, nullptr).second);
}

TEST(CameraIntermediateRendererMap, AnErasedKeyComesBackIntoItsBucketWithoutSpendingBudget)
{
    CameraIntermediateRendererMap map;
    map.Insert(5, nullptr);
    const uint32_t budget = map.GetInsertionBudget();
    CameraIntermediateRendererMap::Bucket* bucket = map.Find(5);
    EXPECT_TRUE(map.Erase(5));
    EXPECT_FALSE(map.Erase(5));
    EXPECT_EQ(nullptr, map.Find(5));
    const auto again = map.Insert(5, nullptr);
    EXPECT_TRUE(again.second);
    // The same address shows that the erased slot itself was reused.
    EXPECT_EQ(bucket, again.first);
    EXPECT_EQ(budget, map.GetInsertionBudget());
    EXPECT_EQ(1u, map.GetCount());
}

TEST(CameraIntermediateRendererMap, ACamerasListIsMadeOnceClearedAfterRenderingAndRemovedWithTheCamera)
{
    CameraIntermediateRendererMap map;
    int destroyed = 0;
    IntermediateRendererList& list = GetOrCreateCameraIntermediateRenderers(map, 42);
    EXPECT_EQ(&list, &GetOrCreateCameraIntermediateRenderers(map, 42));
    list.Append(new CountedIntermediateRenderer(destroyed));
    list.Append(new CountedIntermediateRenderer(destroyed));
    // Entry 0 stays and entry 1 is deleted, with the bounds array cut to the same length.
    list.ClearFrom(1);
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(1u, list.bounds.size());
    ClearCameraIntermediateRenderers(map, 42);
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(0u, list.size());
    EXPECT_NE(nullptr, map.Find(42));

    // Key 7 was never added, so nothing changes.
    RemoveCameraIntermediateRenderers(map, 7);
    EXPECT_EQ(1u, map.GetCount());
    GetOrCreateCameraIntermediateRenderers(map, 42).Append(new CountedIntermediateRenderer(destroyed));
    GetOrCreateCameraIntermediateRenderers(map, 43).Append(new CountedIntermediateRenderer(destroyed));
    ClearAllCameraIntermediateRenderers(map);
    EXPECT_EQ(4, destroyed);
    EXPECT_EQ(2u, map.GetCount());
    GetOrCreateCameraIntermediateRenderers(map, 43).Append(new CountedIntermediateRenderer(destroyed));
    // Unlike clearing, removal drops the key as well as the renderer still queued under it.
    RemoveCameraIntermediateRenderers(map, 43);
    EXPECT_EQ(5, destroyed);
    EXPECT_EQ(nullptr, map.Find(43));
}
}
