/*
 * Advances one legacy animation's play head, fades its weight and fires the clip events it passes.
 * UpdateTime is the per-step entry: it moves the unwrapped m_Time, derives wrappedTime from it by
 * wrap mode, lets FireEvents walk the sorted events between the two positions, then runs automatic
 * and explicit fades. Event callbacks may seek, change speed or drop the clip in mid-step, so
 * setters report this through the cursor bits in m_Flags, and the stepping code rereads them after
 * each callback. Init must bind a clip and its range before wrapping or the stop time mean
 * anything.
 */
#include "Runtime/Animation/legacy/AnimationState.h"

#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationEvents.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kStateInfinity = std::numeric_limits<float>::infinity();

// Zero is a class of its own, so going from speed 1 to 0 counts as a direction change, while 1 to
// 2 does not.
int SignClass(float value)
{
    return value < 0.0f ? -1 : (value > 0.0f ? 1 : 0);
}

double StateCurrentTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}
}

AnimationState::AnimationState()
    : curveTable(std::make_shared<std::vector<const void*>>())
    , m_Weight(0.0f)
    , wrappedTime(0.0f)
    , m_Time(0.0)
    , lastGlobalTime(0.0)
    , m_Layer(0)
    , m_Speed(1.0f)
    , syncedSpeed(1.0f)
    , m_StopTime(kStateInfinity)
    , fadeOutLength(0.0f)
    , fadeTarget(0.0f)
    , m_Flags(kCursorSearch | kOwnsCurveTable)
    , eventCursor(-1)
    , m_DirtyMask(3)
    , m_WrapMode(0)
    , blendMode(0)
    , m_FadeSpeed(0.0f)
    , m_SavedTime(0.0f)
    , savedWeight(0.0f)
    , rangeStart(0.0f)
    , rangeStop(0.0f)
    , m_Clip(nullptr)
{
}

// Unlinks the node first, so that the clip's user list keeps no entry inside a destroyed state.
AnimationState::~AnimationState()
{
    clipUserNode.RemoveFromList();
    ReleaseAnimationStateWrapper(*this);
}

// Rebinds the state and resets playback. The range and speed have to be in place before
// SetWrapMode, because that call wraps the time and derives the stop time from them.
void AnimationState::Init(const EngineString& name, AnimationClip* clip, double now, int wrapMode, bool isClone)
{
    // The state may be initialised again, and its node must leave the previous clip's user list
    // before it joins another.
    clipUserNode.RemoveFromList();
    m_Clip = clip;
    // Table ownership is the state's, not the play head's.
    m_Flags = uint16_t((m_Flags & kOwnsCurveTable) | (isClone ? kIsClone : 0));
    m_Name = name;
    if (clip != nullptr)
    {
        const std::pair<float, float> range = clip->ComputeRange();
        rangeStart = range.first;
        rangeStop = range.second;
        clip->GetLegacyUsers().push_back(clipUserNode);
        if (!clip->GetEvents().empty())
            m_Flags |= kHasEvents;
    }
    blendMode = 0;
    m_Weight = 0.0f;
    fadeOutLength = 0.0f;
    wrappedTime = 0.0f;
    eventCursor = -1;
    m_Time = 0.0;
    lastGlobalTime = now;
    m_Layer = 0;
    m_Speed = syncedSpeed = 1.0f;
    m_Flags = uint16_t((m_Flags & ~kCursorMask) | kCursorSearch);
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    // Local time need not start at 0: with a range of 1 to 3 in kWrapOnce, time 0 wraps to 1.
    wrappedTime = WrapTime(0.0f);
    m_DirtyMask = 3;
}

// Both states then refer to one table, kept alive by the shared pointer. Clearing the ownership
// bit records that this state merely borrows it, and Init preserves that bit.
void AnimationState::ShareCurveTable(const AnimationState& source)
{
    curveTable = source.curveTable;
    m_Flags &= uint16_t(~kOwnsCurveTable);
}

