/*
 * Connects the script class AnimationCurve to the engine curve. Init creates an engine curve and
 * stores its address in the script object, the other calls fetch it from there, and Cleanup
 * deletes it and clears the field. Calls that take an index go through CurveAtIndex, which raises
 * a script exception before a bad index reaches the engine. Key arrays are copied across in both
 * directions, so script and engine share no key memory. The registration at the end makes the
 * functions known under their script names.
 */
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// A script curve holds the address of its engine curve in the field after its header; keys
// cross as the engine's 16-byte key records.
namespace
{
// Also the element stride of script key arrays, so the script's Keyframe and the engine's must
// keep the same layout.
constexpr std::int32_t kKeySize = static_cast<std::int32_t>(sizeof(Keyframe));

// Returns a reference so that Init and Cleanup can write the field. It does not test self, so
// callers check for null first.
AnimationCurve*& CurveField(ScriptingObjectPtr self)
{
    return *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(self) + plat::do2rur::layout::kFirstFieldOffset);
}

AnimationCurve& CurveOf(ScriptingObjectPtr self)
{
    // A null object and one whose curve is missing or already cleaned up raise the same exception.
    // The raise does not return, so the dereference below gets a curve.
    AnimationCurve* curve = self != nullptr ? CurveField(self) : nullptr;
    if (curve == nullptr)
        Scripting::RaiseNullException("GetRef");
    return *curve;
}

// Negative first, then the missing curve, then the upper bound, each failure with the
// operation's name.
AnimationCurve& CurveAtIndex(ScriptingObjectPtr self, std::int32_t index, const char* operation)
{
    if (index < 0)
        Scripting::RaiseIndexOutOfRangeException("%s", operation);
    AnimationCurve& curve = CurveOf(self);
    // With three keys, 0 to 2 pass and 3 fails here; on an empty curve every index fails. Index -1
    // fails above even when self is null.
    if (index >= curve.GetKeyCount())
        Scripting::RaiseIndexOutOfRangeException("%s", operation);
    return curve;
}

// Keys with a non-finite time or value are dropped, as the engine curve never evaluates them;
// the rest are sorted by time, keys of equal times all kept. The drop comes first: a time that is
// not a number has no place in the order.
void SetKeysOf(AnimationCurve& curve, ScriptingArrayPtr keys)
{
    // A null array counts as empty, so it leaves the curve without keys.
    const std::uintptr_t count = keys != nullptr ? scripting_array_length_safe(keys) : 0;
    std::vector<Keyframe> copy(count);
    for (std::uintptr_t i = 0; i < count; ++i)
        std::memcpy(&copy[i], scripting_array_element_ptr(keys, kKeySize, i), sizeof(Keyframe));
    curve.Assign(copy.data(), copy.data() + copy.size());
    // Read from the curve, since dropped keys can make it smaller than count. With no key there is
    // no GetKey(0) to take the address of, and one key needs no sorting.
    if (curve.GetKeyCount() < 2)
        return;
    Keyframe* first = &curve.GetKey(0);
    std::sort(first, first + curve.GetKeyCount(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // The sort wrote through a pointer into the curve's keys, so what the curve cached from the
    // old order has to go.
    curve.InvalidateCache();
}

void AnimationCurve_Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    AnimationCurve* curve = new AnimationCurve();
    // The script object owns the new curve from here on, until Cleanup deletes it.
    CurveField(Scripting::CheckNotNull(self)) = curve;
    SetKeysOf(*curve, keys);
}

// The address is cleared with the curve, so later calls raise instead of reading freed memory.
void AnimationCurve_Cleanup(ScriptingObjectPtr self)
{
    // There is nothing to free on a null object or after an earlier Cleanup, so a second call does
    // nothing.
    if (self == nullptr || CurveField(self) == nullptr)
        return;
    delete CurveField(self);
    CurveField(self) = nullptr;
}

float AnimationCurve_Evaluate(ScriptingObjectPtr self, float time)
{
    return CurveOf(self).Evaluate(time);
}

int32_t AnimationCurve_AddKey(ScriptingObjectPtr self, float time, float value)
{
    return CurveOf(self).AddKeySmoothed(time, value);
}

// Keyframe arguments come as untyped pointers, so that callers call through this exact type.
int32_t AnimationCurve_INTERNAL_CALL_AddKey_Internal(ScriptingObjectPtr self, const void* key)
{
    // The curve is resolved before the key pointer is checked, so a missing curve is reported
    // first.
    AnimationCurve& curve = CurveOf(self);
    return curve.AddKey(*Scripting::Required(static_cast<const Keyframe*>(key)));
}

int32_t AnimationCurve_INTERNAL_CALL_MoveKey(ScriptingObjectPtr self, int32_t index, const void* key)
{
    AnimationCurve& curve = CurveAtIndex(self, index, "MoveKey");
    // The result comes from the curve, since a new time can change the key's place in the order.
    return curve.MoveKey(index, *Scripting::Required(static_cast<const Keyframe*>(key)));
}

void AnimationCurve_RemoveKey(ScriptingObjectPtr self, int32_t index)
{
    // The range is half open: index 2 removes from 2 up to but not including 3.
    CurveAtIndex(self, index, "RemoveKey").RemoveKeys(index, index + 1);
}

int32_t AnimationCurve_get_length(ScriptingObjectPtr self)
{
    return CurveOf(self).GetKeyCount();
}

void AnimationCurve_SetKeys(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    SetKeysOf(CurveOf(self), keys);
}

void AnimationCurve_INTERNAL_CALL_GetKey_Internal(ScriptingObjectPtr self, int32_t index, void* out)
{
    const Keyframe& key = CurveAtIndex(self, index, "GetKey").GetKey(index);
    *Scripting::Required(static_cast<Keyframe*>(out)) = key;
}

ScriptingArrayPtr AnimationCurve_GetKeys(ScriptingObjectPtr self)
{
    const AnimationCurve& curve = CurveOf(self);
    ScriptingClassPtr keyClass = FindClassInAssembly("ZizavEngine.dll", "ZizavEngine", "Keyframe");
    if (keyClass == nullptr)
        Scripting::RaiseInvalidOperationException("ZizavEngine.Keyframe is not registered");
    const int count = curve.GetKeyCount();
    // An empty curve gives an array of length zero, not null. The keys are copies: changing them
    // has no effect on the curve until they are passed to SetKeys.
    ScriptingArrayPtr keys = scripting_array_new(keyClass, kKeySize, static_cast<std::uintptr_t>(count));
    for (int i = 0; i < count; ++i)
        std::memcpy(scripting_array_element_ptr(keys, kKeySize, static_cast<std::uintptr_t>(i)), &curve.GetKey(i), sizeof(Keyframe));
    return keys;
}

void AnimationCurve_SmoothTangents(ScriptingObjectPtr self, int32_t index, float weight)
{
    CurveAtIndex(self, index, "SmoothTangents").SmoothTangents(index, weight);
}

int32_t AnimationCurve_get_preWrapMode(ScriptingObjectPtr self)
{
    return CurveOf(self).GetPreInfinity();
}

void AnimationCurve_set_preWrapMode(ScriptingObjectPtr self, int32_t mode)
{
    CurveOf(self).SetPreInfinity(mode);
}

int32_t AnimationCurve_get_postWrapMode(ScriptingObjectPtr self)
{
    return CurveOf(self).GetPostInfinity();
}

void AnimationCurve_set_postWrapMode(ScriptingObjectPtr self, int32_t mode)
{
    CurveOf(self).SetPostInfinity(mode);
}
}

