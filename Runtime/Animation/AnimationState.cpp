/*
 * Plays one clip for an Animation owner: it keeps a running time, folds it into the clip's range
 * by wrap mode, moves the weight through fades and sends clip events as time passes them.
 * UpdateTime is the driver: it advances the time, lets FireEvents walk the event list, then runs
 * the fades, which may end in Stop. m_Time is the unwrapped running time and m_WrappedTime its
 * place in the clip. The event cursor carries over between updates, so SetTime, Stop and a change
 * of direction set it back to searching.
 */
#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvents.h"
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

// Zero is a class of its own, so going from speed 1 to 0 counts as a change of direction, while 1
// to 3 does not.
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
    : m_Weight(0.0f)
    , m_WrappedTime(0.0f)
    , m_Time(0.0)
    , m_LastGlobalTime(0.0)
    , m_Layer(0)
    , m_Speed(1.0f)
    , m_SyncedSpeed(1.0f)
    , m_StopTime(kStateInfinity)
    , m_FadeOutLength(0.0f)
    , m_FadeTarget(0.0f)
    , m_Flags(kCursorSearch)
    , m_EventCursor(-1)
    , m_DirtyMask(3)
    , m_WrapMode(0)
    , m_BlendMode(0)
    , m_FadeSpeed(0.0f)
    , m_SavedTime(0.0f)
    , m_SavedWeight(0.0f)
    , m_RangeStart(0.0f)
    , m_RangeStop(0.0f)
    , m_Clip(nullptr)
{
}

// The clip's user list holds raw pointers, so this state must leave it before it is freed. After
// OnClipChanged(nullptr) there is no list left to touch.
AnimationState::~AnimationState()
{
    if (m_Clip != nullptr)
    {
        auto& users = m_Clip->GetLegacyUsers();
        users.erase(std::remove(users.begin(), users.end(), this), users.end());
    }
    ReleaseAnimationStateWrapper(*this);
}

// The range and speed must be in place before SetWrapMode, which derives the wrapped time and the
// stop time from them. A null clip leaves the range as it was, 0 to 0 on a fresh state.
void AnimationState::Init(const EngineString& name, AnimationClip* clip, double now, int wrapMode, bool isClone)
{
    m_Clip = clip;
    m_Flags = isClone ? kIsClone : 0;
    m_Name = name;
    if (clip != nullptr)
    {
        const std::pair<float, float> range = clip->ComputeRange();
        m_RangeStart = range.first;
        m_RangeStop = range.second;
        clip->GetLegacyUsers().push_back(this);
        if (!clip->GetEvents().empty())
            m_Flags |= kHasEvents;
    }
    m_BlendMode = 0;
    m_Weight = 0.0f;
    m_FadeOutLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_EventCursor = -1;
    m_Time = 0.0;
    m_LastGlobalTime = now;
    m_Layer = 0;
    m_Speed = m_SyncedSpeed = 1.0f;
    m_Flags = uint16_t((m_Flags & ~kCursorMask) | kCursorSearch);
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    m_DirtyMask = 3;
}

// Null drops the clip, so that neither playback nor the destructor uses it again. Otherwise the
// range is read afresh, and the cursor searches again because its index may no longer fit the
// event list.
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
    m_RangeStart = range.first;
    m_RangeStop = range.second;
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
    // Restarts the clock, or the next UpdateTime would count the whole disabled period as one
    // step. A state that is already on keeps its clock, so no elapsed time is lost.
    if (enabled && !GetEnabled())
        m_LastGlobalTime = StateCurrentTime();
    if (enabled)
        m_Flags |= kEnabled;
    else
        m_Flags &= uint16_t(~kEnabled);
}

// Cancels a running fade, which would otherwise overwrite this weight at the next update.
void AnimationState::SetWeight(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Flags &= uint16_t(~(kFadeRunning | kAutoFadeOutBegun | kStopWhenFaded));
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
}

// Times outside the range are accepted: with a looping range of 0 to 2, SetTime(5) keeps m_Time at
// 5 and wraps to 1. Events jumped over are not sent.
void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(time);
    m_Flags = uint16_t((m_Flags & ~kCursorMask) | kCursorSearch);
}

// Finite only for the modes that play once, where the direction picks the end: a range of 1 to 3
// stops at 3 forwards and at 1 backwards. It has to run again after a change of speed, wrap mode
// or range.
void AnimationState::RecomputeStopTime()
{
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce)
        m_StopTime = m_Speed < 0.0f ? m_RangeStart : m_RangeStop;
    else
        m_StopTime = m_Speed < 0.0f ? -kStateInfinity : kStateInfinity;
}

