#pragma once

#include "Runtime/GameCode/AsyncOperation.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>

// One queued load of the preload manager: Perform runs on the preload thread, integration on
// the main thread over one or more frames.
class PreloadManagerOperation : public AsyncOperation
{
public:
    enum State
    {
        kQueued = 0,
        kPerformed = 1,
        kDone = 2,
    };

    explicit PreloadManagerOperation(MemLabelId label);

    bool IsDone() override { return GetState() == kDone; }
    float GetProgress() override { return m_Progress; }
    int GetPriority() override { return m_Priority; }
    void SetPriority(int priority) override { m_Priority = priority; }

    // Called once the operation is done, with its timings in milliseconds.
    virtual void ReportTimings(float performMs, float integrateMainThreadMs, float timeSlicedMs, float totalMs);
    // Preload thread.
    virtual void Perform() = 0;
    // Main thread: true when nothing is left to integrate.
    virtual bool IntegrateTimeSliced(int budgetMs);
    // Main thread, once, as the operation completes.
    virtual void IntegrateMainThread();
    // True makes the next frame complete every pending operation.
    virtual bool MustCompleteNextFrame() { return false; }
    // False keeps the preload thread waiting after Perform until this operation is done.
    virtual bool CanContinueDuringIntegration() { return true; }
    virtual EngineString GetDebugName() { return EngineString(); }

    State GetState() const { return static_cast<State>(m_State.load(std::memory_order_acquire)); }

protected:
    // The bulk loads write the progress through a pointer.
    float m_Progress;

private:
    friend class PreloadManager;

    std::atomic<int> m_State;
    uint64_t m_PerformStartTicks;
    uint64_t m_TimeSlicedTicks;
    uint64_t m_PerformTicks;
    int m_Priority;
};
