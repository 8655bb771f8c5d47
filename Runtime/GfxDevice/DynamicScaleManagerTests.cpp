/*
 * Runs the scale manager against a device that records requests instead of carrying them out. The
 * tests build their own managers with that device, so the process-wide instance and the current
 * device stay out of play. Expected counts include the frame record that the constructor sends.
 */
#include "Runtime/GfxDevice/DynamicScaleManager.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// Records the resize and frame-scale requests the manager makes.
class ScaleRecordingDevice : public GfxDevice
{
public:
    // One resize request; the surface is kept as a pointer for identity and is not read.
    struct Resize
    {
        RenderSurfaceBase* surface;
        float width, height;
    };
    std::vector<Resize> resizes;
    std::vector<DynamicScaleFrameRecord> frames;

    void SetRenderSurfaceScale(RenderSurfaceBase* surface, float width, float height) override { resizes.push_back({surface, width, height}); }
    // Copies the record, because the pointer leads into the manager's ring, whose entries are
    // reused.
    void SetDynamicResolutionScale(const DynamicScaleFrameRecord* record) override { frames.push_back(*record); }
};

// A vertical-sync source with a value that differs from the 0 used when no source is set.
int ThreeVSyncs()
{
    return 3;
}

TEST(DynamicScaleManager, StartsAtFullScaleAndHandsTheDeviceTheFirstFrameRecord)
{
    // Must be set before the manager is made, as the constructor already reads it. It is a
    // process-wide pointer, so it is cleared again for the other tests.
    SetDynamicScaleVSyncCountSource(&ThreeVSyncs);
    ScaleRecordingDevice device;
    DynamicScaleManager manager(&device);
    SetDynamicScaleVSyncCountSource(nullptr);
    EXPECT_EQ(1.0f, manager.GetWidthScaleFactor());
    EXPECT_EQ(1.0f, manager.GetHeightScaleFactor());
    ASSERT_EQ(1u, device.frames.size());
    EXPECT_EQ(1.0f, device.frames[0].widthScale);
    EXPECT_EQ(1.0f, device.frames[0].heightScale);
    EXPECT_EQ(3u, device.frames[0].vSyncCount);
    EXPECT_EQ(1, manager.GetNextFrameRecordIndex());
}

TEST(DynamicScaleManager, AtFullScaleSurfacesComeAndGoWithoutResizes)
{
    ScaleRecordingDevice device;
    DynamicScaleManager manager(&device);
    // Only the addresses of these empty surfaces matter to the manager and the recording device.
    RenderSurfaceBase surface {}, other {};
    manager.RegisterScalableSurface(&surface);
    EXPECT_TRUE(manager.IsRegistered(&surface));
    EXPECT_TRUE(manager.UnregisterScalableSurface(&surface, true));
    EXPECT_FALSE(manager.IsRegistered(&surface));
    // Never registered (or gone already).
    EXPECT_FALSE(manager.UnregisterScalableSurface(&other, true));
    EXPECT_FALSE(manager.UnregisterScalableSurface(&surface, false));
    // Even the call with `restore` asks for no resize, since the surfaces are already at full
    // size.
    EXPECT_TRUE(device.resizes.empty());
}

TEST(DynamicScaleManager, NewFactorsResizeTheRegisteredSurfacesAndFullScaleRestoresThem)
{
    ScaleRecordingDevice device;
    DynamicScaleManager manager(&device);
    RenderSurfaceBase surface {}, later {};
    manager.RegisterScalableSurface(&surface);
    manager.SetScaleFactors(0.5f, 0.75f);
    EXPECT_EQ(0.5f, manager.GetWidthScaleFactor());
    EXPECT_EQ(0.75f, manager.GetHeightScaleFactor());
    // The constructor sent record 0, so the new factors are in record 1.
    ASSERT_EQ(2u, device.frames.size());
    EXPECT_EQ(0.5f, device.frames[1].widthScale);
    EXPECT_EQ(0.75f, device.frames[1].heightScale);
    ASSERT_EQ(1u, device.resizes.size());
    EXPECT_EQ(&surface, device.resizes[0].surface);
    EXPECT_EQ(0.75f, device.resizes[0].height);
    // A surface made at a scale below 1 is resized as it comes, and back to full size as it goes.
    manager.RegisterScalableSurface(&later);
    ASSERT_EQ(2u, device.resizes.size());
    EXPECT_EQ(0.5f, device.resizes[1].width);
    EXPECT_TRUE(manager.UnregisterScalableSurface(&later, true));
    ASSERT_EQ(3u, device.resizes.size());
    EXPECT_EQ(1.0f, device.resizes[2].width);
    // Factors outside (0, 1] count as 1.
    const float refused[] = {0.0f, -0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN()};
    // Only the width is refused here while the height stays 0.5, which shows that each factor is
    // judged by itself. Not-a-number is in the list because it fails every ordered comparison.
    for (const float factor : refused)
    {
        manager.SetScaleFactors(factor, 0.5f);
        EXPECT_EQ(1.0f, manager.GetWidthScaleFactor()) << factor;
        EXPECT_EQ(0.5f, manager.GetHeightScaleFactor()) << factor;
    }
    // Six records so far: the ring of five has wrapped.
    EXPECT_EQ(1, manager.GetNextFrameRecordIndex());
}

TEST(DynamicScaleManager, ScaledDimensionsRoundUp)
{
    struct Case
    {
        int size;
        float factor;
        int scaled;
    };
    // 100 x 0.333 is about 33.3 and gives 34; the last case shows that a tiny factor does not take
    // a dimension down to 0.
    const Case cases[] = {{640, 1.0f, 640}, {640, 0.5f, 320}, {641, 0.5f, 321}, {100, 0.333f, 34}, {1, 0.01f, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.scaled, ScaleDynamicDimension(c.size, c.factor)) << c.size << " x " << c.factor;
}
}
