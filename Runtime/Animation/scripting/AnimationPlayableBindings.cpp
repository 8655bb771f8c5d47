// The native side of the animation playables' script API: creating clip and mixer playables
// and animation outputs in a graph, and what scripts ask of them. Every handle is checked
// first; a handle naming a playable of another kind is refused.
#include "Runtime/Animation/scripting/AnimationPlayableBindings.h"

#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/playables/AnimationMixer.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/scripting/AnimationScriptingClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Director/Core/PlayableBindings.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
// The handle's node must answer to the script class of the table entry scripts called through.
template<class T>
T& PlayableOfKind(const void* handle, ScriptingClassPtr AnimationScriptingClasses::*entry, const char* kind)
{
    // The handle is narrowed in steps, from playable to animation playable to T, and a failure at
    // either of the last two ends in the same exception.
    AnimationPlayable* node = AnimationPlayable::FromPlayable(&PlayableFromScriptHandle(handle));
    // Both tests are needed. The script class alone does not settle the C++ type, since the state
    // machine's mixer answers with the plain mixer's class, and the cast alone would ignore what
    // the script side knows the node as. When the table entry is null no node matches, so the
    // handle is refused. The entry is a member pointer, read from the table at the time of the
    // call.
    T* typed = node != nullptr && node->IsOfType(GetAnimationScriptingClasses().*entry) ? dynamic_cast<T*>(node) : nullptr;
    if (typed == nullptr)
        Scripting::RaiseInvalidOperationException("The playable passed as an argument is not an %s.", kind);
    return *typed;
}

AnimationClipPlayable& ClipPlayableOf(const void* handle)
{
    return PlayableOfKind<AnimationClipPlayable>(handle, &AnimationScriptingClasses::animationClipPlayable, "AnimationClipPlayable");
}

// Applies the same pair of tests to outputs, C++ type and then script class, and returns a
// reference only when both hold.
AnimationPlayableOutput& AnimationOutputOf(const void* handle)
{
    AnimationPlayableOutput* output = dynamic_cast<AnimationPlayableOutput*>(&OutputFromScriptHandle(handle));
    if (output == nullptr || !output->IsOfScriptType(GetAnimationScriptingClasses().animationPlayableOutput))
        Scripting::RaiseInvalidOperationException("The PlayableOutput passed as an argument is not an AnimationPlayableOutput.");
    return *output;
}

// ZizavEngine.Animations.AnimationClipPlayable
bool AnimationClipPlayable_CreateHandleInternal(const void* graph, ScriptingObjectPtr clip, void* out)
{
    PlayableGraph& owner = GraphFromScriptHandle(graph);
    // OptionalOf is used in place of the raising lookup, and its result goes straight into the new
    // playable.
    AnimationClip* animationClip = Scripting::OptionalOf<AnimationClip>(clip);
    AnimationClipPlayable* playable = owner.CreatePlayable<AnimationClipPlayable>(animationClip);
    // The node is given its single output before its handle is handed out, so a script never sees
    // it without one.
    playable->SetOutputCount(1);
    // The result travels through the out pointer, which must address storage laid out as a
    // ScriptPlayableHandle. True is the only value returned; errors leave as script exceptions.
    Scripting::ValueTo<ScriptPlayableHandle>(out, ScriptHandleOf(*playable));
    return true;
}

ScriptingObjectPtr AnimationClipPlayable_GetAnimationClipInternal(const void* handle)
{
    // A handle of another kind raises inside ClipPlayableOf, before any clip is asked for.
    return Scripting::ScriptingWrapperFor(ClipPlayableOf(handle).GetClip());
}

void AnimationClipPlayable_SetSpeedInternal(const void* handle, float speed)
{
    ClipPlayableOf(handle).SetSpeedFactor(speed);
}

// ZizavEngine.Animations.AnimationMixerPlayable
bool AnimationMixerPlayable_CreateHandleInternal(const void* graph, int32_t inputCount, void* out)
{
    PlayableGraph& owner = GraphFromScriptHandle(graph);
    // A negative count is refused before the node is created, so the graph gains nothing from a
    // bad call. Zero passes and makes a mixer without inputs.
    if (inputCount < 0)
        Scripting::RaiseArgumentException("Playable Input Count cannot be a negative number.");
    AnimationMixerPlayable* playable = owner.CreatePlayable<AnimationMixerPlayable>(inputCount);
    playable->SetOutputCount(1);
    Scripting::ValueTo<ScriptPlayableHandle>(out, ScriptHandleOf(*playable));
    return true;
}

// ZizavEngine.Animations.AnimationPlayableOutput
bool AnimationPlayableOutput_Create(const void* graph, ScriptingStringPtr name, void* out)
{
    PlayableGraph& owner = GraphFromScriptHandle(graph);
    // A null name is accepted and becomes an empty string, unlike the state names in
    // AnimationBindings.cpp, where null raises. The local keeps the characters alive while
    // CreateOutput reads them.
    const EngineString text = name != nullptr ? scripting_string_to_engine_string(name) : EngineString();
    Scripting::ValueTo<ScriptPlayableOutputHandle>(out, ScriptHandleOf(*owner.CreateOutput<AnimationPlayableOutput>(text.c_str())));
    return true;
}

ScriptingObjectPtr AnimationPlayableOutput_GetTarget(const void* handle)
{
    return Scripting::ScriptingWrapperFor(AnimationOutputOf(handle).GetTarget());
}

void AnimationPlayableOutput_SetTarget(const void* handle, ScriptingObjectPtr target)
{
    // The output is checked as in GetTarget, while the target goes through OptionalOf and not the
    // raising lookup.
    AnimationOutputOf(handle).SetTarget(Scripting::OptionalOf<GameObject>(target));
}
}

// The registered names end in _Injected, and the target accessors also carry an Internal prefix
// that their C++ names lack. As with the other animation calls, the cast hides the signatures from
// the compiler: handles and graphs arrive as pointers, and a created handle leaves through the
// last parameter.
void RegisterAnimationPlayableInternalCalls()
{
#define ANIMATION_PLAYABLE_ICALL(Name, Function) scripting_add_internal_call(Name, reinterpret_cast<const void*>(&Function))
    ANIMATION_PLAYABLE_ICALL("ZizavEngine.Animations.AnimationClipPlayable::CreateHandleInternal_Injected", AnimationClipPlayable_CreateHandleInternal);
    ANIMATION_PLAYABLE_ICALL("ZizavEngine.Animations.AnimationClipPlayable::GetAnimationClipInternal_Injected", AnimationClipPlayable_GetAnimationClipInternal);
    ANIMATION_PLAYABLE_ICALL("ZizavEngine.Animations.AnimationClipPlayable::SetSpeedInternal_Injected", AnimationClipPlayable_SetSpeedInternal);
    ANIMATION_PLAYABLE_ICALL("ZizavEngine.Animations.AnimationMixerPlayable::CreateHandleInternal_Injected", AnimationMixerPlayable_CreateHandleInternal);
    ANIMATION_PLAYABLE_ICALL("ZizavEngine.Animations.AnimationPlayableOutput::Create_Injected", AnimationPlayableOutput_Create);
    ANIMATION_PLAYABLE_ICALL("ZizavEngine.Animations.AnimationPlayableOutput::InternalGetTarget_Injected", AnimationPlayableOutput_GetTarget);
    ANIMATION_PLAYABLE_ICALL("ZizavEngine.Animations.AnimationPlayableOutput::InternalSetTarget_Injected", AnimationPlayableOutput_SetTarget);
#undef ANIMATION_PLAYABLE_ICALL
}
