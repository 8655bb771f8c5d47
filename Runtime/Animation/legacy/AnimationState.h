#pragma once

#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Animation;
class AnimationClip;
class Transform;

// The play head of one clip inside one legacy Animation component: time, speed, weight, wrap
// mode, layer, blend mode, fades and the event cursor.
class AnimationState
{
public:
    enum Flags : uint16_t
    {
        kFadeRunning = 0x0001,
        kEnabled = 0x0002,
        kStopWhenFaded = 0x0004,
        kDestroyWhenStopped = 0x0008,
        kOwnsCurveTable = 0x0010,
        kAutoFadeOutBegun = 0x0020,
        kDestroyPending = 0x0040,
        kHasEvents = 0x0080,
        kIsClone = 0x0100,
        kCursorMask = 0x0600,
        kCursorSearch = 0x0200,
        kCursorNotFound = 0x0400,
        kCursorParked = 0x0600,
    };
    enum WrapMode
    {
        kWrapDefault = 0,
        kWrapOnce = 1,
        kWrapLoop = 2,
        kWrapPingPong = 4,
        kWrapClampForever = 8,
    };

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const EngineString& name, AnimationClip* clip, double now, int wrapMode, bool isClone);
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    void SetWeight(float weight, bool stopWhenFaded);
    void SetTime(float time);
    void SetSpeed(float speed);
    void SetWrapMode(int mode);
    void BeginFade(float target, float length, bool stopWhenFaded);
    bool UpdateFade(float dt, bool forceEnd);
    void Stop();
    bool UpdateTime(double now, Animation& owner);
    bool ShouldMixTransform(Transform& transform) const;
    void AddMixingTransform(Transform& transform, bool recursive);
    void RemoveMixingTransform(Transform& transform);
    void SetupUnstoppedState();
    void CleanupUnstoppedState();
    // The clip reported a change (or went away, clip null).
    void OnClipChanged(AnimationClip* clip);

    float WrapTime(float t) const;

    const EngineString& GetName() const { return m_Name; }
    void SetName(const EngineString& name) { m_Name = name; }
    const EngineString& GetParentName() const { return m_ParentName; }
    AnimationClip* GetClip() const { return m_Clip; }
    float GetWeight() const { return m_Weight; }
    void SetWeightDirect(float weight) { m_Weight = weight; }
    float GetWrappedTime() const { return wrappedTime; }
    double GetTime() const { return m_Time; }
    float GetSpeed() const { return m_Speed; }
    float GetSyncedSpeed() const { return syncedSpeed; }
    void SetSyncedSpeed(float speed) { syncedSpeed = speed; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer)
    {
        m_Layer = layer;
        m_DirtyMask |= 2;
    }
    int GetWrapMode() const { return m_WrapMode; }
    int GetBlendMode() const { return blendMode; }
    void SetBlendMode(int mode) { blendMode = mode; }
    float GetRangeStart() const { return rangeStart; }
    float GetRangeStop() const { return rangeStop; }
    float GetLength() const { return rangeStop; }
    void SetFadeOutLength(float length) { fadeOutLength = length; }
    uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(uint16_t set) { m_Flags |= set; }
    int32_t TakeDirtyMask()
    {
        const int32_t mask = m_DirtyMask;
        m_DirtyMask = 0;
        return mask;
    }
    bool IsClone() const { return (m_Flags & kIsClone) != 0; }
    void SetParentName(const EngineString& name) { m_ParentName = name; }

    // The bound curves' clip curves: entry i animates bound curve i, or is null.
    std::vector<const void*>& GetCurveTable() { return *curveTable; }
    const std::vector<const void*>& GetCurveTable() const { return *curveTable; }
    bool OwnsCurveTable() const { return (m_Flags & kOwnsCurveTable) != 0; }
    bool SharesCurveTableWith(const AnimationState& other) const { return curveTable == other.curveTable; }
    // A queued clone samples through the table of the state it was cloned from, so it mixes
    // what that state mixes; the table outlives that state (which the component may remove).
    void ShareCurveTable(const AnimationState& source);
    // The clone's source went away: the table is this state's own from now on.
    void TakeCurveTable() { m_Flags |= kOwnsCurveTable; }

    ScriptingGCHandle& GetScriptingHandle() { return scriptingHandle; }

private:
    void RecomputeStopTime();
    // Fires the clip's events from the cursor toward the target; false when a handler moved
    // the play head (the rest of the update's events are dropped).
    bool FireEvents(float target, bool forward, Animation& owner, double cycleBase, bool falling);
    // The time `t` wrapped into a looping range, firing the events passed on the way, across the
    // wrap too; `n` is the wrapped time moved by this step.
    float AdvanceLoop(double t, float n, bool forward, Animation& owner);
    // The time `t` folded back and forth over the range, firing the events passed on the way in
    // the direction of each half; `before` is the time before this step.
    float AdvancePingPong(double t, double before, bool forward, Animation& owner);

    ScriptingGCHandle scriptingHandle;
    std::shared_ptr<std::vector<const void*>> curveTable;
    float m_Weight;
    float wrappedTime;
    double m_Time;
    double lastGlobalTime;
    int m_Layer;
    float m_Speed;
    float syncedSpeed;
    float m_StopTime;
    float fadeOutLength;
    float fadeTarget;
    uint16_t m_Flags;
    int32_t eventCursor;
    int32_t m_DirtyMask;
    int32_t m_WrapMode;
    int32_t blendMode;
    float m_FadeSpeed;
    float m_SavedTime;
    float savedWeight;
    float rangeStart;
    float rangeStop;
    AnimationClip* m_Clip;
    // In the clip's legacyUsers while the clip lives; unlinked when the clip goes away.
    ListNode<AnimationState> clipUserNode {this};
    EngineString m_Name;
    EngineString m_ParentName;
    std::map<int32_t, bool> mixingTransforms;
};
