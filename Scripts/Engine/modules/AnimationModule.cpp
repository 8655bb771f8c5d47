/*
 * Carries calls on clips, legacy animation and the animator from the script classes into the
 * engine. A thin method asks DO2RUR_ICALL for a function pointer under a full script name, then
 * calls it with the object and its arguments unchanged; the property macros supply plain getters
 * and setters. The logic kept on this side is small: the null test in AddEvent, the starting
 * values of an AnimationEvent, the state check in GetClip, and the enumerator, which walks an
 * Animation through GetStateCount and GetStateAtIndex. The end of the code registers the types and
 * binds them to their script names.
 */
#include "Scripts/Engine/modules/AnimationModule.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/PropertyCalls.h"

namespace ZizavEngine
{
void AnimationClip::Internal_CreateAnimationClip(AnimationClip* self)
{
    // DO2RUR_ICALL puts a pointer of the given signature into the local name icall. The string
    // names the engine function and the signature fixes how the arguments pass, so both must agree
    // with the engine's side; the compiler can't check either.
    DO2RUR_ICALL(void (*)(AnimationClip*), "ZizavEngine.AnimationClip::Internal_CreateAnimationClip");
    icall(self);
}
// The property macros define accessors that the header declares, so the type and property name
// here must match the declaration there.
ZIZAV_PROPERTY_GETTER(AnimationClip, float, length)
void AnimationClip::AddEvent(AnimationEvent* event)
{
    // Raises before the internal call is reached, so a null event never gets to the engine by this
    // path. The message names the script parameter evt, not the C++ one.
    if (event == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "Value cannot be null.\nParameter name: evt"));
    AddEventInternal(event);
}
// Takes a plain System::Object, so neither the type nor null is checked here; AddEvent does both
// for its callers.
void AnimationClip::AddEventInternal(System::Object* event)
{
    DO2RUR_ICALL(void (*)(AnimationClip*, System::Object*), "ZizavEngine.AnimationClip::AddEventInternal");
    icall(this, event);
}

void AnimationEvent::Ctor()
{
    m_Time = 0.0f;
    // Both strings get an object here, so their getters don't return null on an event whose
    // strings were never set.
    m_FunctionName = System::String::New("");
    m_StringParameter = System::String::New("");
}

// Static, with the instance ID as its one input: no AnimatorClipInfo is needed for the lookup.
// AnimatorClipInfo::get_clip filters out ID 0 before it comes here.
AnimationClip* AnimatorClipInfo::ClipInstanceToScriptingObject(std::int32_t instanceID)
{
    DO2RUR_ICALL(AnimationClip * (*)(std::int32_t), "ZizavEngine.AnimatorClipInfo::ClipInstanceToScriptingObject");
    return icall(instanceID);
}

// An AnimationState can be changed through enabled, weight, time, normalizedTime and speed; length
// and clip have a getter alone.
ZIZAV_PROPERTY_GETTER(AnimationState, bool, enabled)
ZIZAV_PROPERTY_SETTER(AnimationState, bool, enabled)
ZIZAV_PROPERTY_GETTER(AnimationState, float, weight)
ZIZAV_PROPERTY_SETTER(AnimationState, float, weight)
ZIZAV_PROPERTY_GETTER(AnimationState, float, time)
ZIZAV_PROPERTY_SETTER(AnimationState, float, time)
ZIZAV_PROPERTY_GETTER(AnimationState, float, normalizedTime)
ZIZAV_PROPERTY_SETTER(AnimationState, float, normalizedTime)
ZIZAV_PROPERTY_GETTER(AnimationState, float, speed)
ZIZAV_PROPERTY_SETTER(AnimationState, float, speed)
ZIZAV_PROPERTY_GETTER(AnimationState, float, length)
ZIZAV_PROPERTY_GETTER(AnimationState, AnimationClip*, clip)

