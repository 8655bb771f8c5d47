#pragma once

#include <cstdint>

#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/TrackedReference.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The script side of legacy animation: ZizavEngine.Animation with its AnimationState entries,
// and ZizavEngine.AnimationClip. Members are internal calls into the animation system; play
// modes and wrap modes pass as 32-bit integers.
namespace ZizavEngine
{
class Motion : public Object
{
    DO2RUR_CLASS(Motion, Object)
public:
    DO2RUR_END
};

class AnimationClip : public Motion
{
    DO2RUR_CLASS(AnimationClip, Motion)
public:
    void Ctor() { Internal_CreateAnimationClip(this); }
    DO2RUR_METHOD(Ctor)
    static void Internal_CreateAnimationClip(AnimationClip* self);
    float get_length();
    DO2RUR_METHOD(get_length)
    DO2RUR_END
};

class AnimationState : public TrackedReference
{
    DO2RUR_CLASS(AnimationState, TrackedReference)
public:
    bool get_enabled();
    DO2RUR_METHOD(get_enabled)
    void set_enabled(bool value);
    DO2RUR_METHOD(set_enabled)
    float get_weight();
    DO2RUR_METHOD(get_weight)
    void set_weight(float value);
    DO2RUR_METHOD(set_weight)
    float get_time();
    DO2RUR_METHOD(get_time)
    void set_time(float value);
    DO2RUR_METHOD(set_time)
    float get_normalizedTime();
    DO2RUR_METHOD(get_normalizedTime)
    void set_normalizedTime(float value);
    DO2RUR_METHOD(set_normalizedTime)
    float get_speed();
    DO2RUR_METHOD(get_speed)
    void set_speed(float value);
    DO2RUR_METHOD(set_speed)
    float get_length();
    DO2RUR_METHOD(get_length)
    AnimationClip* get_clip();
    DO2RUR_METHOD(get_clip)
    DO2RUR_END
};

class Animation : public Behaviour
{
    DO2RUR_CLASS(Animation, Behaviour)
public:
    AnimationClip* get_clip();
    DO2RUR_METHOD(get_clip)
    void set_clip(AnimationClip* value);
    DO2RUR_METHOD(set_clip)
    void set_playAutomatically(bool value);
    DO2RUR_METHOD(set_playAutomatically)
    void set_wrapMode(std::int32_t value);
    DO2RUR_METHOD(set_wrapMode)
    bool get_isPlaying();
    DO2RUR_METHOD(get_isPlaying)
    void Stop();
    DO2RUR_METHOD(Stop)
    void Rewind();
    DO2RUR_METHOD(Rewind)
    void Sample();
    DO2RUR_METHOD(Sample)
    bool IsPlaying(System::String* name);
    DO2RUR_METHOD(IsPlaying)
    AnimationState* get_Item(System::String* name) { return GetState(name); }
    DO2RUR_METHOD(get_Item)
    bool Play() { return PlayDefaultAnimation(0); }
    DO2RUR_METHOD_AS(Play, bool (Animation::*)())
    bool Play(std::int32_t mode) { return PlayDefaultAnimation(mode); }
    DO2RUR_METHOD_AS(Play, bool (Animation::*)(std::int32_t))
    bool Play(System::String* name, std::int32_t mode);
    DO2RUR_METHOD_AS(Play, bool (Animation::*)(System::String*, std::int32_t))
    bool Play(System::String* name) { return Play(name, 0); }
    DO2RUR_METHOD_AS(Play, bool (Animation::*)(System::String*))
    void CrossFade(System::String* name, float fadeLength, std::int32_t mode);
    DO2RUR_METHOD_AS(CrossFade, void (Animation::*)(System::String*, float, std::int32_t))
    void CrossFade(System::String* name, float fadeLength) { CrossFade(name, fadeLength, 0); }
    DO2RUR_METHOD_AS(CrossFade, void (Animation::*)(System::String*, float))
    void AddClip(AnimationClip* clip, System::String* newName, std::int32_t firstFrame, std::int32_t lastFrame, bool addLoopFrame);
    DO2RUR_METHOD_AS(AddClip, void (Animation::*)(AnimationClip*, System::String*, std::int32_t, std::int32_t, bool))
    void AddClip(AnimationClip* clip, System::String* newName, std::int32_t firstFrame, std::int32_t lastFrame)
    {
        AddClip(clip, newName, firstFrame, lastFrame, false);
    }
    DO2RUR_METHOD_AS(AddClip, void (Animation::*)(AnimationClip*, System::String*, std::int32_t, std::int32_t))
    void AddClip(AnimationClip* clip, System::String* newName) { AddClip(clip, newName, INT32_MIN, INT32_MAX, false); }
    DO2RUR_METHOD_AS(AddClip, void (Animation::*)(AnimationClip*, System::String*))
    // The clip of the named state; null when no state has the name or it is dead.
    AnimationClip* GetClip(System::String* name);
    DO2RUR_METHOD(GetClip)
    bool PlayDefaultAnimation(std::int32_t mode);
    AnimationState* GetState(System::String* name);
    AnimationState* GetStateAtIndex(std::int32_t index);
    std::int32_t GetStateCount();
    DO2RUR_END
};

// Adds the classes above to the core module's registration.
void RegisterAnimationScriptClasses(plat::do2rur::AssemblyBuilder& a);
// The Animator's parameters by name: a missing parameter or one of another kind is reported
// by the engine as a warning.
// A layer's current or next state as the animator reports it.
struct AnimatorStateInfo
{
    DO2RUR_STRUCT(AnimatorStateInfo)
    std::int32_t get_shortNameHash() const { return m_Name; }
    DO2RUR_METHOD(get_shortNameHash)
    std::int32_t get_fullPathHash() const { return m_FullPath; }
    DO2RUR_METHOD(get_fullPathHash)
    float get_normalizedTime() const { return m_NormalizedTime; }
    DO2RUR_METHOD(get_normalizedTime)
    float get_length() const { return m_Length; }
    DO2RUR_METHOD(get_length)
    bool get_loop() const { return m_Loop != 0; }
    DO2RUR_METHOD(get_loop)
    DO2RUR_FIELD(Private, std::int32_t, m_Name)
    DO2RUR_FIELD(Private, std::int32_t, m_Path)
    DO2RUR_FIELD(Private, std::int32_t, m_FullPath)
    DO2RUR_FIELD(Private, float, m_NormalizedTime)
    DO2RUR_FIELD(Private, float, m_Length)
    DO2RUR_FIELD(Private, float, m_Speed)
    DO2RUR_FIELD(Private, float, m_SpeedMultiplier)
    DO2RUR_FIELD(Private, std::int32_t, m_Tag)
    DO2RUR_FIELD(Private, std::int32_t, m_Loop)
    DO2RUR_END
};

class Animator : public Behaviour
{
    DO2RUR_CLASS(Animator, Behaviour)
public:
    void ResetTrigger(System::String* name) { ResetTriggerString(name); }
    void ResetTriggerString(System::String* name);
    DO2RUR_METHOD(ResetTriggerString)
    std::int32_t get_layerCount();
    DO2RUR_METHOD(get_layerCount)
    float GetLayerWeight(std::int32_t layer);
    DO2RUR_METHOD(GetLayerWeight)
    AnimatorStateInfo GetCurrentAnimatorStateInfo(std::int32_t layer);
    DO2RUR_METHOD(GetCurrentAnimatorStateInfo)
    AnimatorStateInfo GetNextAnimatorStateInfo(std::int32_t layer);
    DO2RUR_METHOD(GetNextAnimatorStateInfo)
    bool get_hasBoundPlayables();
    DO2RUR_METHOD(get_hasBoundPlayables)
    void SetFloat(System::String* name, float value) { SetFloatString(name, value); }
    void SetBool(System::String* name, bool value) { SetBoolString(name, value); }
    void SetTrigger(System::String* name) { SetTriggerString(name); }
    bool GetBool(System::String* name) { return GetBoolString(name); }
    void SetFloatString(System::String* name, float value);
    DO2RUR_METHOD(SetFloatString)
    void SetBoolString(System::String* name, bool value);
    DO2RUR_METHOD(SetBoolString)
    void SetTriggerString(System::String* name);
    DO2RUR_METHOD(SetTriggerString)
    bool GetBoolString(System::String* name);
    DO2RUR_METHOD(GetBoolString)
    DO2RUR_END
};
}
