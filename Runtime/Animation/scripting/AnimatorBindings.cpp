// The Animator's internal calls: parameters by name, each failure reported as the engine's
// warning for that result.
#include "Runtime/Animation/scripting/AnimatorBindings.h"
#include "Runtime/Animation/scripting/AnimationScriptingClasses.h"

#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/playables/AnimatorControllerPlayable.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstdio>
#include <cstring>
#include <vector>

using Scripting::ScriptingObjectToNativeOrRaise;

namespace
{
// A null script string becomes an empty name here, so callers can hash it and print it without a
// null check of their own.
EngineString ParameterNameOf(ScriptingStringPtr name)
{
    return name == nullptr ? EngineString() : scripting_string_to_engine_string(name);
}

// An empty name gives id 0 without being hashed. A null script string takes the same path, since
// ParameterNameOf has already made it empty.
int32_t ParameterIdOf(const EngineString& name)
{
    return name.empty() ? 0 : Animator::StringToHash(name.c_str());
}

// Turns a failed parameter call into one warning. The three known failures each pick a format with
// a single %s slot for the name. The callers test for kParameterDone first, so a successful call
// costs no formatting.
void ReportParameterError(int result, const EngineString& name, const Animator& animator)
{
    const char* format = nullptr;
    if (result == Animator::kParameterDrivenByCurve)
        format = "Parameter '%s' is controlled by a curve.";
    else if (result == Animator::kParameterNotFound)
        format = "Parameter '%s' does not exist.";
    else if (result == Animator::kParameterTypeMismatch)
        format = "Parameter type '%s' does not match.";
    // A result code with no text of its own ends here silently. This return also keeps snprintf
    // from being handed a null format.
    if (format == nullptr)
        return;
    // snprintf cuts the text to fit and still terminates it, so a very long parameter name gives a
    // warning of at most 511 characters.
    char message[512];
    std::snprintf(message, sizeof(message), format, name.c_str());
    // The animator's instance ID goes along with the message, so the warning is tied to the object
    // whose parameter failed.
    LogString(message, 0, __FILE__, __LINE__, kLogModeWarning, animator.GetInstanceID());
}

// The pattern of the parameter calls: resolve the script object, turn the name into text, call the
// animator by id, and report if the result is not kParameterDone. The script gets no return value,
// so the warning is its sole sign of failure.
void Animator_SetFloatString(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    Animator& animator = ScriptingObjectToNativeOrRaise<Animator>(self);
    // The text is kept as well as the id because the warning has to print the name, which cannot
    // be recovered from a hash.
    const EngineString text = ParameterNameOf(name);
    const int result = animator.SetFloat(ParameterIdOf(text), value);
    if (result != Animator::kParameterDone)
        ReportParameterError(result, text, animator);
}

void Animator_SetBoolString(ScriptingObjectPtr self, ScriptingStringPtr name, bool value)
{
    Animator& animator = ScriptingObjectToNativeOrRaise<Animator>(self);
    const EngineString text = ParameterNameOf(name);
    const int result = animator.SetBool(ParameterIdOf(text), value);
    if (result != Animator::kParameterDone)
        ReportParameterError(result, text, animator);
}

// A trigger takes no value: setting and resetting are two separate calls, each with its own result
// to check.
void Animator_SetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animator& animator = ScriptingObjectToNativeOrRaise<Animator>(self);
    const EngineString text = ParameterNameOf(name);
    const int result = animator.SetTrigger(ParameterIdOf(text));
    if (result != Animator::kParameterDone)
        ReportParameterError(result, text, animator);
}

void Animator_ResetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animator& animator = ScriptingObjectToNativeOrRaise<Animator>(self);
    const EngineString text = ParameterNameOf(name);
    const int result = animator.ResetTrigger(ParameterIdOf(text));
    if (result != Animator::kParameterDone)
        ReportParameterError(result, text, animator);
}

int32_t Animator_get_layerCount(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Animator>(self).GetLayerCount();
}

float Animator_GetLayerWeight(ScriptingObjectPtr self, int32_t layer)
{
    return ScriptingObjectToNativeOrRaise<Animator>(self).GetLayerWeight(layer);
}

// The record goes out through the script's pointer: its twin there is another type.
void Animator_GetCurrentAnimatorStateInfo(ScriptingObjectPtr self, int32_t layer, void* out)
{
    AnimatorStateInfo info;
    ScriptingObjectToNativeOrRaise<Animator>(self).GetAnimatorStateInfo(layer, Animator::kCurrentStateInfo, info);
    Scripting::ValueTo(out, info);
}

// The record goes out through the script's pointer: its twin there is another type.
void Animator_GetNextAnimatorStateInfo(ScriptingObjectPtr self, int32_t layer, void* out)
{
    AnimatorStateInfo info;
    // Differs from the current-state call only in this selector; both fill a native record first
    // and then hand it to the script.
    ScriptingObjectToNativeOrRaise<Animator>(self).GetAnimatorStateInfo(layer, Animator::kNextStateInfo, info);
    Scripting::ValueTo(out, info);
}