ZIZAV_PROPERTY_GETTER(Animation, AnimationClip*, clip)
ZIZAV_PROPERTY_SETTER(Animation, AnimationClip*, clip)
ZIZAV_PROPERTY_SETTER(Animation, bool, playAutomatically)
ZIZAV_PROPERTY_SETTER(Animation, std::int32_t, wrapMode)
ZIZAV_PROPERTY_GETTER(Animation, bool, isPlaying)

void Animation::Stop()
{
    // Stop, Rewind and Sample are bound under names with the INTERNAL_CALL_ prefix, unlike the
    // methods below, which use their own names.
    DO2RUR_ICALL(void (*)(Animation*), "ZizavEngine.Animation::INTERNAL_CALL_Stop");
    icall(this);
}
void Animation::Rewind()
{
    DO2RUR_ICALL(void (*)(Animation*), "ZizavEngine.Animation::INTERNAL_CALL_Rewind");
    icall(this);
}
void Animation::Sample()
{
    DO2RUR_ICALL(void (*)(Animation*), "ZizavEngine.Animation::INTERNAL_CALL_Sample");
    icall(this);
}
bool Animation::IsPlaying(System::String* name)
{
    DO2RUR_ICALL(bool (*)(Animation*, System::String*), "ZizavEngine.Animation::IsPlaying");
    return icall(this, name);
}
bool Animation::Play(System::String* name, std::int32_t mode)
{
    // The shorter Play(name) overload in the header ends here with mode 0. Play without a name
    // goes to PlayDefaultAnimation instead.
    DO2RUR_ICALL(bool (*)(Animation*, System::String*, std::int32_t), "ZizavEngine.Animation::Play");
    return icall(this, name, mode);
}
void Animation::CrossFade(System::String* name, float fadeLength, std::int32_t mode)
{
    DO2RUR_ICALL(void (*)(Animation*, System::String*, float, std::int32_t), "ZizavEngine.Animation::CrossFade");
    icall(this, name, fadeLength, mode);
}
void Animation::AddClip(AnimationClip* clip, System::String* newName, std::int32_t firstFrame, std::int32_t lastFrame, bool addLoopFrame)
{
    DO2RUR_ICALL(void (*)(Animation*, AnimationClip*, System::String*, std::int32_t, std::int32_t, bool), "ZizavEngine.Animation::AddClip");
    icall(this, clip, newName, firstFrame, lastFrame, addLoopFrame);
}
AnimationClip* Animation::GetClip(System::String* name)
{
    AnimationState* state = GetState(name);
    // The order of the tests matters: a null state must be caught before GetPtr is called on it.
    // The second test catches a state object that no longer has a native pointer, so get_clip
    // isn't called on it.
    return state == nullptr || state->GetPtr() == nullptr ? nullptr : state->get_clip();
}
bool Animation::PlayDefaultAnimation(std::int32_t mode)
{
    DO2RUR_ICALL(bool (*)(Animation*, std::int32_t), "ZizavEngine.Animation::PlayDefaultAnimation");
    return icall(this, mode);
}
AnimationState* Animation::GetState(System::String* name)
{
    DO2RUR_ICALL(AnimationState * (*)(Animation*, System::String*), "ZizavEngine.Animation::GetState");
    return icall(this, name);
}
AnimationState* Animation::GetStateAtIndex(std::int32_t index)
{
    DO2RUR_ICALL(AnimationState * (*)(Animation*, std::int32_t), "ZizavEngine.Animation::GetStateAtIndex");
    return icall(this, index);
}
std::int32_t Animation::GetStateCount()
{
    DO2RUR_ICALL(std::int32_t(*)(Animation*), "ZizavEngine.Animation::GetStateCount");
    return icall(this);
}
System::Collections::IEnumerator* Animation::GetEnumerator()
{
    // A new object per call, so nested loops over the same animation keep separate positions.
    return plat::do2rur::New<AnimationEnumerator>(this);
}

