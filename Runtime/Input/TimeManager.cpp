/*
 * Turns clock readings into frame time and fixed-step time, kept in two records, and copies
 * whichever is current into a third that the general getters read. Update must run first in a
 * frame; StepFixedTime is then called until it returns false, which also puts the frame record
 * back in the active copy. Resets, level loads and pauses only set flags, and the next Update or
 * StepFixedTime calls consume them.
 */
#include "Runtime/Input/TimeManager.h"

#include "PlatformDependent/iPhonePlayer/PlatformTime.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Step taken, before scaling, by a frame that follows a reset, level load or pause, in place of
// the measured time.
const float kPauseFrameTime = 0.02f;
const double kMinimumElapsed = 1e-5;
const float kMinimumDelta = 1e-5f;
const float kMinimumFixedTimestep = 0.0001f;
const float kMaximumFixedTimestep = 10.0f;

// Clearing raw bytes works only while the record holds plain numbers; a member with a constructor
// would be overwritten.
void ClearRecord(FrameTimeRecord& record)
{
    std::memset(&record, 0, sizeof(record));
}
}

IMPLEMENT_OBJECT_CLASS(TimeManager)
IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

void TimeManager::RegisterClass()
{
    RegisterObjectClass<TimeManager>(5, "TimeManager");
}

// Needs the slot to be filled, since the pointer is dereferenced unchecked.
TimeManager& GetTimeManager()
{
    return *GetTimeManagerPtr();
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetGlobalManager(kTimeManagerSlot));
}

TimeManager::TimeManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_FirstFrameAfterReset(false)
    , m_FirstFrameAfterPause(false)
    , m_FirstFixedFrameAfterReset(false)
    , m_FrameCount(0)
    , m_RenderFrameCount(0)
    , m_ZeroTime(0)
    , m_RealZeroTime(0)
    , m_LevelLoadOffset(0)
    , m_InFixedStep(false)
    , m_TimeScale(0)
    , m_MaximumTimestep(0)
    , m_MaximumParticleTimestep(0)
{
    ClearRecord(m_FixedTime);
    ClearRecord(m_DynamicTime);
    ClearRecord(m_ActiveTime);
    // Must come before ResetTime, which divides by the fixed step. Time scale and maximum steps
    // stay 0 until Reset or loading sets them.
    m_FixedTime.deltaTime = kDefaultFixedTimestep;
    ResetTime(IsPlaying());
}

void TimeManager::Reset()
{
    GlobalGameManager::Reset();
    m_FixedTime.deltaTime = kDefaultFixedTimestep;
    m_MaximumTimestep = kDefaultMaximumTimestep;
    m_TimeScale = 1.0f;
    m_MaximumParticleTimestep = kDefaultMaximumParticleTimestep;
}

void TimeManager::CheckConsistency()
{
    GlobalGameManager::CheckConsistency();
    // The fixed step is clamped first because it is the lower bound for the other two: a stored
    // step of 20 becomes 10, and a maximum of 1 is then raised to 10.
    m_FixedTime.deltaTime = std::clamp(m_FixedTime.deltaTime, kMinimumFixedTimestep, kMaximumFixedTimestep);
    m_MaximumTimestep = std::max(m_MaximumTimestep, m_FixedTime.deltaTime);
    m_MaximumParticleTimestep = std::max(m_MaximumParticleTimestep, m_FixedTime.deltaTime);
}

void TimeManager::OnLoaded(int mode)
{
    GlobalGameManager::OnLoaded(mode);
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
    // Relies on CheckConsistency having run, so that a stored step of 0 is already 0.0001 and the
    // inverse is 10000.
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
}

void TimeManager::ResetTime(bool playing)
{
    m_DynamicTime.currentTime = 0;
    m_DynamicTime.previousTime = 0;
    m_DynamicTime.unscaledTime = 0;
    if (playing)
    {
        m_DynamicTime.deltaTime = kPauseFrameTime;
        m_DynamicTime.unscaledDeltaTime = kPauseFrameTime;
        m_DynamicTime.invDeltaTime = 1.0f / kPauseFrameTime;
    }
    else
    {
        m_DynamicTime.deltaTime = 0;
        m_DynamicTime.invDeltaTime = 0;
    }
    m_DynamicTime.smoothDeltaTime = 0;
    m_DynamicTime.smoothingWeight = 0;

    m_FixedTime.currentTime = 0;
    m_FixedTime.previousTime = 0;
    m_FixedTime.unscaledTime = 0;
    m_FixedTime.unscaledDeltaTime = m_FixedTime.deltaTime;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;

    // Readers see the reset values at once, without waiting for an Update.
    m_ActiveTime = m_DynamicTime;

    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;

    double now = GetTimeSinceStartup();
    m_ZeroTime = now;
    m_RealZeroTime = now;
    m_LevelLoadOffset = 0;
}

