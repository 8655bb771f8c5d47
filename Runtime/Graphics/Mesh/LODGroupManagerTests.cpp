/*
 * Checks LOD selection, cross-fading, per-camera caching and the renderer fade against worked
 * distances. The fixture swaps the manager's clock for a variable the tests move by hand, so
 * caching and expiry need no real waiting. Cameras are orthographic, which turns the relative
 * distance into a plain number, and the groups are built from a list of relative heights. The
 * fixture keeps the masks and fades between calls, so a run of calls plays an animated fade step
 * by step.
 */
#include "Runtime/Graphics/Mesh/LODGroupManager.h"
#include "Runtime/Misc/LogCaptureTesting.h"

#include <gtest/gtest.h>

namespace
{
// Current time in seconds as the manager sees it; tests add to it to let time pass.
double s_Now = 0.0;
double TestClock()
{
    return s_Now;
}

// An orthographic camera whose relative distance is exactly d.
LODCullingParameters AtDistance(float d)
{
    LODCullingParameters culling;
    culling.orthographic = true;
    // The manager doubles the orthographic size, so half of d comes out as d while the LOD bias is
    // 1.
    culling.orthographicSize = d * 0.5f;
    return culling;
}

// Makes one LOD per height, each with a single renderer, numbered 100, 101 and so on.
LODGroup Group(std::initializer_list<float> heights, int fadeMode = LODGroup::kFadeNone, bool animate = false)
{
    LODGroup group;
    group.size = 10.0f;
    group.fadeMode = fadeMode;
    group.animateCrossFading = animate;
    int32_t renderer = 100;
    for (float h : heights)
    {
        LODGroup::LOD lod;
        lod.screenRelativeHeight = h;
        lod.renderers.push_back(renderer++);
        group.lods.push_back(lod);
    }
    return group;
}
}

class LODGroupManagerTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // The time is reset for each test, since the variable outlives the fixture.
        s_Now = 10.0;
        manager.SetClock(&TestClock);
    }

    // Runs one computation over all records and returns one group's mask. The arrays are not
    // cleared first, so the order and number of calls matter to animated groups.
    uint8_t MaskAt(int index, float d, float step, float* fade = nullptr)
    {
        masks.resize(manager.GetRecordCount(), 0);
        fades.resize(manager.GetRecordCount(), 0.0f);
        manager.ComputeLODs(AtDistance(d), step, masks.data(), fades.data());
        if (fade != nullptr)
            *fade = fades[index];
        return masks[index];
    }

    LODGroupManager manager;
    std::vector<uint8_t> masks;
    std::vector<float> fades;
};

TEST(LODGroupManager, NewLODsAndCameraRecordsHoldNothing)
{
    EXPECT_TRUE(LODGroup::LOD().renderers.empty());
    const CameraLODData camera;
    EXPECT_TRUE(camera.masks.empty());
    EXPECT_TRUE(camera.fades.empty());
}

