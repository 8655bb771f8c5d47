#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/playables/PlayableHandle.h"
#include "Scripts/Engine/playables/PlayableOutput.h"

// The animation nodes of a playable graph as scripts see them ("ZizavEngine.AnimationModule.dll"):
// a clip playable samples one clip at its local time, a mixer playable blends its inputs by
// weight, and an animation output writes what its source evaluates to a game object.
namespace ZizavEngine::Animations
{
struct AnimationClipPlayable
{
    DO2RUR_STRUCT(AnimationClipPlayable)
    // A new clip playable of the graph; a null clip gives one that animates nothing.
    static AnimationClipPlayable Create(Playables::PlayableGraph graph, AnimationClip* clip);
    DO2RUR_METHOD(Create)
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    AnimationClip* GetAnimationClip() const;
    DO2RUR_METHOD(GetAnimationClip)
    // Multiplies the clip's speed in sampling and event collection.
    void SetSpeed(float speed) const;
    DO2RUR_METHOD(SetSpeed)
    bool Equals(AnimationClipPlayable other) const { return Playables::PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
    DO2RUR_METHOD(Equals)
    DO2RUR_FIELD(Private, Playables::PlayableHandle, m_Handle)
    DO2RUR_END
};

struct AnimationMixerPlayable
{
    DO2RUR_STRUCT(AnimationMixerPlayable)
    static AnimationMixerPlayable Create(Playables::PlayableGraph graph, std::int32_t inputCount);
    DO2RUR_METHOD(Create)
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    bool Equals(AnimationMixerPlayable other) const { return Playables::PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
    DO2RUR_METHOD(Equals)
    DO2RUR_FIELD(Private, Playables::PlayableHandle, m_Handle)
    DO2RUR_END
};

// Playable kinds the engine builds itself (an animator's layer mixer and controller node, the
// root-motion helpers); scripts hold and compare their handles.
struct AnimationLayerMixerPlayable
{
    DO2RUR_STRUCT(AnimationLayerMixerPlayable)
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    bool Equals(AnimationLayerMixerPlayable other) const { return Playables::PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
    DO2RUR_METHOD(Equals)
    DO2RUR_FIELD(Private, Playables::PlayableHandle, m_Handle)
    DO2RUR_END
};

struct AnimationMotionXToDeltaPlayable
{
    DO2RUR_STRUCT(AnimationMotionXToDeltaPlayable)
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    bool Equals(AnimationMotionXToDeltaPlayable other) const { return Playables::PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
    DO2RUR_METHOD(Equals)
    DO2RUR_FIELD(Private, Playables::PlayableHandle, m_Handle)
    DO2RUR_END
};

struct AnimationOffsetPlayable
{
    DO2RUR_STRUCT(AnimationOffsetPlayable)
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    bool Equals(AnimationOffsetPlayable other) const { return Playables::PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
    DO2RUR_METHOD(Equals)
    DO2RUR_FIELD(Private, Playables::PlayableHandle, m_Handle)
    DO2RUR_END
};

struct AnimatorControllerPlayable
{
    DO2RUR_STRUCT(AnimatorControllerPlayable)
    Playables::PlayableHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    bool Equals(AnimatorControllerPlayable other) const { return Playables::PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
    DO2RUR_METHOD(Equals)
    DO2RUR_FIELD(Private, Playables::PlayableHandle, m_Handle)
    DO2RUR_END
};

struct AnimationPlayableOutput
{
    DO2RUR_STRUCT(AnimationPlayableOutput)
    static AnimationPlayableOutput Create(Playables::PlayableGraph graph, System::String* name, GameObject* target);
    DO2RUR_METHOD(Create)
    Playables::PlayableOutputHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    GameObject* GetTarget() const;
    DO2RUR_METHOD(GetTarget)
    void SetTarget(GameObject* target) const;
    DO2RUR_METHOD(SetTarget)
    void SetSourcePlayable(Playables::PlayableHandle source) const { m_Handle.SetSourcePlayable(source, 0); }
    DO2RUR_METHOD(SetSourcePlayable)
    DO2RUR_FIELD(Private, Playables::PlayableOutputHandle, m_Handle)
    DO2RUR_END
};
}

namespace ZizavEngine
{
// On a state-machine behaviour's class: every animator of a controller plays the controller's
// own behaviour object instead of a copy of its own.
class SharedBetweenAnimatorsAttribute : public System::Attribute
{
    DO2RUR_CLASS(SharedBetweenAnimatorsAttribute, System::Attribute)
    DO2RUR_END
};
}

// The animation module's assembly, after the core module's.
void RegisterZizavEngineAnimationModule();
