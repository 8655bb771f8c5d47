/*
 * Follows fences from acquisition to release on two devices: one whose passed handles the test
 * picks, and the base device, which passes them at the next poll. The pass count shows what a poll
 * did, and the list of released handles shows when the last reference went.
 */
#include "Runtime/GfxDevice/GPUFenceTracker.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// Fences pass once their handle is in the passed set.
class FenceDevice : public GfxDevice
{
public:
    bool HasGPUFencePassed(uint32_t handle) override { return passed.count(handle) != 0; }
    void ReleaseGPUFence(uint32_t handle) override { released.push_back(handle); }
    std::set<uint32_t> passed;
    std::vector<uint32_t> released;
};

TEST(GPUFenceTracker, AFenceWaitsUntilTheDevicePassesItThenItsRecordIsRecycled)
{
    FenceDevice device;
    GPUFenceTracker tracker;
    GPUFence* fence = tracker.AcquireFence(5);
    tracker.TrackFence(*fence);
    tracker.Poll(device);
    // The handle is not in the passed set, so the poll just moved the fence to the other stack,
    // which is now the one HasWaitingFences looks at.
    EXPECT_EQ(1, fence->passCount.load());
    EXPECT_TRUE(tracker.HasWaitingFences());

    device.passed.insert(5);
    tracker.Poll(device);
    EXPECT_EQ(2, fence->passCount.load());
    EXPECT_FALSE(tracker.HasWaitingFences());
    // The holder's reference keeps the handle until it lets go.
    EXPECT_TRUE(device.released.empty());
    // Acquiring made one reference, tracking a second; the poll dropped one, so this call drops
    // the last.
    tracker.ReleaseGPUFence(device, *fence);
    EXPECT_EQ(std::vector<uint32_t> {5}, device.released);
    EXPECT_EQ(0u, fence->handle);
    // The pool hands out the record pushed last, so the same pointer comes back.
    EXPECT_EQ(fence, tracker.AcquireFence(6));
    tracker.ReleaseGPUFence(device, *fence);
}

TEST(GPUFenceTracker, TheBaseDevicePassesEveryWaitingFenceAtTheNextPoll)
{
    GfxDevice device;
    GPUFenceTracker tracker;
    std::vector<GPUFence*> fences;
    // Forty fences exceed the initial pool of 32, so the last eight use newly made records.
    for (uint32_t handle = 1; handle <= 40; ++handle)
    {
        fences.push_back(tracker.AcquireFence(handle));
        tracker.TrackFence(*fences.back());
        // With the caller's reference gone, the poll drops the last one itself.
        tracker.ReleaseGPUFence(device, *fences.back());
    }
    tracker.Poll(device);
    EXPECT_FALSE(tracker.HasWaitingFences());
    for (GPUFence* fence : fences)
    {
        // Recycled records stay allocated, and their pass count is not reset until they are
        // acquired again.
        EXPECT_EQ(2, fence->passCount.load());
        EXPECT_EQ(0u, fence->handle);
    }
}

// The device's end of frame polls its own tracker as well as the frame's render step.
TEST(GPUFenceTracker, TheDevicesEndOfFramePollsItsTracker)
{
    FenceDevice device;
    GPUFenceTracker& tracker = device.GetGPUFenceTracker();
    GPUFence* fence = tracker.AcquireFence(9);
    tracker.TrackFence(*fence);
    device.BeginFrame();
    device.EndFrame();
    EXPECT_EQ(1, fence->passCount.load());
    device.passed.insert(9);
    device.BeginFrame();
    device.EndFrame();
    EXPECT_EQ(2, fence->passCount.load());
    EXPECT_FALSE(tracker.HasWaitingFences());
    tracker.ReleaseGPUFence(device, *fence);
    EXPECT_EQ(std::vector<uint32_t> {9}, device.released);
}
}
