#pragma once

#include "Runtime/Jobs/LockFreeStack.h"

#include <atomic>
#include <cstdint>

class GfxDevice;

// A point in the device's command stream that others hold until the device has passed it.
struct GPUFence
{
    void* link = nullptr;
    uint32_t handle = 0;
    std::atomic<int32_t> refCount {0};
    // 1 when made; one more once the device reports the fence passed.
    std::atomic<int32_t> passCount {1};
};

// The device's fences: a pool of records, and the fences still waiting, polled once a frame.
class GPUFenceTracker
{
public:
    static constexpr int kInitialPoolSize = 32;

    GPUFenceTracker();
    ~GPUFenceTracker();
    GPUFenceTracker(const GPUFenceTracker&) = delete;
    GPUFenceTracker& operator=(const GPUFenceTracker&) = delete;

    // A record from the pool (a new one when the pool is empty), with one reference.
    GPUFence* AcquireFence(uint32_t handle);
    // Waits for the device with the tracker's own reference.
    void TrackFence(GPUFence& fence);
    // Fences the device has passed count one more pass and lose the tracker's reference; the
    // others wait for the next poll.
    void Poll(GfxDevice& device);
    // Drops one reference; the last one releases the handle on the device and recycles the record.
    void ReleaseGPUFence(GfxDevice& device, GPUFence& fence);
    bool HasWaitingFences() const { return !m_Current->IsEmpty(); }

private:
    LockFreeStack m_Pool;
    LockFreeStack m_Waiting[2];
    LockFreeStack* m_Current;
};