// Builds the script array for both clip info calls, with the flag choosing the current or the next
// state. The native list is collected first because its length must be known before the array can
// be made.
ScriptingArrayPtr ClipInfoArray(const Animator& animator, int32_t layer, bool current)
{
    std::vector<AnimatorClipInfo> clips;
    animator.GetAnimatorClipInfo(layer, current ? Animator::kCurrentStateInfo : Animator::kNextStateInfo, clips);
    // A clip whose ID no longer leads to an object is handed over with ID 0. Its entry stays in
    // the list, so the array keeps its length and the other fields still reach the script.
    for (AnimatorClipInfo& clip : clips)
        if (Object::IDToPointer(clip.clipInstanceID) == nullptr)
            clip.clipInstanceID = 0;
    ScriptingClassPtr klass = GetAnimationScriptingClasses().animatorClipInfo;
    // The array cannot be made without its element class, so a missing registration raises in the
    // script instead of passing null to scripting_array_new.
    if (klass == nullptr)
        Scripting::RaiseInvalidOperationException("The script class AnimatorClipInfo is not registered.");
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(AnimatorClipInfo), clips.size());
    // An empty list gives an empty array, which has no element 0 to take the address of. Otherwise
    // the records are copied as raw bytes, so the script struct must keep the same field order and
    // size as AnimatorClipInfo. A field added on one side has to be added on the other.
    if (!clips.empty())
        std::memcpy(scripting_array_element_ptr(array, sizeof(AnimatorClipInfo), 0), clips.data(), clips.size() * sizeof(AnimatorClipInfo));
    return array;
}

ScriptingArrayPtr Animator_GetCurrentAnimatorClipInfo(ScriptingObjectPtr self, int32_t layer)
{
    return ClipInfoArray(ScriptingObjectToNativeOrRaise<Animator>(self), layer, true);
}

ScriptingArrayPtr Animator_GetNextAnimatorClipInfo(ScriptingObjectPtr self, int32_t layer)
{
    return ClipInfoArray(ScriptingObjectToNativeOrRaise<Animator>(self), layer, false);
}

bool Animator_get_hasBoundPlayables(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeOrRaise<Animator>(self).HasBoundPlayables();
}

bool Animator_GetBoolString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animator& animator = ScriptingObjectToNativeOrRaise<Animator>(self);
    const EngineString text = ParameterNameOf(name);
    // Starts as false, so when GetBool fails without writing a value the script reads false and
    // the warning is logged.
    bool value = false;
    const int result = animator.GetBool(ParameterIdOf(text), value);
    if (result != Animator::kParameterDone)
        ReportParameterError(result, text, animator);
    return value;
}
}

// Binds each function above to the name its script method is looked up by. A new binding has no
// effect until it has a line here.
void RegisterAnimatorInternalCalls()
{
// The cast drops the function's signature, so the compiler cannot check it against the script
// declaration: parameter types and order have to be kept equal by hand.
#define ANIMATOR_ICALL(Name, Function) scripting_add_internal_call(Name, reinterpret_cast<const void*>(&Function))
    ANIMATOR_ICALL("ZizavEngine.Animator::SetFloatString", Animator_SetFloatString);
    ANIMATOR_ICALL("ZizavEngine.Animator::SetBoolString", Animator_SetBoolString);
    ANIMATOR_ICALL("ZizavEngine.Animator::SetTriggerString", Animator_SetTriggerString);
    ANIMATOR_ICALL("ZizavEngine.Animator::GetBoolString", Animator_GetBoolString);
    ANIMATOR_ICALL("ZizavEngine.Animator::ResetTriggerString", Animator_ResetTriggerString);
    ANIMATOR_ICALL("ZizavEngine.Animator::get_layerCount", Animator_get_layerCount);
    ANIMATOR_ICALL("ZizavEngine.Animator::GetLayerWeight", Animator_GetLayerWeight);
    ANIMATOR_ICALL("ZizavEngine.Animator::GetCurrentAnimatorStateInfo", Animator_GetCurrentAnimatorStateInfo);
    ANIMATOR_ICALL("ZizavEngine.Animator::GetNextAnimatorStateInfo", Animator_GetNextAnimatorStateInfo);
    ANIMATOR_ICALL("ZizavEngine.Animator::get_hasBoundPlayables", Animator_get_hasBoundPlayables);
    ANIMATOR_ICALL("ZizavEngine.Animator::GetCurrentAnimatorClipInfo", Animator_GetCurrentAnimatorClipInfo);
    ANIMATOR_ICALL("ZizavEngine.Animator::GetNextAnimatorClipInfo", Animator_GetNextAnimatorClipInfo);
#undef ANIMATOR_ICALL
}