// A null clip detaches the state, which FireEvents notices after a callback. Otherwise range and
// event data are read again, and the cursor has to be searched anew because its index may not fit
// the changed event list.
void AnimationState::OnClipChanged(AnimationClip* clip)
{
    if (clip == nullptr)
    {
        m_Clip = nullptr;
        m_Flags &= uint16_t(~kHasEvents);
        m_DirtyMask |= 1;
        return;
    }
    const std::pair<float, float> range = clip->ComputeRange();
    rangeStart = range.first;
    rangeStop = range.second;
    if (clip->GetEvents().empty())
        m_Flags &= uint16_t(~kHasEvents);
    else
        m_Flags |= kHasEvents;
    m_Flags = uint16_t((m_Flags & ~kCursorMask) | kCursorSearch);
    m_DirtyMask |= 1;
    RecomputeStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    // Restarts the clock only on the change from disabled to enabled, so time spent disabled is
    // not played back as one large step. Enabling twice leaves the clock alone.
    if (enabled && !GetEnabled())
        lastGlobalTime = StateCurrentTime();
    if (enabled)
        m_Flags |= kEnabled;
    else
        m_Flags &= uint16_t(~kEnabled);
}

// Setting a weight directly cancels a running fade. It also clears the automatic fade mark, so
// UpdateTime may begin that fade again.
void AnimationState::SetWeight(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Flags &= uint16_t(~(kFadeRunning | kAutoFadeOutBegun | kStopWhenFaded));
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
}

// m_Time keeps the unwrapped value. The search bit makes the next FireEvents find its cursor from
// the new position, and tells a FireEvents already in progress that a callback has moved the play
// head.
void AnimationState::SetTime(float time)
{
    m_Time = time;
    wrappedTime = WrapTime(time);
    m_Flags = uint16_t((m_Flags & ~kCursorMask) | kCursorSearch);
}

// Depends on wrap mode, speed sign and range, so a change to one of them has to be followed by
// this call. For a range of 0 to 2, speed 1 stops at 2 and speed -1 at 0, while repeating modes
// get an infinity.
void AnimationState::RecomputeStopTime()
{
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce)
        m_StopTime = m_Speed < 0.0f ? rangeStart : rangeStop;
    else
        m_StopTime = m_Speed < 0.0f ? -kStateInfinity : kStateInfinity;
}

void AnimationState::SetSpeed(float speed)
{
    // A parked cursor still points at the event whose callback set the speed to zero. Stepping one
    // entry in the direction of travel resumes without firing that event twice.
    if ((m_Flags & kCursorMask) == kCursorParked && speed != 0.0f)
    {
        int direction = speed > 0.0f ? 1 : -1;
        const float length = rangeStop - rangeStart;
        // In odd ping-pong cycles local time runs against m_Time, so the cursor has to step the
        // other way.
        if (m_WrapMode == kWrapPingPong && length > 0.0f && (int64_t(std::floor((m_Time - rangeStart) / length)) & 1) != 0)
            direction = -direction;
        m_Flags &= uint16_t(~kCursorMask);
        eventCursor += direction;
    }
    else if (SignClass(speed) != SignClass(m_Speed))
        m_Flags = uint16_t((m_Flags & ~kCursorMask) | kCursorSearch);
    m_Speed = syncedSpeed = speed;
    RecomputeStopTime();
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    wrappedTime = WrapTime(float(m_Time));
    RecomputeStopTime();
}

// Maps a time into the range without touching the state. A time equal to the stop counts as
// outside, so a loop over 0 to 2 maps 2 to 0, and -0.5 to 1.5. kWrapDefault passes times outside
// the range through unchanged.
float AnimationState::WrapTime(float t) const
{
    const float start = rangeStart, stop = rangeStop;
    const int mode = m_WrapMode;
    if (t >= stop)
    {
        if (mode == kWrapOnce || mode == kWrapClampForever)
            return stop;
    }
    else if (t >= start)
        return t;
    else if (mode == kWrapOnce || mode == kWrapClampForever)
        return start;
    const float length = stop - start;
    if (mode == kWrapLoop)
        return length > 0.0f ? start + ((t - start) - length * std::floor((t - start) / length)) : start;
    if (mode == kWrapPingPong)
    {
        if (!(length > 0.0f))
            return start;
        const float x = t - start;
        // Folds a period of two lengths into a triangle. With start 0 and length 2, x = 3 gives r
        // = 1 and the result 1, on the way back down.
        const float r = std::fabs(x - 2.0f * length * std::floor(x / (2.0f * length)) - length);
        return start + (length - r);
    }
    return t;
}

