#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <cstdint>

// One view of time: the frame's, the fixed step's, or the active copy every reader reads.
struct FrameTimeRecord
{
    double currentTime;  // scaled seconds of this frame or fixed step
    double previousTime; // currentTime of the previous frame or step
    double unscaledTime; // real seconds that correspond to currentTime
    float deltaTime;
    float unscaledDeltaTime;
    float smoothDeltaTime;
    float smoothingWeight; // 0 after a pause
    float invDeltaTime;    // 1 / deltaTime, or 1 when deltaTime is 1e-5 or less
};

// The engine's clock (global manager slot 7). Update turns the real elapsed time into a
// clamped, scaled frame time once a frame; StepFixedTime then runs the fixed steps until
// the fixed time has caught up. The clock is GetTimeSinceStartup; tests drive it with the
// manual clock. Main thread only.
class TimeManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    TimeManager(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;
    void OnLoaded(int mode) override;

    virtual void Update();
    // True when a fixed step is to run now; makes the fixed record the active one while it
    // does, and the frame record again when the loop ends.
    bool StepFixedTime();
    // The same test without changing anything.
    bool IsFixedStepDue() const;
    void ResetTime(bool playing);
    void SetFirstFrameAfterPause() { m_FirstFrameAfterPause = true; }
    void OnLevelLoaded();
    // Refuses values outside 0 .. 100 (NaN included) with an error, keeping the old one.
    void SetTimeScale(float scale);

    double GetRealtimeSinceStartup() const;

    // What every reader of time reads: the active record.
    double GetCurTime() const { return m_ActiveTime.currentTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.currentTime + m_LevelLoadOffset; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetUnscaledDeltaTime() const { return m_ActiveTime.unscaledDeltaTime; }
    double GetUnscaledTime() const { return m_ActiveTime.unscaledTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.invDeltaTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    double GetFixedTime() const { return m_FixedTime.currentTime; }
    float GetFixedUnscaledDeltaTime() const { return m_FixedTime.unscaledDeltaTime; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    float GetMaximumParticleTimestep() const { return m_MaximumParticleTimestep; }
    double GetLevelLoadOffset() const { return m_LevelLoadOffset; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }
    bool IsUsingFixedTimeStep() const { return m_InFixedStep; }

    const FrameTimeRecord& GetActiveTime() const { return m_ActiveTime; }
    const FrameTimeRecord& GetFrameTime() const { return m_DynamicTime; }
    const FrameTimeRecord& GetFixedTimeRecord() const { return m_FixedTime; }

    static constexpr float kDefaultFixedTimestep = 0.02f;
    static constexpr float kDefaultMaximumTimestep = 0.33333334f;
    static constexpr float kDefaultMaximumParticleTimestep = 0.03f;

private:
    FrameTimeRecord m_FixedTime;
    FrameTimeRecord m_DynamicTime;
    FrameTimeRecord m_ActiveTime;
    bool m_FirstFrameAfterReset;
    bool m_FirstFrameAfterPause;
    bool m_FirstFixedFrameAfterReset;
    int32_t m_FrameCount;
    int32_t m_RenderFrameCount;
    double m_ZeroTime;     // clock value at which currentTime would be 0
    double m_RealZeroTime; // clock value at the last reset
    double m_LevelLoadOffset;
    bool m_InFixedStep;
    float m_TimeScale;
    float m_MaximumTimestep;
    float m_MaximumParticleTimestep;
};

// The manager in global slot 7.
TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep");
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep");
    transfer.Transfer(m_TimeScale, "m_TimeScale");
    transfer.Transfer(m_MaximumParticleTimestep, "Maximum Particle Timestep");
}
