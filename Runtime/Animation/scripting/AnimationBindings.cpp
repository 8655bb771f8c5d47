// The native side of the animation script API: each internal call resolves its script object
// to the engine object (or, for states, the native state its tracked reference holds) and runs
// one engine operation.
#include "Runtime/Animation/scripting/AnimationBindings.h"
#include "Runtime/Animation/scripting/AnimationScriptingClasses.h"

#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationEvents.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <cstring>

using Scripting::ScriptingObjectToNativeOrRaise;

namespace
{
// Reads one of the table's optional entries, so the result is null when the assembly has no such
// class; both StatePointerOf and AnimationStateToScript test for that. The first call may build
// the whole class table.
ScriptingClassPtr StateClass()
{
    return GetAnimationScriptingClasses().animationState;
}

// Gives the address of the m_Ptr slot inside a script object: the field is looked up by name and
// its offset added to the object's own start. The result is null for a null wrapper, a missing
// class or a missing field. The wrapper's own class is not checked, so callers must pass an
// AnimationState wrapper or the offset lands in some other object's data.
AnimationState** StatePointerOf(ScriptingObjectPtr wrapper)
{
    ScriptingClassPtr klass = StateClass();
    ScriptingFieldPtr field = klass != nullptr ? scripting_class_get_field_from_name(klass, "m_Ptr") : nullptr;
    if (wrapper == nullptr || field == nullptr)
        return nullptr;
    return reinterpret_cast<AnimationState**>(reinterpret_cast<char*>(wrapper) + scripting_field_get_offset(field));
}

// Every AnimationState call below reaches its native state through here. The reference is good
// only for the current call, since the wrapper does not own the state and
// ReleaseAnimationStateWrapper can cut the link later.
AnimationState& StateOf(ScriptingObjectPtr wrapper)
{
    AnimationState** pointer = StatePointerOf(wrapper);
    // Two cases end in the same null exception: no slot could be found, as for a null self, or the
    // slot was emptied because the native state went away while a script still held the wrapper.
    // The slot must be tested before it is read.
    if (pointer == nullptr || *pointer == nullptr)
        Scripting::RaiseNullException("GetRef");
    return **pointer;
}

}

// The state's one wrapper, made on first use and kept while the state lives.
ScriptingObjectPtr AnimationStateToScript(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    // Handing back the existing wrapper keeps identity on the script side: asking twice for the
    // same state yields the same object, so reference comparisons there hold.
    if (ScriptingObjectPtr existing = state->GetScriptingHandle().Resolve())
        return existing;
    ScriptingClassPtr klass = StateClass();
    // The class is an optional entry, so its absence gives the script a null state instead of an
    // error.
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = scripting_object_new(klass);
    // The slot has to be filled before the wrapper is handed out, because StateOf raises on a
    // wrapper whose slot is null.
    if (AnimationState** pointer = StatePointerOf(wrapper))
        *pointer = state;
    // A strong handle keeps the collector from taking the wrapper even when no script refers to
    // it, which is what lets the lookup above find it next time. It also means the wrapper stays
    // until ReleaseAnimationStateWrapper lets the handle go.
    state->GetScriptingHandle().AcquireStrong(wrapper);
    return wrapper;
}