// Turns a target and duration into a weight change per second: from 1 to 0 over 0.5 seconds gives
// -2. Very short durations use a huge rate instead of dividing by nearly zero.
void AnimationState::BeginFade(float target, float length, bool stopWhenFaded)
{
    float speed = (target - m_Weight) * 100000.0f;
    if (length > 0.001f)
        speed = (target - m_Weight) / length;
    // A repeated request for the same target may not slow a running fade. At weight 0.5, asking
    // again for 0 over 0.5 seconds would give -1, so the existing -2 stays.
    const bool sameTarget = (m_Flags & kFadeRunning) != 0 && std::fabs(fadeTarget - target) <= 0.0001f;
    if (!(sameTarget && std::fabs(speed) < std::fabs(m_FadeSpeed)))
        m_FadeSpeed = speed;
    // With the weight already at its target the rate would be zero and the fade would never pass
    // the target. A large positive rate ends it on the next positive step.
    if (std::fabs(m_FadeSpeed) <= 0.0001f)
        m_FadeSpeed = 100000.0f;
    fadeTarget = target;
    m_Flags &= uint16_t(~(kFadeRunning | kStopWhenFaded | kAutoFadeOutBegun));
    m_Flags |= kFadeRunning;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
}

// Returns true only when the finished fade also stopped the state; a fade that merely reached its
// target returns false.
bool AnimationState::UpdateFade(float dt, bool forceEnd)
{
    m_Weight += m_FadeSpeed * dt;
    const bool ended = forceEnd || (m_FadeSpeed > 0.0f && m_Weight > fadeTarget) || (m_FadeSpeed <= 0.0f && m_Weight < fadeTarget);
    if (!ended)
        return false;
    m_Weight = fadeTarget;
    m_Flags &= uint16_t(~(kFadeRunning | kAutoFadeOutBegun));
    if ((m_Flags & kStopWhenFaded) == 0)
        return false;
    // Stop rewinds wrappedTime, so the time reached is saved first for SetupUnstoppedState to swap
    // back in.
    m_SavedTime = wrappedTime;
    Stop();
    return true;
}

// Rewinds and disables but leaves the weight as it is. Destruction is only flagged here, and only
// if the state was enabled.
void AnimationState::Stop()
{
    if ((m_Flags & kEnabled) && (m_Flags & kDestroyWhenStopped))
        m_Flags |= kDestroyPending;
    m_Flags &= uint16_t(~(kEnabled | kFadeRunning | kStopWhenFaded));
    m_Time = 0.0;
    wrappedTime = WrapTime(0.0f);
    m_Flags = uint16_t((m_Flags & ~kCursorMask) | kCursorSearch);
}

// Fires events from the cursor up to and including target, in local time. cycleBase and falling
// let an event time be converted back to m_Time. A false result means a callback disturbed
// playback, so the caller must not continue with a second leg.
bool AnimationState::FireEvents(float target, bool forward, Animation& owner, double cycleBase, bool falling)
{
    if (m_Clip == nullptr)
        return true;
    const auto& events = m_Clip->GetEvents();
    const int n = int(events.size());
    if ((m_Flags & kCursorMask) == kCursorSearch)
    {
        // The search includes the current position, so after seeking to 1 an event at exactly 1
        // still fires.
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < n && found < 0; ++i)
                if (wrappedTime <= events[i].time)
                    found = i;
        }
        else
            for (int i = n - 1; i >= 0 && found < 0; --i)
                if (wrappedTime >= events[i].time)
                    found = i;
        if (found >= 0)
        {
            eventCursor = found;
            m_Flags &= uint16_t(~kCursorMask);
        }
        else
        {
            // Nothing lies ahead in this direction until the next wrap.
            eventCursor = forward ? n : -1;
            m_Flags = uint16_t((m_Flags & ~kCursorMask) | kCursorNotFound);
        }
    }
    if (eventCursor < 0)
        return true;
    const int entrySign = SignClass(syncedSpeed);
    const float entryWrapped = wrappedTime;
    for (;;)
    {
        if (eventCursor >= n)
            return true;
        const AnimationEvent& event = events[eventCursor];
        if ((forward && event.time > target) || (!forward && event.time < target))
            return true;
        // Copied before the callback, which may change or drop the clip and leave the event
        // reference unusable.
        const float eventTime = event.time;
        SendAnimationEvent(event, owner, this);
        if (m_Clip == nullptr)
            return false;
        if ((m_Flags & kCursorMask) == kCursorSearch)
        {
            // The direction changed but nobody moved the play head, so it is placed on the event
            // that caused the change instead of where the step began.
            if (SignClass(syncedSpeed) != entrySign && wrappedTime == entryWrapped)
            {
                // For a falling cycle with base 4 and start 0, an event at 1 lies at m_Time 3; for
                // a rising cycle with base 2 it also lies at 3.
                m_Time = falling ? cycleBase - (eventTime - rangeStart) : cycleBase + (eventTime - rangeStart);
                wrappedTime = eventTime;
                if (syncedSpeed == 0.0f)
                    m_Flags = uint16_t((m_Flags & ~kCursorMask) | kCursorParked);
                else
                {
                    // Steps against the old direction, so the reversed playback begins with the
                    // neighbouring event and not the one just fired.
                    eventCursor += forward ? -1 : 1;
                    m_Flags &= uint16_t(~kCursorMask);
                }
            }
            return false;
        }
        eventCursor += forward ? 1 : -1;
        if (eventCursor == -1)
            return true;
    }
}

