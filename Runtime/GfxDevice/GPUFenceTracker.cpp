/*
 * Recycles fence records through a pool and polls the waiting ones by moving them between two
 * stacks. A record is acquired with one reference, gains another when tracked, and returns to the
 * pool when the last one is dropped.
 */
#include "Runtime/GfxDevice/GPUFenceTracker.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
void DeleteFenceChain(void* record)
{
    while (record != nullptr)
    {
        // The link lives inside the record, so it is read before the record is deleted.
        void* next = GetLockFreeLink(record);
        ZIZAV_DELETE(static_cast<GPUFence*>(record), kMemGfxDevice);
        record = next;
    }
}
}

GPUFenceTracker::GPUFenceTracker()
    : m_Current(&m_Waiting[0])
{
    for (int i = 0; i < kInitialPoolSize; ++i)
        m_Pool.Push(ZIZAV_NEW(GPUFence, kMemGfxDevice)());
}

GPUFenceTracker::~GPUFenceTracker()
{
    DeleteFenceChain(m_Waiting[0].PopAll());
    DeleteFenceChain(m_Waiting[1].PopAll());
    DeleteFenceChain(m_Pool.PopAll());
}

GPUFence* GPUFenceTracker::AcquireFence(uint32_t handle)
{
    GPUFence* fence = static_cast<GPUFence*>(m_Pool.Pop());
    if (fence == nullptr)
        fence = ZIZAV_NEW(GPUFence, kMemGfxDevice)();
    fence->handle = handle;
    fence->refCount.store(1);
    fence->passCount.store(1);
    return fence;
}

void GPUFenceTracker::TrackFence(GPUFence& fence)
{
    fence.refCount.fetch_add(1);
    m_Current->Push(&fence);
}

void GPUFenceTracker::Poll(GfxDevice& device)
{
    // Fences not yet passed go to the other stack. Pushed back onto the current one, they would be
    // popped again at once and the loop would not end.
    LockFreeStack* target = m_Current == &m_Waiting[0] ? &m_Waiting[1] : &m_Waiting[0];
    while (GPUFence* fence = static_cast<GPUFence*>(m_Current->Pop()))
    {
        if (device.HasGPUFencePassed(fence->handle))
        {
            fence->passCount.fetch_add(1);
            ReleaseGPUFence(device, *fence);
        }
        else
            target->Push(fence);
    }
    m_Current = target;
}

void GPUFenceTracker::ReleaseGPUFence(GfxDevice& device, GPUFence& fence)
{
    // fetch_sub returns the count before the subtraction, so 1 means that this was the last
    // reference.
    if (fence.refCount.fetch_sub(1) != 1)
        return;
    device.ReleaseGPUFence(fence.handle);
    fence.handle = 0;
    m_Pool.Push(&fence);
}