namespace
{
ScriptingObjectPtr StateWrapper(AnimationState* state)
{
    return AnimationStateToScript(state);
}

// Turns a required script string into an engine string and raises for null, so the native calls
// never see a missing name. It returns by value: callers take c_str() inside the same call
// expression, where the temporary lives until the native call returns. Storing that pointer for
// later would leave it dangling.
EngineString NameOf(ScriptingStringPtr name)
{
    if (name == nullptr)
        Scripting::RaiseArgumentNullException("name");
    return scripting_string_to_engine_string(name);
}

// Animation
ScriptingObjectPtr Animation_get_clip(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(ScriptingObjectToNativeOrRaise<Animation>(self).GetClip());
}
void Animation_set_clip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    // The clip goes through OptionalOf here, while AddClip resolves its clip with the lookup that
    // raises.
    ScriptingObjectToNativeOrRaise<Animation>(self).SetClip(Scripting::OptionalOf<AnimationClip>(clip));
}
void Animation_set_playAutomatically(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<Animation>(self).SetPlayAutomatically(value);
}
void Animation_set_wrapMode(ScriptingObjectPtr self, int32_t value)
{
    ScriptingObjectToNativeOrRaise<Animation>(self).SetWrapMode(value);
}
bool Animation_get_isPlaying(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Animation>(self).IsPlaying();
}
void Animation_Stop(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<Animation>(self).Stop();
}
void Animation_Rewind(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<Animation>(self).Rewind();
}
void Animation_Sample(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeOrRaise<Animation>(self).Sample();
}
// Asks about one named state, whereas the isPlaying property above calls the overload without a
// name.
bool Animation_IsPlaying(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return ScriptingObjectToNativeOrRaise<Animation>(self).IsPlaying(NameOf(name).c_str());
}
bool Animation_Play(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t mode)
{
    return ScriptingObjectToNativeOrRaise<Animation>(self).Play(NameOf(name).c_str(), mode);
}
bool Animation_PlayDefaultAnimation(ScriptingObjectPtr self, int32_t mode)
{
    return ScriptingObjectToNativeOrRaise<Animation>(self).PlayDefaultAnimation(mode);
}
void Animation_CrossFade(ScriptingObjectPtr self, ScriptingStringPtr name, float fadeLength, int32_t mode)
{
    ScriptingObjectToNativeOrRaise<Animation>(self).CrossFade(NameOf(name).c_str(), fadeLength, mode);
}
void Animation_AddClip(ScriptingObjectPtr self, ScriptingObjectPtr clip, ScriptingStringPtr newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame)
{
    Animation& animation = ScriptingObjectToNativeOrRaise<Animation>(self);
    // The clip is resolved to a reference first and only then passed by address, so the native
    // AddClip is not reached without a clip. The frame range is passed on as given, with no check
    // at this level.
    animation.AddClip(&ScriptingObjectToNativeOrRaise<AnimationClip>(clip), NameOf(newName).c_str(), firstFrame, lastFrame, addLoopFrame);
}
ScriptingObjectPtr Animation_GetState(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return StateWrapper(ScriptingObjectToNativeOrRaise<Animation>(self).GetState(NameOf(name).c_str()));
}
ScriptingObjectPtr Animation_GetStateAtIndex(ScriptingObjectPtr self, int32_t index)
{
    Animation& animation = ScriptingObjectToNativeOrRaise<Animation>(self);
    // The range is checked before the native lookup, and the count itself is already out of range:
    // with three states, 0 to 2 pass while -1 and 3 raise.
    if (index < 0 || index >= animation.GetStateCount())
        Scripting::RaiseZizavException("Animation State out of bounds!");
    return StateWrapper(animation.GetStateAtIndex(index));
}
// This count is the exclusive upper limit that GetStateAtIndex accepts, so scripts can loop from 0
// to one below it.
int32_t Animation_GetStateCount(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Animation>(self).GetStateCount();
}

