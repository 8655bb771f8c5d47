/*
 * Declares the animation types that scripts see and describes their methods and fields to the
 * script runtime. Two playback systems sit side by side: Animation plays clips by name and hands
 * out AnimationState objects, while Animator is driven by named parameters and reports its layers
 * through small info structs. AnimationClip and AnimationEvent serve both, and an event records
 * which of the two sent it. Short overloads fill in default arguments and forward to a full
 * version, which makes the internal call. RegisterAnimationScriptClasses must run to add the types
 * to an assembly under construction.
 */
#pragma once

#include <cstdint>

#include "Scripts/Engine/Object.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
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
// Adds no members of its own; it is the common base that AnimationClip derives from.
class Motion : public Object
{
    // Members between this macro and DO2RUR_END are described to the runtime by the DO2RUR_METHOD
    // and DO2RUR_FIELD lines. A method without such a line is plain C++ to this description.
    DO2RUR_CLASS(Motion, Object)
public:
    DO2RUR_END
};

// Declared early because AnimationEvent stores a pointer to its sending state before the full
// class appears.
class AnimationState;

// A layer's current or next state as the animator reports it.
struct AnimatorStateInfo
{
    // The engine fills this struct through a raw pointer, so fields without a getter, such as
    // m_Speed and m_Tag, still have to stay in place: removing one would shift those after it. The
    // three hashes are separate values, and get_nameHash returns m_Path, while m_Name is behind
    // get_shortNameHash.
    DO2RUR_STRUCT(AnimatorStateInfo)
    std::int32_t get_shortNameHash() const { return m_Name; }
    DO2RUR_METHOD(get_shortNameHash)
    std::int32_t get_nameHash() const { return m_Path; }
    DO2RUR_METHOD(get_nameHash)
    std::int32_t get_fullPathHash() const { return m_FullPath; }
    DO2RUR_METHOD(get_fullPathHash)
    float get_normalizedTime() const { return m_NormalizedTime; }
    DO2RUR_METHOD(get_normalizedTime)
    float get_length() const { return m_Length; }
    DO2RUR_METHOD(get_length)
    bool get_loop() const { return m_Loop != 0; }
    // The flag is stored as a 32-bit integer, and any non-zero value counts as looping.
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

// Needed by AnimatorClipInfo, which returns clip pointers before the class is defined.
class AnimationClip;

// One clip a layer plays, with its share of the layer's pose.
struct AnimatorClipInfo
{
    // Holds the clip as an instance ID, not a pointer, so the struct keeps no reference to the
    // clip object. An ID of 0 means no clip, and get_clip then returns null without calling the
    // engine. For any other ID, each get_clip call repeats the lookup, so keep the result when it
    // is needed several times.
    DO2RUR_STRUCT(AnimatorClipInfo)
    AnimationClip* get_clip() const { return m_ClipInstanceID != 0 ? ClipInstanceToScriptingObject(m_ClipInstanceID) : nullptr; }
    DO2RUR_METHOD(get_clip)
    float get_weight() const { return m_Weight; }
    DO2RUR_METHOD(get_weight)
    static AnimationClip* ClipInstanceToScriptingObject(std::int32_t instanceID);
    DO2RUR_METHOD(ClipInstanceToScriptingObject)
    DO2RUR_FIELD(Private, std::int32_t, m_ClipInstanceID)
    DO2RUR_FIELD(Private, float, m_Weight)
    DO2RUR_END
};

// A layer's transition as the animator reports it.
struct AnimatorTransitionInfo
{
    // Here get_nameHash returns m_Name, unlike the getter of the same name in AnimatorStateInfo,
    // which returns m_Path. The any-state flag is a real bool, where the loop flag of a state is
    // an integer; keep the two layouts apart when editing.
    DO2RUR_STRUCT(AnimatorTransitionInfo)
    std::int32_t get_fullPathHash() const { return m_FullPath; }
    DO2RUR_METHOD(get_fullPathHash)
    std::int32_t get_nameHash() const { return m_Name; }
    DO2RUR_METHOD(get_nameHash)
    float get_normalizedTime() const { return m_NormalizedTime; }
    DO2RUR_METHOD(get_normalizedTime)
    bool get_anyState() const { return m_AnyState; }
    DO2RUR_METHOD(get_anyState)
    DO2RUR_FIELD(Private, std::int32_t, m_FullPath)
    DO2RUR_FIELD(Private, std::int32_t, m_UserName)
    DO2RUR_FIELD(Private, std::int32_t, m_Name)
    DO2RUR_FIELD(Private, float, m_NormalizedTime)
    DO2RUR_FIELD(Private, bool, m_AnyState)
    DO2RUR_FIELD(Private, std::int32_t, m_TransitionType)
    DO2RUR_END
};

// One parameter of a controller: its name, kind and default values.
class AnimatorControllerParameter : public System::Object
{
    // Default values for float, int and bool have separate fields, so one class serves parameters
    // of different kinds, with the kind in m_Type.
    DO2RUR_CLASS(AnimatorControllerParameter, System::Object)
public:
    System::String* get_name() const { return m_Name; }
    DO2RUR_METHOD(get_name)
    DO2RUR_FIELD(Internal, System::String*, m_Name)
    DO2RUR_FIELD(Internal, std::int32_t, m_Type)
    DO2RUR_FIELD(Internal, float, m_DefaultFloat)
    DO2RUR_FIELD(Internal, std::int32_t, m_DefaultInt)
    DO2RUR_FIELD(Internal, bool, m_DefaultBool)
    DO2RUR_END
};

// An avatar's mapping of one hierarchy bone to a human bone, by name.
struct HumanBone
{
    // Both names are references to script strings, so a zeroed HumanBone has null names.
    DO2RUR_STRUCT(HumanBone)
    DO2RUR_FIELD(Private, System::String*, m_BoneName)
    DO2RUR_FIELD(Private, System::String*, m_HumanName)
    DO2RUR_END
};

// A bone of an avatar's skeleton, by name and parent name.
struct SkeletonBone
{
    // The parent is given by name, not by pointer or index, so the hierarchy has to be rebuilt by
    // matching parentName against the name of another bone.
    DO2RUR_STRUCT(SkeletonBone)
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Internal, System::String*, parentName)
    DO2RUR_END
};