void AnimationState::SetSpeed(float speed)
{
    // A parked cursor stands on an event already sent, whose callback set the speed to 0. Starting
    // again steps past it, or it would be sent twice.
    if ((m_Flags & kCursorMask) == kCursorParked && speed != 0.0f)
    {
        int direction = speed > 0.0f ? 1 : -1;
        const float length = m_RangeStop - m_RangeStart;
        // On odd ping-pong passes the wrapped time falls while m_Time rises, so the step is
        // reversed. Range 0 to 2 with m_Time 3 is pass 1, where a positive speed moves the cursor
        // down.
        if (m_WrapMode == kWrapPingPong && length > 0.0f && (int64_t(std::floor((m_Time - m_RangeStart) / length)) & 1) != 0)
            direction = -direction;
        m_Flags &= uint16_t(~kCursorMask);
        m_EventCursor += direction;
    }
    else if (SignClass(speed) != SignClass(m_Speed))
        m_Flags = uint16_t((m_Flags & ~kCursorMask) | kCursorSearch);
    m_Speed = m_SyncedSpeed = speed;
    RecomputeStopTime();
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(float(m_Time));
    RecomputeStopTime();
}

float AnimationState::WrapTime(float t) const
{
    const float start = m_RangeStart, stop = m_RangeStop;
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
    // Because floor rounds down, times before the start wrap too: with range 0 to 2, 5 gives 1 and
    // -0.5 gives 1.5. The stop itself maps to the start, and an empty range avoids the division.
    if (mode == kWrapLoop)
        return length > 0.0f ? start + ((t - start) - length * std::floor((t - start) / length)) : start;
    if (mode == kWrapPingPong)
    {
        if (!(length > 0.0f))
            return start;
        const float x = t - start;
        // The pattern repeats every two lengths, and r is the distance from the turn at the stop.
        // With range 0 to 2, t = 3 gives r = 1 and result 1; t = 4 gives r = 2 and the start.
        const float r = std::fabs(x - 2.0f * length * std::floor(x / (2.0f * length)) - length);
        return start + (length - r);
    }
    return t;
}

// A fade is held as weight change per second: from 1 to 0 in 0.5 gives -2. Very short lengths use
// a huge factor instead of dividing by nearly zero.
void AnimationState::BeginFade(float target, float length, bool stopWhenFaded)
{
    float speed = (target - m_Weight) * 100000.0f;
    if (length > 0.001f)
        speed = (target - m_Weight) / length;
    // Asking again for the same target cannot slow a fade down: at weight 0.5 and speed -2, a
    // request for 0 over 1 second works out at -0.5, and -2 is kept.
    const bool sameTarget = (m_Flags & kFadeRunning) != 0 && std::fabs(m_FadeTarget - target) <= 0.0001f;
    if (!(sameTarget && std::fabs(speed) < std::fabs(m_FadeSpeed)))
        m_FadeSpeed = speed;
    // With the weight already on target the speed would be about zero and the fade would never
    // pass its target. The large value forces an overshoot, which UpdateFade corrects.
    if (std::fabs(m_FadeSpeed) <= 0.0001f)
        m_FadeSpeed = 100000.0f;
    m_FadeTarget = target;
    m_Flags &= uint16_t(~(kFadeRunning | kStopWhenFaded | kAutoFadeOutBegun));
    m_Flags |= kFadeRunning;
    if (stopWhenFaded)
        m_Flags |= kStopWhenFaded;
}

// True only if the fade ended and also stopped the state; merely reaching the target returns
// false.
bool AnimationState::UpdateFade(float dt, bool forceEnd)
{
    m_Weight += m_FadeSpeed * dt;
    const bool ended = forceEnd || (m_FadeSpeed > 0.0f && m_Weight > m_FadeTarget) || (m_FadeSpeed <= 0.0f && m_Weight < m_FadeTarget);
    if (!ended)
        return false;
    m_Weight = m_FadeTarget;
    m_Flags &= uint16_t(~(kFadeRunning | kAutoFadeOutBegun));
    if ((m_Flags & kStopWhenFaded) == 0)
        return false;
    // Saved before Stop rewinds it; SetupUnstoppedState swaps it back in.
    m_SavedTime = m_WrappedTime;
    Stop();
    return true;
}

void AnimationState::Stop()
{
    // Tested before kEnabled is cleared, so stopping an idle state never marks it for destruction.
    if ((m_Flags & kEnabled) && (m_Flags & kDestroyWhenStopped))
        m_Flags |= kDestroyPending;
    m_Flags &= uint16_t(~(kEnabled | kFadeRunning | kStopWhenFaded));
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f);
    m_Flags = uint16_t((m_Flags & ~kCursorMask) | kCursorSearch);
}