// AnimationState
bool AnimationState_get_enabled(ScriptingObjectPtr self)
{
    return StateOf(self).GetEnabled();
}
void AnimationState_set_enabled(ScriptingObjectPtr self, bool value)
{
    StateOf(self).SetEnabled(value);
}
float AnimationState_get_weight(ScriptingObjectPtr self)
{
    return StateOf(self).GetWeight();
}
void AnimationState_set_weight(ScriptingObjectPtr self, float value)
{
    StateOf(self).SetWeightDirect(value);
}
float AnimationState_get_time(ScriptingObjectPtr self)
{
    // The native time is converted explicitly to the float that the script side receives, so any
    // extra precision it carries is lost here.
    return float(StateOf(self).GetTime());
}
void AnimationState_set_time(ScriptingObjectPtr self, float value)
{
    StateOf(self).SetTime(value);
}
float AnimationState_get_normalizedTime(ScriptingObjectPtr self)
{
    AnimationState& state = StateOf(self);
    // The ratio is not wrapped or clamped: a time of 3 on a length of 2 reads as 1.5. A zero
    // length reads as 0, which avoids dividing by zero.
    return state.GetLength() != 0.0f ? float(state.GetTime()) / state.GetLength() : 0.0f;
}
void AnimationState_set_normalizedTime(ScriptingObjectPtr self, float value)
{
    AnimationState& state = StateOf(self);
    // The inverse of the getter: 0.25 on a length of 2 sets the time to 0.5. With a zero length
    // any finite value sets time 0, and the getter then reports 0 whatever was written.
    state.SetTime(value * state.GetLength());
}
float AnimationState_get_speed(ScriptingObjectPtr self)
{
    return StateOf(self).GetSpeed();
}
void AnimationState_set_speed(ScriptingObjectPtr self, float value)
{
    StateOf(self).SetSpeed(value);
}
float AnimationState_get_length(ScriptingObjectPtr self)
{
    return StateOf(self).GetLength();
}
ScriptingObjectPtr AnimationState_get_clip(ScriptingObjectPtr self)
{
    return Scripting::ScriptingWrapperFor(StateOf(self).GetClip());
}

// AnimationClip
void AnimationClip_Internal_CreateAnimationClip(ScriptingObjectPtr self)
{
    // The script object exists first here and the native clip is made to go with it, the reverse
    // of AnimationStateToScript. The clip is connected to self before it is reset and loaded, so
    // both of those steps run on an object that already has its wrapper.
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    Scripting::ConnectScriptingWrapperToObject(self, clip);
    clip->Reset();
    clip->OnLoaded(4);
}
float AnimationClip_get_length(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<AnimationClip>(self).ClipLength();
}
void AnimationClip_AddEventInternal(ScriptingObjectPtr self, ScriptingObjectPtr event)
{
    AnimationClip& clip = ScriptingObjectToNativeOrRaise<AnimationClip>(self);
    AnimationEvent converted;
    // The event is converted into a local before the clip is touched, so a failed conversion
    // raises with the clip's events unchanged.
    if (!AnimationEventFromScript(event, converted))
        Scripting::RaiseArgumentNullException("evt");
    clip.InsertEvent(converted);
}

// AnimatorClipInfo
ScriptingObjectPtr AnimatorClipInfo_ClipInstanceToScriptingObject(int32_t instanceID)
{
    // Starts from an instance ID instead of a script object, so there is no self to resolve and
    // none of the raising lookups above apply.
    return Scripting::InstanceIDToScriptObject(instanceID);
}
}

// Undoes AnimationStateToScript and has to run before the state's memory goes away. Emptying the
// slot makes a wrapper that scripts still hold raise in StateOf instead of reaching a dead state.
void ReleaseAnimationStateWrapper(AnimationState& state)
{
    ScriptingGCHandle& handle = state.GetScriptingHandle();
    // The wrapper is reachable only through the handle, so the slot must be cleared before the
    // handle is released. A state that never had a wrapper skips straight to the release.
    if (ScriptingObjectPtr wrapper = handle.Resolve())
        if (AnimationState** pointer = StatePointerOf(wrapper))
            *pointer = nullptr;
    handle.ReleaseAndClear();
}