void TimeManager::Update()
{
    m_FrameCount++;
    m_RenderFrameCount++;

    double now = GetTimeSinceStartup();
    double unscaledTime = now - m_RealZeroTime;
    // Uses the previous unscaledTime, so it must come before the next line overwrites it.
    m_DynamicTime.unscaledDeltaTime = static_cast<float>(unscaledTime - m_DynamicTime.unscaledTime);
    m_DynamicTime.unscaledTime = unscaledTime;

    // This frame only counts itself and moves the unscaled time. The active copy stays as it was,
    // and the scaled time starts moving with the next frame.
    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        return;
    }

    const double current = m_DynamicTime.currentTime;
    double time;
    bool pauseRule = m_FirstFrameAfterPause;
    if (pauseRule)
    {
        time = current + kPauseFrameTime * m_TimeScale;
    }
    else
    {
        // Since the origin is moved at the end of each full update, this is the real time since
        // that update, whatever the scale. The limit applies before scaling: at scale 2 and a
        // maximum of 0.3333, a 2 second frame advances 0.6667.
        double elapsed = (now - m_ZeroTime) - current;
        if (elapsed > m_MaximumTimestep)
            time = current + m_MaximumTimestep * m_TimeScale;
        else if (elapsed < kMinimumElapsed)
            time = current + m_TimeScale * kMinimumDelta;
        else if (std::fabs(m_TimeScale - 1.0f) <= 1e-6f)
            time = now - m_ZeroTime;
        else
            time = current + m_TimeScale * static_cast<float>(elapsed);
    }

    m_DynamicTime.deltaTime = static_cast<float>(time - current);
    m_DynamicTime.invDeltaTime = m_DynamicTime.deltaTime > kMinimumDelta ? 1.0f / m_DynamicTime.deltaTime : 1.0f;
    m_DynamicTime.previousTime = current;
    m_DynamicTime.currentTime = time;

    // The weight runs 0.2, 0.36, 0.488 and on towards 1, so k runs 1, 0.56, 0.41 and on towards
    // 0.2. With k at 1 the first frame discards the old average.
    m_DynamicTime.smoothingWeight = m_DynamicTime.smoothingWeight * 0.8f + 0.2f;
    float k = 0.2f / m_DynamicTime.smoothingWeight;
    m_DynamicTime.smoothDeltaTime = m_DynamicTime.deltaTime * k + m_DynamicTime.smoothDeltaTime * (1.0f - k);

    m_ActiveTime = m_DynamicTime;

    // What clamping or scaling took away is absorbed into the origin.
    m_ZeroTime = now - time;

    if (pauseRule)
    {
        m_FirstFrameAfterPause = false;
        // Done after the copy to the active record, so readers still see 0.2 this frame. The next
        // frame again gets k = 1, which keeps the artificial step out of the average.
        m_DynamicTime.smoothingWeight = 0;
    }
}

bool TimeManager::IsFixedStepDue() const
{
    return m_FirstFixedFrameAfterReset || m_FixedTime.currentTime + m_FixedTime.deltaTime <= m_DynamicTime.currentTime;
}

bool TimeManager::StepFixedTime()
{
    bool due = m_FixedTime.currentTime + m_FixedTime.deltaTime <= m_DynamicTime.currentTime;
    if (!due && !m_FirstFixedFrameAfterReset)
    {
        m_ActiveTime = m_DynamicTime;
        m_InFixedStep = false;
        return false;
    }

    m_FixedTime.previousTime = m_FixedTime.currentTime;
    // The first step after a reset runs at time 0. With a step of 0.02 and a frame time of 0.05,
    // the steps run at 0, 0.02 and 0.04, and the remaining 0.01 waits for later frames.
    if (!m_FirstFixedFrameAfterReset)
        m_FixedTime.currentTime += m_FixedTime.deltaTime;

    if (m_TimeScale != 0.0f)
    {
        // Converts the distance to the frame time back into real seconds: 0.01 behind at scale 0.5
        // is 0.02 real seconds earlier. At scale 0 there is no such value, so the last one is
        // kept.
        double unscaled = m_DynamicTime.unscaledTime + (m_FixedTime.currentTime - m_DynamicTime.currentTime) / m_TimeScale;
        m_FixedTime.unscaledDeltaTime = static_cast<float>(unscaled - m_FixedTime.unscaledTime);
        m_FixedTime.unscaledTime = unscaled;
    }

    m_ActiveTime = m_FixedTime;
    m_InFixedStep = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

void TimeManager::OnLevelLoaded()
{
    // The scaled time runs on across a load; the offset makes the time since the load start at 0.
    // The two flags keep the load's duration out of the scaled time.
    m_LevelLoadOffset = -m_DynamicTime.currentTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
}

void TimeManager::SetTimeScale(float scale)
{
    // Written as a test for the accepted range because comparisons with NaN are false, which sends
    // NaN to the error.
    if (scale >= 0.0f && scale <= 100.0f)
    {
        m_TimeScale = scale;
        return;
    }
    LogString("Time.timeScale is out of range. Needs to be between 0 and 100.", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
}

double TimeManager::GetRealtimeSinceStartup() const
{
    // Reads the clock on each call, so two calls within one frame can differ.
    return GetTimeSinceStartup() - m_RealZeroTime;
}