// Splits a step across the loop edge into two legs: up to the edge, then on from the opposite
// edge. For range 0 to 2 and t = 2.5, the first leg runs to 2 with base 0 and the second from 0 to
// 0.5 with base 2.
float AnimationState::AdvanceLoop(double t, float n, bool forward, Animation& owner)
{
    const float start = rangeStart, stop = rangeStop;
    const float length = stop - start;
    const bool events = (m_Flags & kHasEvents) != 0 && m_Clip != nullptr;
    const int count = events ? int(m_Clip->GetEvents().size()) : 0;
    const bool wraps = (n >= stop || n < start) && length > 0.0f;
    const float wrapped = wraps ? float(start + ((t - start) - length * std::floor((t - start) / length))) : n;
    if (!events)
        return wrapped;
    const double k = length > 0.0f ? std::floor((t - start) / length) : 0.0;
    const double base = start + k * length;
    if (!wraps)
        FireEvents(n, forward, owner, base, false);
    else if (n >= stop)
    {
        if (FireEvents(stop, true, owner, base - length, false))
        {
            // The second leg enters at the start of the range, so the cursor is set to the first
            // event directly; a search would still use the old wrappedTime.
            eventCursor = 0;
            m_Flags &= uint16_t(~kCursorMask);
            FireEvents(wrapped, true, owner, base, false);
        }
    }
    else if (FireEvents(start, false, owner, base + length, false))
    {
        eventCursor = count - 1;
        m_Flags &= uint16_t(~kCursorMask);
        FireEvents(wrapped, false, owner, base, false);
    }
    return wrapped;
}

// Even cycles rise and odd ones fall, so the local direction is the playback direction flipped in
// odd cycles. When the cycle changes, the first leg runs to the turning point and the second runs
// back from it.
float AnimationState::AdvancePingPong(double t, double before, bool forward, Animation& owner)
{
    const float start = rangeStart, stop = rangeStop;
    const float length = stop - start;
    const bool events = (m_Flags & kHasEvents) != 0 && m_Clip != nullptr;
    const int count = events ? int(m_Clip->GetEvents().size()) : 0;
    const float wrapped = WrapTime(float(t));
    if (!events || !(length > 0.0f))
        return wrapped;
    const int64_t k1 = int64_t(std::floor((t - start) / length));
    const int64_t k0 = int64_t(std::floor((before - start) / length));
    const bool goingForward = forward != ((k1 & 1) != 0);
    // An odd cycle is anchored at its far end, where local time is back at start. With range 0 to
    // 2, cycle 1 has base 4, and local time 1 corresponds to 4 - 1 = 3.
    auto baseOf = [&](int64_t k) { return (k & 1) == 0 ? start + double(k) * length : start + double(k + 1) * length; };
    const int64_t left = forward ? k1 - 1 : k1 + 1;
    if (k1 == k0)
        FireEvents(wrapped, goingForward, owner, baseOf(k1), (k1 & 1) != 0);
    else if (goingForward)
    {
        if (FireEvents(start, false, owner, baseOf(left), (left & 1) != 0))
        {
            const auto& list = m_Clip->GetEvents();
            // An event exactly on the turning point already fired in the first leg, so the second
            // leg starts one entry past it.
            eventCursor = list[0].time == start ? 1 : 0;
            m_Flags &= uint16_t(~kCursorMask);
            FireEvents(wrapped, true, owner, baseOf(k1), (k1 & 1) != 0);
        }
    }
    else if (FireEvents(stop, true, owner, baseOf(left), (left & 1) != 0))
    {
        const auto& list = m_Clip->GetEvents();
        eventCursor = list[count - 1].time == stop ? count - 2 : count - 1;
        m_Flags &= uint16_t(~kCursorMask);
        FireEvents(wrapped, false, owner, baseOf(k1), (k1 & 1) != 0);
    }
    return wrapped;
}

