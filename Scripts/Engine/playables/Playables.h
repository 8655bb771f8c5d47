#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/playables/PlayableHandle.h"
#include "Scripts/Engine/playables/PlayableOutput.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The playable value type and the base classes the engine calls by name: what a playable
// asset lasts, and the copy of a behaviour template.
namespace ZizavEngine::Playables
{
struct Playable
{
    DO2RUR_STRUCT(Playable)
    void Ctor(PlayableHandle handle) { m_Handle = handle; }
    DO2RUR_METHOD(Ctor)
    // Its handle has a null pointer and version 10.
    static Playable get_Null();
    DO2RUR_METHOD(get_Null)
    PlayableHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    bool Equals(Playable other) const { return PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
    DO2RUR_METHOD(Equals)
    DO2RUR_FIELD(Internal, PlayableHandle, m_Handle)
    DO2RUR_END
};

// What a playable binds to; its source binding type is a reference, so it never goes to
// native code.
struct PlayableBinding
{
    DO2RUR_STRUCT(PlayableBinding)
    // An empty array.
    static plat::do2rur::Array<PlayableBinding>* get_None();
    DO2RUR_METHOD(get_None)
    static constexpr double kDefaultDuration = __builtin_inf();
    DO2RUR_FIELD(Private, System::Type*, m_SourceBindingType)
    DO2RUR_END
};

class PlayableAsset : public ScriptableObject
{
    DO2RUR_CLASS(PlayableAsset, ScriptableObject)
public:
    // PlayableBinding's default duration (positive infinity) unless a derived asset knows better.
    virtual double get_duration() { return PlayableBinding::kDefaultDuration; }
    DO2RUR_METHOD(get_duration)
    // What the asset makes in the graph for the game object; derived assets make their own
    // (the base makes none: the null playable).
    virtual Playable CreatePlayable(PlayableGraph graph, GameObject* owner);
    DO2RUR_METHOD(CreatePlayable)
    // Called by the engine: the handle (pointer, then version) of what the asset makes at the
    // destination; the null playable's for a null or destroyed asset.
    static void Internal_CreatePlayable(PlayableAsset* asset, PlayableGraph graph, GameObject* owner, System::IntPtr destination);
    DO2RUR_METHOD(Internal_CreatePlayable)
    // Called by the engine: the asset's duration as a 64-bit float at the destination;
    // NullReferenceException for a null asset.
    static void Internal_GetPlayableAssetDuration(PlayableAsset* asset, System::IntPtr destination);
    DO2RUR_METHOD(Internal_GetPlayableAssetDuration)
    DO2RUR_END
};

// What the engine tells a behaviour about the frame it is prepared or processed in.
struct FrameData
{
    DO2RUR_STRUCT(FrameData)
    DO2RUR_FIELD(Internal, std::uint64_t, m_FrameID)
    DO2RUR_FIELD(Internal, double, m_DeltaTime)
    DO2RUR_FIELD(Internal, float, m_Weight)
    DO2RUR_FIELD(Internal, float, m_EffectiveWeight)
    DO2RUR_FIELD(Internal, double, m_EffectiveParentDelay)
    DO2RUR_FIELD(Internal, float, m_EffectiveParentSpeed)
    DO2RUR_FIELD(Internal, float, m_EffectiveSpeed)
    DO2RUR_FIELD(Internal, std::int32_t, m_Flags)
    DO2RUR_END
};

// The engine calls only the callbacks a derived class overrides.
class PlayableBehaviour : public System::Object
{
    DO2RUR_CLASS(PlayableBehaviour, System::Object)
public:
    virtual void OnGraphStart(Playable) {}
    DO2RUR_METHOD(OnGraphStart)
    virtual void OnGraphStop(Playable) {}
    DO2RUR_METHOD(OnGraphStop)
    virtual void OnPlayableCreate(Playable) {}
    DO2RUR_METHOD(OnPlayableCreate)
    virtual void OnPlayableDestroy(Playable) {}
    DO2RUR_METHOD(OnPlayableDestroy)
    virtual void OnBehaviourDelay(Playable, FrameData) {}
    DO2RUR_METHOD(OnBehaviourDelay)
    virtual void OnBehaviourPlay(Playable, FrameData) {}
    DO2RUR_METHOD(OnBehaviourPlay)
    virtual void OnBehaviourPause(Playable, FrameData) {}
    DO2RUR_METHOD(OnBehaviourPause)
    virtual void PrepareData(Playable, FrameData) {}
    DO2RUR_METHOD(PrepareData)
    virtual void PrepareFrame(Playable, FrameData) {}
    DO2RUR_METHOD(PrepareFrame)
    virtual void ProcessFrame(Playable, FrameData, System::Object*) {}
    DO2RUR_METHOD(ProcessFrame)
    // A member-wise copy.
    System::Object* Clone();
    DO2RUR_METHOD(Clone)
    DO2RUR_END
};

void RegisterPlayableScriptClasses(plat::do2rur::AssemblyBuilder& a);
}