// Ties each script method name to its native function. The cast to const void* drops the
// signature, so the compiler cannot notice a parameter list that differs from the script
// declaration; the two must be changed together.
void RegisterAnimationInternalCalls()
{
#define ANIMATION_ICALL(Name, Function) scripting_add_internal_call(Name, reinterpret_cast<const void*>(&Function))
    ANIMATION_ICALL("ZizavEngine.Animation::get_clip", Animation_get_clip);
    ANIMATION_ICALL("ZizavEngine.Animation::set_clip", Animation_set_clip);
    ANIMATION_ICALL("ZizavEngine.Animation::set_playAutomatically", Animation_set_playAutomatically);
    ANIMATION_ICALL("ZizavEngine.Animation::set_wrapMode", Animation_set_wrapMode);
    ANIMATION_ICALL("ZizavEngine.Animation::get_isPlaying", Animation_get_isPlaying);
    // Stop, Rewind and Sample are registered with an INTERNAL_CALL_ prefix that their C++ names
    // lack. The string is what the runtime matches, so renaming the C++ function alone changes
    // nothing for scripts.
    ANIMATION_ICALL("ZizavEngine.Animation::INTERNAL_CALL_Stop", Animation_Stop);
    ANIMATION_ICALL("ZizavEngine.Animation::INTERNAL_CALL_Rewind", Animation_Rewind);
    ANIMATION_ICALL("ZizavEngine.Animation::INTERNAL_CALL_Sample", Animation_Sample);
    ANIMATION_ICALL("ZizavEngine.Animation::IsPlaying", Animation_IsPlaying);
    ANIMATION_ICALL("ZizavEngine.Animation::Play", Animation_Play);
    ANIMATION_ICALL("ZizavEngine.Animation::PlayDefaultAnimation", Animation_PlayDefaultAnimation);
    ANIMATION_ICALL("ZizavEngine.Animation::CrossFade", Animation_CrossFade);
    ANIMATION_ICALL("ZizavEngine.Animation::AddClip", Animation_AddClip);
    ANIMATION_ICALL("ZizavEngine.Animation::GetState", Animation_GetState);
    ANIMATION_ICALL("ZizavEngine.Animation::GetStateAtIndex", Animation_GetStateAtIndex);
    ANIMATION_ICALL("ZizavEngine.Animation::GetStateCount", Animation_GetStateCount);
    ANIMATION_ICALL("ZizavEngine.AnimationState::get_enabled", AnimationState_get_enabled);
    ANIMATION_ICALL("ZizavEngine.AnimationState::set_enabled", AnimationState_set_enabled);
    ANIMATION_ICALL("ZizavEngine.AnimationState::get_weight", AnimationState_get_weight);
    ANIMATION_ICALL("ZizavEngine.AnimationState::set_weight", AnimationState_set_weight);
    ANIMATION_ICALL("ZizavEngine.AnimationState::get_time", AnimationState_get_time);
    ANIMATION_ICALL("ZizavEngine.AnimationState::set_time", AnimationState_set_time);
    ANIMATION_ICALL("ZizavEngine.AnimationState::get_normalizedTime", AnimationState_get_normalizedTime);
    ANIMATION_ICALL("ZizavEngine.AnimationState::set_normalizedTime", AnimationState_set_normalizedTime);
    ANIMATION_ICALL("ZizavEngine.AnimationState::get_speed", AnimationState_get_speed);
    ANIMATION_ICALL("ZizavEngine.AnimationState::set_speed", AnimationState_set_speed);
    ANIMATION_ICALL("ZizavEngine.AnimationState::get_length", AnimationState_get_length);
    ANIMATION_ICALL("ZizavEngine.AnimationState::get_clip", AnimationState_get_clip);
    ANIMATION_ICALL("ZizavEngine.AnimationClip::Internal_CreateAnimationClip", AnimationClip_Internal_CreateAnimationClip);
    ANIMATION_ICALL("ZizavEngine.AnimationClip::get_length", AnimationClip_get_length);
    ANIMATION_ICALL("ZizavEngine.AnimationClip::AddEventInternal", AnimationClip_AddEventInternal);
    ANIMATION_ICALL("ZizavEngine.AnimatorClipInfo::ClipInstanceToScriptingObject", AnimatorClipInfo_ClipInstanceToScriptingObject);
#undef ANIMATION_ICALL
}