void AnimationEnumerator::Ctor(Animation* outer)
{
    m_Outer = outer;
    // One before the first state, because MoveNext advances before it tests.
    m_CurrentIndex = -1;
}
bool AnimationEnumerator::MoveNext()
{
    // The count is read before the index moves. With two states the index goes 0, 1, 2 and the
    // results are true, true, false. A further call still adds one, so only Reset starts a new
    // pass.
    const std::int32_t count = plat::do2rur::Ref<Animation>(m_Outer)->GetStateCount();
    m_CurrentIndex = m_CurrentIndex + 1;
    return m_CurrentIndex < count;
}
System::Object* AnimationEnumerator::get_Current()
{
    // Looks the state up afresh and passes the index on unchecked, so read it only after MoveNext
    // has returned true; before the first call the index is still -1.
    return plat::do2rur::Ref<Animation>(m_Outer)->GetStateAtIndex(m_CurrentIndex);
}

void Animator::SetFloatString(System::String* name, float value)
{
    // The header's SetFloat forwards here; the other methods ending in String pair up with their
    // short names in the same way.
    DO2RUR_ICALL(void (*)(Animator*, System::String*, float), "ZizavEngine.Animator::SetFloatString");
    icall(this, name, value);
}
void Animator::SetBoolString(System::String* name, bool value)
{
    DO2RUR_ICALL(void (*)(Animator*, System::String*, bool), "ZizavEngine.Animator::SetBoolString");
    icall(this, name, value);
}
void Animator::SetTriggerString(System::String* name)
{
    DO2RUR_ICALL(void (*)(Animator*, System::String*), "ZizavEngine.Animator::SetTriggerString");
    icall(this, name);
}
bool Animator::GetBoolString(System::String* name)
{
    DO2RUR_ICALL(bool (*)(Animator*, System::String*), "ZizavEngine.Animator::GetBoolString");
    return icall(this, name);
}
void Animator::ResetTriggerString(System::String* name)
{
    DO2RUR_ICALL(void (*)(Animator*, System::String*), "ZizavEngine.Animator::ResetTriggerString");
    icall(this, name);
}
std::int32_t Animator::get_layerCount()
{
    DO2RUR_ICALL(std::int32_t(*)(Animator*), "ZizavEngine.Animator::get_layerCount");
    return icall(this);
}
float Animator::GetLayerWeight(std::int32_t layer)
{
    DO2RUR_ICALL(float (*)(Animator*, std::int32_t), "ZizavEngine.Animator::GetLayerWeight");
    return icall(this, layer);
}
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(std::int32_t layer)
{
    DO2RUR_ICALL(void (*)(Animator*, std::int32_t, void*), "ZizavEngine.Animator::GetCurrentAnimatorStateInfo");
    // The engine writes the result through an untyped pointer, so the fields of AnimatorStateInfo
    // must keep the order and sizes it expects. The braces zero the struct first, so a field the
    // call leaves alone reads as 0.
    AnimatorStateInfo info {};
    icall(this, layer, &info);
    return info;
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(std::int32_t layer)
{
    DO2RUR_ICALL(void (*)(Animator*, std::int32_t, void*), "ZizavEngine.Animator::GetNextAnimatorStateInfo");
    // Same out-parameter pattern as the current state: zeroed, filled by the engine, then returned
    // by value.
    AnimatorStateInfo info {};
    icall(this, layer, &info);
    return info;
}
plat::do2rur::Array<AnimatorClipInfo>* Animator::GetCurrentAnimatorClipInfo(std::int32_t layer)
{
    // Unlike the state info, the clip list comes back as a script array straight from the call.
    DO2RUR_ICALL(plat::do2rur::Array<AnimatorClipInfo> * (*)(Animator*, std::int32_t), "ZizavEngine.Animator::GetCurrentAnimatorClipInfo");
    return icall(this, layer);
}
plat::do2rur::Array<AnimatorClipInfo>* Animator::GetNextAnimatorClipInfo(std::int32_t layer)
{
    DO2RUR_ICALL(plat::do2rur::Array<AnimatorClipInfo> * (*)(Animator*, std::int32_t), "ZizavEngine.Animator::GetNextAnimatorClipInfo");
    return icall(this, layer);
}
bool Animator::get_hasBoundPlayables()
{
    DO2RUR_ICALL(bool (*)(Animator*), "ZizavEngine.Animator::get_hasBoundPlayables");
    return icall(this);
}
void RegisterAnimationScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    // A new class needs an entry in this chain and a DO2RUR_DEFINE below. Here Motion stands
    // before AnimationClip, the info structs before AnimationEvent, which holds them by value, and
    // Animation before its nested enumerator.
    a.Reg<Motion>().Reg<AnimatorStateInfo>().Reg<AnimatorClipInfo>().Reg<AnimatorTransitionInfo>().Reg<AnimatorControllerParameter>().Reg<HumanBone>().Reg<SkeletonBone>().Reg<AnimationEvent>().Reg<AnimationClip>().Reg<AnimationState>().Reg<Animation>().Reg<AnimationEnumerator>().Reg<Animator>().Reg<StateMachineBehaviour>();
}
}