// Sends events from the cursor up to and including target, given in wrapped time. False means a
// callback dropped the clip or moved the playback, so the caller must not start another leg.
// cycleBase and falling turn an event's clip time back into running time.
bool AnimationState::FireEvents(float target, bool forward, Animation& owner, double cycleBase, bool falling)
{
    if (m_Clip == nullptr)
        return true;
    const auto& events = m_Clip->GetEvents();
    const int n = int(events.size());
    if ((m_Flags & kCursorMask) == kCursorSearch)
    {
        // An event exactly at the current time is included: with events at 0, 1 and 2 and wrapped
        // time 1, both directions find index 1. The list must be sorted by time.
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < n && found < 0; ++i)
                if (m_WrappedTime <= events[i].time)
                    found = i;
        }
        else
            for (int i = n - 1; i >= 0 && found < 0; --i)
                if (m_WrappedTime >= events[i].time)
                    found = i;
        if (found >= 0)
        {
            m_EventCursor = found;
            m_Flags &= uint16_t(~kCursorMask);
        }
        else
        {
            // Nothing lies ahead in this direction until the next wrap.
            m_EventCursor = forward ? n : -1;
            m_Flags = uint16_t((m_Flags & ~kCursorMask) | kCursorNotFound);
        }
    }
    if (m_EventCursor < 0)
        return true;
    const int entrySign = SignClass(m_SyncedSpeed);
    const float entryWrapped = m_WrappedTime;
    for (;;)
    {
        if (m_EventCursor >= n)
            return true;
        const AnimationEvent& event = events[m_EventCursor];
        if ((forward && event.time > target) || (!forward && event.time < target))
            return true;
        // Copied first, since the callback may change the event list and the time is needed
        // afterwards.
        const float eventTime = event.time;
        SendAnimationEvent(event, owner, this);
        if (m_Clip == nullptr)
            return false;
        if ((m_Flags & kCursorMask) == kCursorSearch)
        {
            // If only the direction changed, playback goes on from the event itself: on a pass
            // falling from 4 in range 0 to 2, an event at 1 gives running time 3. Speed 0 parks
            // the cursor there, and a reversal steps back past the event just sent.
            if (SignClass(m_SyncedSpeed) != entrySign && m_WrappedTime == entryWrapped)
            {
                m_Time = falling ? cycleBase - (eventTime - m_RangeStart) : cycleBase + (eventTime - m_RangeStart);
                m_WrappedTime = eventTime;
                if (m_SyncedSpeed == 0.0f)
                    m_Flags = uint16_t((m_Flags & ~kCursorMask) | kCursorParked);
                else
                {
                    m_EventCursor += forward ? -1 : 1;
                    m_Flags &= uint16_t(~kCursorMask);
                }
            }
            return false;
        }
        m_EventCursor += forward ? 1 : -1;
        if (m_EventCursor == -1)
            return true;
    }
}

