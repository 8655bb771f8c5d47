#pragma once

#include <cstdint>

// Per-frame CPU and GPU timings. This platform collects none: every query reports no data, so
// start-up, shut-down and callers work unchanged.
class FrameTimingManager
{
public:
    virtual ~FrameTimingManager() = default;
    virtual void FrameStarted() {}
    virtual void FrameEnded() {}
    virtual uint32_t GetLatestTimings() const { return 0; }
    virtual uint64_t GetCpuTimerFrequency() const { return 0; }
    virtual uint64_t GetGpuTimerFrequency() const { return 0; }

private:
    uint32_t m_Reserved = 0;
};

// The process's one instance: made at engine start-up, destroyed at shut-down (twice is harmless).
FrameTimingManager* CreateFrameTimingManager();
void DestroyFrameTimingManager();
FrameTimingManager* GetFrameTimingManager();