// A clip's call of a script method at a time; the engine fills the sender fields while it
// delivers the event.
class AnimationEvent : public System::Object
{
    // A script sets the time, the function name and the four parameters (string, object, float,
    // int) and then passes the event to AnimationClip::AddEvent. The source, the sending state and
    // the two info structs have getters but no setters, since they describe a delivery.
    DO2RUR_CLASS(AnimationEvent, System::Object)
public:
    // Sets the time and both strings; the other fields aren't touched by it.
    void Ctor();
    DO2RUR_METHOD(Ctor)
    float get_time() const { return m_Time; }
    DO2RUR_METHOD(get_time)
    void set_time(float value) { m_Time = value; }
    DO2RUR_METHOD(set_time)
    System::String* get_functionName() const { return m_FunctionName; }
    DO2RUR_METHOD(get_functionName)
    void set_functionName(System::String* value) { m_FunctionName = value; }
    DO2RUR_METHOD(set_functionName)
    System::String* get_stringParameter() const { return m_StringParameter; }
    DO2RUR_METHOD(get_stringParameter)
    void set_stringParameter(System::String* value) { m_StringParameter = value; }
    DO2RUR_METHOD(set_stringParameter)
    Object* get_objectReferenceParameter() const { return m_ObjectReferenceParameter; }
    // Typed as the engine's Object, so a plain System::Object can't be stored here.
    DO2RUR_METHOD(get_objectReferenceParameter)
    void set_objectReferenceParameter(Object* value) { m_ObjectReferenceParameter = value; }
    DO2RUR_METHOD(set_objectReferenceParameter)
    float get_floatParameter() const { return m_FloatParameter; }
    DO2RUR_METHOD(get_floatParameter)
    void set_floatParameter(float value) { m_FloatParameter = value; }
    DO2RUR_METHOD(set_floatParameter)
    std::int32_t get_intParameter() const { return m_IntParameter; }
    DO2RUR_METHOD(get_intParameter)
    void set_intParameter(std::int32_t value) { m_IntParameter = value; }
    DO2RUR_METHOD(set_intParameter)
    // Who sent it: 1 a legacy animation state, 2 an animator, 0 neither.
    bool get_isFiredByLegacy() const { return m_Source == 1; }
    DO2RUR_METHOD(get_isFiredByLegacy)
    bool get_isFiredByAnimator() const { return m_Source == 2; }
    DO2RUR_METHOD(get_isFiredByAnimator)
    AnimationState* get_animationState() const { return m_StateSender; }
    // Returned without looking at m_Source, so test get_isFiredByLegacy first: the state belongs
    // to events sent by legacy animation.
    DO2RUR_METHOD(get_animationState)
    AnimatorStateInfo get_animatorStateInfo() const { return m_AnimatorStateInfo; }
    // This getter and the next return copies, so changing the result doesn't change the event.
    // Test get_isFiredByAnimator before relying on them.
    DO2RUR_METHOD(get_animatorStateInfo)
    AnimatorClipInfo get_animatorClipInfo() const { return m_AnimatorClipInfo; }
    DO2RUR_METHOD(get_animatorClipInfo)