bool AnimationState::UpdateTime(double now, Animation& owner)
{
    bool stopped = false;
    const float dt = float(now - m_LastGlobalTime);
    m_LastGlobalTime = now;
    const float d = dt * m_SyncedSpeed;
    const float w0 = m_WrappedTime;
    if (d != 0.0f)
    {
        const double before = m_Time;
        m_Time += d;
        const double t = m_Time;
        const float n = w0 + d;
        const float start = m_RangeStart, stop = m_RangeStop;
        const float length = stop - start;
        const bool forward = m_SyncedSpeed >= 0.0f;
        const bool events = (m_Flags & kHasEvents) != 0 && m_Clip != nullptr;
        const int count = events ? int(m_Clip->GetEvents().size()) : 0;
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
            // Only the wrapped time is clamped. m_Time runs on past the end, which the fade-out
            // test below needs when the fade-out length is 0.
            wrapped = float(std::clamp(t, double(start), double(stop)));
            if (events)
                FireEvents(float(t), forward, owner, start, false);
            break;
        case kWrapLoop:
        {
            const bool wraps = (n >= stop || n < start) && length > 0.0f;
            if (wraps)
                wrapped = float(start + ((t - start) - length * std::floor((t - start) / length)));
            if (!events)
                break;
            // k is the current pass and base the running time at which it began. Going from 1.5 to
            // 2.5 in range 0 to 2 gives k = 1 and base 2: events up to 2 belong to the pass from
            // 0, those up to 0.5 to the pass from 2.
            const double k = length > 0.0f ? std::floor((t - start) / length) : 0.0;
            const double base = start + k * length;
            if (!wraps)
                FireEvents(n, forward, owner, base, false);
            else if (n >= stop)
            {
                if (FireEvents(stop, true, owner, base - length, false))
                {
                    m_EventCursor = 0;
                    m_Flags &= uint16_t(~kCursorMask);
                    FireEvents(wrapped, true, owner, base, false);
                }
            }
            else if (FireEvents(start, false, owner, base + length, false))
            {
                m_EventCursor = count - 1;
                m_Flags &= uint16_t(~kCursorMask);
                FireEvents(wrapped, false, owner, base, false);
            }
            break;
        }
        case kWrapPingPong:
        {
            wrapped = WrapTime(float(t));
            if (!events || !(length > 0.0f))
                break;
            const int64_t k1 = int64_t(std::floor((t - start) / length));
            const int64_t k0 = int64_t(std::floor((before - start) / length));
            const bool goingForward = forward != ((k1 & 1) != 0);
            // The running time at which the wrapped time equals the start; an odd pass counts down
            // towards its own end. For range 0 to 2, passes 0, 1 and 2 give 0, 4 and 4.
            auto baseOf = [&](int64_t k) { return (k & 1) == 0 ? start + double(k) * length : start + double(k + 1) * length; };
            const int64_t left = forward ? k1 - 1 : k1 + 1;
            if (k1 == k0)
                FireEvents(wrapped, goingForward, owner, baseOf(k1), (k1 & 1) != 0);
            else if (goingForward)
            {
                if (FireEvents(start, false, owner, baseOf(left), (left & 1) != 0))
                {
                    const auto& list = m_Clip->GetEvents();
                    // An event exactly on the turning point belongs to the first leg, so the way
                    // back begins one further in. If that leaves the list, FireEvents returns at
                    // once.
                    m_EventCursor = list[0].time == start ? 1 : 0;
                    m_Flags &= uint16_t(~kCursorMask);
                    FireEvents(wrapped, true, owner, baseOf(k1), (k1 & 1) != 0);
                }
            }
            else if (FireEvents(stop, true, owner, baseOf(left), (left & 1) != 0))
            {
                const auto& list = m_Clip->GetEvents();
                m_EventCursor = list[count - 1].time == stop ? count - 2 : count - 1;
                m_Flags &= uint16_t(~kCursorMask);
                FireEvents(wrapped, false, owner, baseOf(k1), (k1 & 1) != 0);
            }
            break;
        }
        default:
            LogString("Unknown wrapMode", 0, __FILE__, __LINE__, kLogModeError);
            wrapped = n;
            break;
        }
        // A callback that moved the playback has the last word; otherwise the computed time is
        // stored.
        if (m_WrappedTime == w0)
            m_WrappedTime = wrapped;
    }
    if ((m_Flags & kAutoFadeOutBegun) == 0 && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce) && GetEnabled())
    {
        // How far time is past the start of the fade-out: stop time 2, length 0.5 and m_Time 1.6
        // give 0.1. With length 0 the fade is forced to end, which stops the state at once.
        const double over = m_Speed >= 0.0f ? m_Time - (m_StopTime - m_FadeOutLength) : (m_StopTime + m_FadeOutLength) - m_Time;
        if (over > 0.0)
        {
            BeginFade(0.0f, m_FadeOutLength, true);
            // Set after BeginFade, which clears it. It keeps a running fade-out from being started
            // anew on each update.
            m_Flags |= kAutoFadeOutBegun;
            stopped = UpdateFade(float(over), m_FadeOutLength == 0.0f);
        }
    }
    if (m_Flags & kFadeRunning)
        stopped = UpdateFade(dt, false) || stopped;
    return stopped;
}

// No entries means no restriction. A recursive entry also covers the transforms below it, which
// takes the live object, so an ID that yields no Transform is skipped.
bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& [instanceID, recursive] : m_MixingTransforms)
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
    m_MixingTransforms[transform.GetInstanceID()] = recursive;
    m_DirtyMask |= 1;
}

void AnimationState::RemoveMixingTransform(Transform& transform)
{
    m_MixingTransforms.erase(transform.GetInstanceID());
    m_DirtyMask |= 1;
}

// Brings a stopped state back at its saved time with a tiny weight. CleanupUnstoppedState must
// follow before the next call, or the tiny weight would be saved over the real one. kEnabled is
// set directly, so the clock is left alone.
void AnimationState::SetupUnstoppedState()
{
    std::swap(m_WrappedTime, m_SavedTime);
    m_SavedWeight = m_Weight;
    m_Weight = 0.0001001f;
    m_Flags |= kEnabled;
}

void AnimationState::CleanupUnstoppedState()
{
    std::swap(m_WrappedTime, m_SavedTime);
    m_Weight = m_SavedWeight;
    m_Flags &= uint16_t(~kEnabled);
}