TEST_F(LODGroupManagerTests, TheFirstLODFartherThanTheCameraIsChosen)
{
    LODGroup group = Group({0.6f, 0.3f, 0.1f});
    const int index = manager.AddLODGroup(group, Vector3f::zero, 10.0f);
    EXPECT_NEAR(16.667f, manager.GetRecord(index).distances[0], 1e-3f);
    EXPECT_NEAR(100.0f, manager.GetRecord(index).maxDistance, 1e-3f);
    struct Case
    {
        float distance;
        // The switch distances are 16.7, 33.3 and 100, so 150 lies beyond all of them and culls
        // the group.
        uint8_t mask;
    } cases[] = {{5, 1}, {20, 2}, {50, 4}, {150, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.mask, MaskAt(index, c.distance, 0.1f)) << c.distance;
    // The LOD bias scales the distance down.
    manager.SetLODBias(2.0f);
    // A bias of 2 turns 20 into 10, which is below 16.7, so LOD 0 is back.
    EXPECT_EQ(1, MaskAt(index, 20, 0.1f));
}

TEST_F(LODGroupManagerTests, AMaximumLODLevelAtOrBeyondTheCountCullsTheGroup)
{
    LODGroup group = Group({0.6f, 0.3f, 0.1f});
    const int index = manager.AddLODGroup(group, Vector3f::zero, 10.0f);
    manager.SetMaximumLODLevel(1);
    // LOD 0 would fit at distance 5, but the search starts at LOD 1.
    EXPECT_EQ(2, MaskAt(index, 5, 0.1f));
    manager.SetMaximumLODLevel(3);
    // Level 3 equals the LOD count, so nothing is left to choose.
    EXPECT_EQ(0, MaskAt(index, 5, 0.1f));
}

TEST_F(LODGroupManagerTests, AFadeBandHoldsBothLODsWithTheFractionLeft)
{
    LODGroup group = Group({0.6f, 0.3f, 0.1f}, LODGroup::kFadeCrossFade);
    group.lods[0].fadeTransitionWidth = 0.5f;
    const int index = manager.AddLODGroup(group, Vector3f::zero, 10.0f);
    float fade = 0;
    // The band is 4.167 wide and ends at 16.667. At 14.5833 half of it is left, so LODs 0 and 1
    // share the drawing at 0.5.
    EXPECT_EQ(3, MaskAt(index, 14.5833f, 0.1f, &fade));
    EXPECT_NEAR(0.5f, fade, 1e-3f);
    // At 10 the remaining 6.667 is more than the band, so LOD 0 stands alone.
    EXPECT_EQ(1, MaskAt(index, 10.0f, 0.1f, &fade));
    EXPECT_EQ(0.0f, fade);
}

TEST_F(LODGroupManagerTests, AnimatedCrossFadesRunOverTheCrossFadeTime)
{
    LODGroup group = Group({0.6f, 0.3f}, LODGroup::kFadeCrossFade, true);
    const int index = manager.AddLODGroup(group, Vector3f::zero, 10.0f);
    // The stored mask is still 0, so this call selects LOD 0 without a fade and gives the next
    // ones a state to start from.
    EXPECT_EQ(1, MaskAt(index, 10, 0.1f));
    float fade = 0;
    // Into LOD 1: both drawn, fading from 1 by a fifth each step (0.1 s of 0.5 s).
    EXPECT_EQ(3, MaskAt(index, 20, 0.1f, &fade));
    EXPECT_FLOAT_EQ(1.0f, fade);
    EXPECT_EQ(3, MaskAt(index, 20, 0.1f, &fade));
    EXPECT_NEAR(0.8f, fade, 1e-5f);
    // Takes the fade from 0.8 down through 0.6, 0.4 and 0.2 to about 0.
    for (int i = 0; i < 4; ++i)
        MaskAt(index, 20, 0.1f, &fade);
    // If rounding left a trace above 0, this further step ends the fade; otherwise LOD 1 already
    // stands alone.
    EXPECT_EQ(2, MaskAt(index, 20, 0.1f, &fade));
    // Beyond the last LOD the group fades out to its culled bit.
    EXPECT_EQ(2 | 4, MaskAt(index, 40, 0.1f, &fade));
    EXPECT_FLOAT_EQ(1.0f, fade);
    // Without time passing nothing animates.
    EXPECT_EQ(4, MaskAt(index, 40, 0.0f));
}

TEST_F(LODGroupManagerTests, CrossFadingFromTheEighthLODToCulledIsRefusedWithAWarning)
{
    LODGroup group = Group({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f}, LODGroup::kFadeCrossFade, true);
    group.instanceID = 77;
    ScopedLogCapture log;
    const int index = manager.AddLODGroup(group, Vector3f::zero, 10.0f);
    EXPECT_EQ(std::vector<std::string> {"Cross-fading from LOD7 to Culled is disabled."}, log.Messages());
    ASSERT_EQ(1u, log.Logs().size());
    EXPECT_EQ(uint32_t(kLogModeWarning), log.Logs()[0].mode);
    EXPECT_EQ(77, log.Logs()[0].instanceID);
    // The eighth LOD keeps its distance but gets no fade word, while the seventh still animates.
    EXPECT_EQ(kLODFadeNone, manager.GetRecord(index).fadeWords[7]);
    EXPECT_EQ(kLODFadeAnimatedLater, manager.GetRecord(index).fadeWords[6]);
    EXPECT_EQ(kLODFadeAnimatedFirst, manager.GetRecord(index).fadeWords[0]);
}

TEST_F(LODGroupManagerTests, CameraDataIsKeptForAMillisecondAndExpiresAfterTheCrossFadeTime)
{
    LODGroup group = Group({0.6f, 0.3f, 0.1f});
    const int index = manager.AddLODGroup(group, Vector3f::zero, 10.0f);
    EXPECT_EQ(2, manager.GetCameraLODData(5, AtDistance(20), 0.1f).masks[index]);
    // Within 0.001 s the stored results stand.
    s_Now += 0.0005;
    // The camera has moved to 5, where LOD 0 belongs, yet the old mask is returned because only
    // 0.0005 s have passed.
    EXPECT_EQ(2, manager.GetCameraLODData(5, AtDistance(5), 0.1f).masks[index]);
    s_Now += 0.01;
    EXPECT_EQ(1, manager.GetCameraLODData(5, AtDistance(5), 0.1f).masks[index]);
    // A group added later gets a slot in every camera.
    LODGroup other = Group({0.5f});
    const int second = manager.AddLODGroup(other, Vector3f::zero, 10.0f);
    s_Now += 0.01;
    // The second group switches at 10 / 0.5 = 20, so its only LOD is drawn at 5.
    EXPECT_EQ(1, manager.GetCameraLODData(5, AtDistance(5), 0.1f).masks[second]);
    EXPECT_EQ(1, manager.GetCameraCount());
    // Longer than the cross-fade time of 0.5 s since the last computation.
    s_Now += 0.6;
    manager.ExpireCameraLODData();
    EXPECT_EQ(0, manager.GetCameraCount());
}

TEST(LODGroupRenderers, MembershipAndFadesFollowTheGroupsMask)
{
    LODGroup group = Group({0.6f, 0.3f});
    // Renderer 100 is now in both LODs, so its membership mask is 1 | 2 = 3.
    group.lods[1].renderers.push_back(100);
    group.recordIndex = 4;
    int index = 0;
    EXPECT_EQ(3, GetLODGroupMaskForRenderer(group, 100, index));
    EXPECT_EQ(4, index);
    EXPECT_EQ(2, GetLODGroupMaskForRenderer(group, 101, index));
    EXPECT_EQ(0, GetLODGroupMaskForRenderer(group, 5, index));

    struct Case
    {
        uint8_t renderer, group;
        float fade, expected;
    } cases[] = {
        {1, 1, 0.3f, -0.3f},  // one LOD drawn
        {3, 3, 0.3f, 0.0f},   // in both active LODs
        {1, 3, 0.3f, 0.3f},   // the finer LOD
        {2, 3, 0.3f, 0.7f},   // the coarser LOD
        {1, 3, 0.0f, 0.001f}, // kept clear of 0
        {1, 3, 0.5f, 0.499f}, // and of 0.5
        {2, 3, 1.0f, 0.001f}, // and of 1
        {1, 7, 0.3f, 0.0f},   // more than two LODs
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.expected, ComputeRendererLODFade(c.renderer, c.group, c.fade), 1e-6f) << int(c.renderer) << " in " << int(c.group);
}