void RegisterAnimationCurveInternalCalls()
{
    // The cast to an untyped pointer drops the signature, so the compiler does not notice a
    // mismatch: a changed name or parameter list here must be matched by the script declaration.
    scripting_add_internal_call("ZizavEngine.AnimationCurve::Init", reinterpret_cast<const void*>(&AnimationCurve_Init));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::Cleanup", reinterpret_cast<const void*>(&AnimationCurve_Cleanup));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::Evaluate", reinterpret_cast<const void*>(&AnimationCurve_Evaluate));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::AddKey", reinterpret_cast<const void*>(&AnimationCurve_AddKey));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal", reinterpret_cast<const void*>(&AnimationCurve_INTERNAL_CALL_AddKey_Internal));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::INTERNAL_CALL_MoveKey", reinterpret_cast<const void*>(&AnimationCurve_INTERNAL_CALL_MoveKey));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::RemoveKey", reinterpret_cast<const void*>(&AnimationCurve_RemoveKey));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::get_length", reinterpret_cast<const void*>(&AnimationCurve_get_length));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::SetKeys", reinterpret_cast<const void*>(&AnimationCurve_SetKeys));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::INTERNAL_CALL_GetKey_Internal", reinterpret_cast<const void*>(&AnimationCurve_INTERNAL_CALL_GetKey_Internal));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::GetKeys", reinterpret_cast<const void*>(&AnimationCurve_GetKeys));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::SmoothTangents", reinterpret_cast<const void*>(&AnimationCurve_SmoothTangents));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::get_preWrapMode", reinterpret_cast<const void*>(&AnimationCurve_get_preWrapMode));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::set_preWrapMode", reinterpret_cast<const void*>(&AnimationCurve_set_preWrapMode));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::get_postWrapMode", reinterpret_cast<const void*>(&AnimationCurve_get_postWrapMode));
    scripting_add_internal_call("ZizavEngine.AnimationCurve::set_postWrapMode", reinterpret_cast<const void*>(&AnimationCurve_set_postWrapMode));
}