// Returns true if a fade stopped the state during this step. Wrapped time is stored after the
// events have fired, so callbacks see the position from before the step.
bool AnimationState::UpdateTime(double now, Animation& owner)
{
    bool stopped = false;
    const float dt = float(now - lastGlobalTime);
    lastGlobalTime = now;
    const float d = dt * syncedSpeed;
    const float w0 = wrappedTime;
    if (d != 0.0f)
    {
        const double before = m_Time;
        m_Time += d;
        const double t = m_Time;
        const float n = w0 + d;
        const float start = rangeStart, stop = rangeStop;
        const bool forward = syncedSpeed >= 0.0f;
        const bool events = (m_Flags & kHasEvents) != 0 && m_Clip != nullptr;
        float wrapped = n;
        switch (m_WrapMode)
        {
        case kWrapDefault:
            wrapped = n;
            if (events)
                FireEvents(n, forward, owner, start, false);
            break;
        case kWrapOnce:
        case kWrapClampForever:
            // Only the local time is clamped. m_Time runs on past the end, which the automatic
            // fade below relies on to measure the overshoot.
            wrapped = float(std::clamp(t, double(start), double(stop)));
            if (events)
                FireEvents(float(t), forward, owner, start, false);
            break;
        case kWrapLoop: wrapped = AdvanceLoop(t, n, forward, owner); break;
        case kWrapPingPong: wrapped = AdvancePingPong(t, before, forward, owner); break;
        default:
            LogString("Unknown wrapMode", 0, __FILE__, __LINE__, kLogModeError);
            wrapped = n;
            break;
        }
        // If a callback moved the play head, wrappedTime no longer equals its value at entry and
        // the callback's position is kept.
        if (wrappedTime == w0)
            wrappedTime = wrapped;
    }
    if ((m_Flags & kAutoFadeOutBegun) == 0 && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce) && GetEnabled())
    {
        // Measures how far playback is past the point where the fade-out should begin. With stop
        // 2, fade length 0.5 and m_Time 1.75, that is 0.25, which is charged to the new fade.
        // Reverse playback mirrors the sum.
        const double over = m_Speed >= 0.0f ? m_Time - (m_StopTime - fadeOutLength) : (m_StopTime + fadeOutLength) - m_Time;
        if (over > 0.0)
        {
            BeginFade(0.0f, fadeOutLength, true);
            // Has to follow BeginFade, which clears this bit.
            m_Flags |= kAutoFadeOutBegun;
            // Without a fade length the fade is forced to end at once, so the state stops in this
            // same step.
            stopped = UpdateFade(float(over), fadeOutLength == 0.0f);
        }
    }
    if (m_Flags & kFadeRunning)
        stopped = UpdateFade(dt, false) || stopped;
    return stopped;
}

// An empty set means no restriction. Recursive entries also cover descendants, which needs the
// live object, so an ID that no longer resolves to a Transform is skipped.
bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (mixingTransforms.empty())
        return true;
    for (const auto& [instanceID, recursive] : mixingTransforms)
    {
        if (!recursive)
        {
            if (instanceID == transform.GetInstanceID())
                return true;
            continue;
        }
        Transform* mix = dynamic_cast<Transform*>(Object::IDToPointer(instanceID));
        if (mix != nullptr && (mix == &transform || transform.IsChildOf(mix)))
            return true;
    }
    return false;
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    // Adding the same transform again just replaces its recursive setting.
    mixingTransforms[transform.GetInstanceID()] = recursive;
    m_DirtyMask |= 1;
}

// Removing the last entry lifts the restriction, so the state affects all transforms again.
void AnimationState::RemoveMixingTransform(Transform& transform)
{
    mixingTransforms.erase(transform.GetInstanceID());
    m_DirtyMask |= 1;
}

// Temporarily re-enables a stopped state at the time UpdateFade saved. Pair each call with
// CleanupUnstoppedState: a second call in between would overwrite savedWeight with the temporary
// weight and swap the times back.
void AnimationState::SetupUnstoppedState()
{
    std::swap(wrappedTime, m_SavedTime);
    savedWeight = m_Weight;
    m_Weight = 0.0001001f;
    m_Flags |= kEnabled;
}

// The second swap puts the rewound time back and keeps the saved one for later use.
void AnimationState::CleanupUnstoppedState()
{
    std::swap(wrappedTime, m_SavedTime);
    m_Weight = savedWeight;
    m_Flags &= uint16_t(~kEnabled);
}