    DO2RUR_FIELD(Internal, float, m_Time)
    DO2RUR_FIELD(Internal, System::String*, m_FunctionName)
    DO2RUR_FIELD(Internal, System::String*, m_StringParameter)
    DO2RUR_FIELD(Internal, Object*, m_ObjectReferenceParameter)
    DO2RUR_FIELD(Internal, float, m_FloatParameter)
    DO2RUR_FIELD(Internal, std::int32_t, m_IntParameter)
    DO2RUR_FIELD(Internal, std::int32_t, m_MessageOptions)
    DO2RUR_FIELD(Internal, std::int32_t, m_Source)
    DO2RUR_FIELD(Internal, AnimationState*, m_StateSender)
    DO2RUR_FIELD(Internal, AnimatorStateInfo, m_AnimatorStateInfo)
    DO2RUR_FIELD(Internal, AnimatorClipInfo, m_AnimatorClipInfo)
    DO2RUR_END
};

// A clip made from script gets its engine side in the constructor, through a static internal call
// that receives the new object. Reading the length and adding events then go to the engine as
// well, so the class has no fields of its own here.
class AnimationClip : public Motion
{
    DO2RUR_CLASS(AnimationClip, Motion)
public:
    void Ctor() { Internal_CreateAnimationClip(this); }
    DO2RUR_METHOD(Ctor)
    static void Internal_CreateAnimationClip(AnimationClip* self);
    float get_length();
    DO2RUR_METHOD(get_length)
    // Copies the event into the clip's events, in time order; null raises.
    void AddEvent(AnimationEvent* event);
    // Use this one from C++ code: AddEventInternal accepts any object and skips the null test.
    DO2RUR_METHOD(AddEvent)
    void AddEventInternal(System::Object* event);
    DO2RUR_METHOD(AddEventInternal)
    DO2RUR_END
};

// One entry of an Animation, reached by name through GetState or by index through GetStateAtIndex.
// It is a tracked reference, so the script object can outlive the native state behind it;
// Animation::GetClip shows the test to make, GetPtr against null, before using a state that was
// kept. The values aren't cached here: the accessors ask the engine.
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

// Playback by clip name, or of the default clip when no name is given. The overloads without a
// mode pass 0, and those that take a name end in one internal call per operation. States are found
// with get_Item, which may return null, or by enumeration.
class Animation : public Behaviour
{
    DO2RUR_CLASS(Animation, Behaviour)
public:
    AnimationClip* get_clip();
    DO2RUR_METHOD(get_clip)
    void set_clip(AnimationClip* value);
    DO2RUR_METHOD(set_clip)
    void set_playAutomatically(bool value);
    // This property and wrapMode can be set but not read back through this class.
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
    // Asks about one named animation, while get_isPlaying takes no name.
    DO2RUR_METHOD(IsPlaying)
    AnimationState* get_Item(System::String* name) { return GetState(name); }
    // Gives the state as the engine returns it, without the null and GetPtr tests that GetClip
    // makes, so the caller has to make them.
    DO2RUR_METHOD(get_Item)
    bool Play() { return PlayDefaultAnimation(0); }
    // Play is overloaded, so its name alone wouldn't say which function is meant; DO2RUR_METHOD_AS
    // picks one by its signature. A new overload needs its own line with the exact type.
    DO2RUR_METHOD_AS(Play, bool (Animation::*)())
    bool Play(std::int32_t mode) { return PlayDefaultAnimation(mode); }
    // A literal 0 selects this overload, because it matches the integer exactly, and not the
    // string version with a null name.
    DO2RUR_METHOD_AS(Play, bool (Animation::*)(std::int32_t))
    bool Play(System::String* name, std::int32_t mode);
    DO2RUR_METHOD_AS(Play, bool (Animation::*)(System::String*, std::int32_t))
    bool Play(System::String* name) { return Play(name, 0); }
    DO2RUR_METHOD_AS(Play, bool (Animation::*)(System::String*))
    void CrossFade(System::String* name, float fadeLength, std::int32_t mode);
    DO2RUR_METHOD_AS(CrossFade, void (Animation::*)(System::String*, float, std::int32_t))
    void CrossFade(System::String* name, float fadeLength) { CrossFade(name, fadeLength, 0); }
    // Only the mode is filled in; the fade length has no default and must be given.
    DO2RUR_METHOD_AS(CrossFade, void (Animation::*)(System::String*, float))
    void AddClip(AnimationClip* clip, System::String* newName, std::int32_t firstFrame, std::int32_t lastFrame, bool addLoopFrame);
    DO2RUR_METHOD_AS(AddClip, void (Animation::*)(AnimationClip*, System::String*, std::int32_t, std::int32_t, bool))
    void AddClip(AnimationClip* clip, System::String* newName, std::int32_t firstFrame, std::int32_t lastFrame)
    {
        // Keeps the frame range and adds no loop frame.
        AddClip(clip, newName, firstFrame, lastFrame, false);
    }
    DO2RUR_METHOD_AS(AddClip, void (Animation::*)(AnimationClip*, System::String*, std::int32_t, std::int32_t))
    void AddClip(AnimationClip* clip, System::String* newName) { AddClip(clip, newName, INT32_MIN, INT32_MAX, false); }
    // The widest possible 32-bit range, so no frame is cut off at either end.
    DO2RUR_METHOD_AS(AddClip, void (Animation::*)(AnimationClip*, System::String*))
    // The clip of the named state; null when no state has the name or it is dead.
    AnimationClip* GetClip(System::String* name);
    DO2RUR_METHOD(GetClip)
    bool PlayDefaultAnimation(std::int32_t mode);
    // GetState, GetStateAtIndex and GetStateCount are the primitives under get_Item, GetClip and
    // the enumerator; valid indices for a walk run from 0 to the count minus one.
    AnimationState* GetState(System::String* name);
    AnimationState* GetStateAtIndex(std::int32_t index);
    std::int32_t GetStateCount();
    // A new enumerator over the states, before the first.
    System::Collections::IEnumerator* GetEnumerator();
    DO2RUR_METHOD(GetEnumerator)
    DO2RUR_END
};