// These lines stand outside the namespace, so the C++ names are fully qualified. The script name
// can differ from the C++ one: AnimationEnumerator is Enumerator nested in Animation, and its
// entry also names the IEnumerator interface it implements.
DO2RUR_DEFINE(ZizavEngine::Motion, "ZizavEngine.AnimationModule.dll", "ZizavEngine", "Motion")
DO2RUR_DEFINE(ZizavEngine::AnimatorClipInfo, "ZizavEngine.AnimationModule.dll", "ZizavEngine", "AnimatorClipInfo")
DO2RUR_DEFINE(ZizavEngine::AnimatorTransitionInfo, "ZizavEngine.AnimationModule.dll", "ZizavEngine", "AnimatorTransitionInfo")
DO2RUR_DEFINE(ZizavEngine::AnimatorControllerParameter, "ZizavEngine.AnimationModule.dll", "ZizavEngine", "AnimatorControllerParameter")
DO2RUR_DEFINE(ZizavEngine::HumanBone, "ZizavEngine.AnimationModule.dll", "ZizavEngine", "HumanBone")
DO2RUR_DEFINE(ZizavEngine::SkeletonBone, "ZizavEngine.AnimationModule.dll", "ZizavEngine", "SkeletonBone")
DO2RUR_DEFINE(ZizavEngine::AnimationEvent, "ZizavEngine.AnimationModule.dll", "ZizavEngine", "AnimationEvent")
DO2RUR_DEFINE(ZizavEngine::AnimationClip, "ZizavEngine.AnimationModule.dll", "ZizavEngine", "AnimationClip")
DO2RUR_DEFINE(ZizavEngine::AnimationState, "ZizavEngine.AnimationModule.dll", "ZizavEngine", "AnimationState")
DO2RUR_DEFINE(ZizavEngine::Animation, "ZizavEngine.AnimationModule.dll", "ZizavEngine", "Animation")
DO2RUR_DEFINE(ZizavEngine::AnimationEnumerator, "ZizavEngine.AnimationModule.dll", "", "Enumerator",
    .nested_in<ZizavEngine::Animation>().implements<System::Collections::IEnumerator>())
DO2RUR_DEFINE(ZizavEngine::AnimatorStateInfo, "ZizavEngine.AnimationModule.dll", "ZizavEngine", "AnimatorStateInfo")
DO2RUR_DEFINE(ZizavEngine::Animator, "ZizavEngine.AnimationModule.dll", "ZizavEngine", "Animator")
DO2RUR_DEFINE(ZizavEngine::StateMachineBehaviour, "ZizavEngine.AnimationModule.dll", "ZizavEngine", "StateMachineBehaviour")