// Walks an animation's states by index; the count is read again at every step.
class AnimationEnumerator : public System::Object, public System::Collections::IEnumerator
{
    // Because the count isn't fixed at the start, adding or removing states during a walk can make
    // it skip or repeat one. To remove states, collect them first and remove them after the loop.
    DO2RUR_CLASS(AnimationEnumerator, System::Object)
public:
    // Keeps a reference to the animation and doesn't copy its states.
    void Ctor(Animation* outer);
    DO2RUR_METHOD(Ctor)
    bool MoveNext() override;
    DO2RUR_METHOD(MoveNext)
    System::Object* get_Current() override;
    DO2RUR_METHOD(get_Current)
    void Reset() override { m_CurrentIndex = -1; }
    // Goes back before the first state, so MoveNext has to be called again before get_Current.
    DO2RUR_METHOD(Reset)
    DO2RUR_FIELD(Private, Animation*, m_Outer)
    DO2RUR_FIELD(Private, std::int32_t, m_CurrentIndex)
    DO2RUR_END
};

// Script data a controller attaches to its states: the animator calls the methods a subclass
// declares ("OnStateEnter", "OnStateUpdate", "OnStateExit", ...) as those states are entered,
// played and left.
class StateMachineBehaviour : public ScriptableObject
{
    // Declares no virtual methods, so the compiler can't catch a misspelt or wrongly typed message
    // method in a subclass.
    DO2RUR_CLASS(StateMachineBehaviour, ScriptableObject)
public:
    DO2RUR_END
};

// Adds the classes above to the animation module's registration.
void RegisterAnimationScriptClasses(plat::do2rur::AssemblyBuilder& a);
// The Animator's parameters by name: a missing parameter or one of another kind is reported
// by the engine as a warning.
class Animator : public Behaviour
{
    // The layer methods take an index and pass it on unchecked; get_layerCount gives the number of
    // layers. Results are snapshots: a returned state info doesn't follow the animator, so fetch
    // it again when a fresh value is needed.
    DO2RUR_CLASS(Animator, Behaviour)
public:
    // The short names, such as SetFloat and GetBool, are inline forwards for C++ callers. The
    // String versions are the ones described to the runtime, so a change in behaviour belongs
    // there.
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
    plat::do2rur::Array<AnimatorClipInfo>* GetCurrentAnimatorClipInfo(std::int32_t layer);
    // An array, because a layer can play several clips at once; the weight in each entry gives
    // that clip's share.
    DO2RUR_METHOD(GetCurrentAnimatorClipInfo)
    plat::do2rur::Array<AnimatorClipInfo>* GetNextAnimatorClipInfo(std::int32_t layer);
    DO2RUR_METHOD(GetNextAnimatorClipInfo)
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
