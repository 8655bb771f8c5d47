/*
 * Forwards the curve operations to engine internal calls, each named by its full script signature
 * and given the script object as its first argument. No key data is kept on this side, and nothing
 * here reads or writes m_Ptr. Only the two factories, Linear and EaseInOut, compute anything: they
 * build two keys, put them in a script array and construct a curve from it. Init has to come
 * before the other operations, and both constructors call it.
 */
#include "Scripts/Engine/math/AnimationCurve.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/FinalizeAfter.h"

namespace ZizavEngine
{
namespace
{
// Puts the keys in the array in argument order without sorting by time, then constructs the curve
// through the constructor that takes a key array.
AnimationCurve* FromTwoKeys(Keyframe first, Keyframe second)
{
    auto* keys = plat::do2rur::NewArray<Keyframe>(2);
    (*keys)[0] = first;
    (*keys)[1] = second;
    return plat::do2rur::New<AnimationCurve>(keys);
}

Keyframe Key(float time, float value, float inTangent, float outTangent)
{
    Keyframe key;
    // Ctor is an ordinary member function that assigns all four fields, so it must run before the
    // key is read.
    key.Ctor(time, value, inTangent, outTangent);
    return key;
}
}

void AnimationCurve::Init(KeyArray* keys)
{
    DO2RUR_ICALL(void (*)(System::Object*, System::Array*), "ZizavEngine.AnimationCurve::Init(ZizavEngine.Keyframe[])");
    // The parameterless constructor passes null here, so null is a normal input. It is tested
    // first because AsObject is called through the pointer.
    icall(this, keys != nullptr ? keys->AsObject() : nullptr);
}

void AnimationCurve::Finalize()
{
    FinalizeAfter(*this, [this] { Cleanup(); });
}

void AnimationCurve::Cleanup()
{
    DO2RUR_ICALL(void (*)(System::Object*), "ZizavEngine.AnimationCurve::Cleanup()");
    icall(this);
}

float AnimationCurve::Evaluate(float time)
{
    DO2RUR_ICALL(float (*)(System::Object*, float), "ZizavEngine.AnimationCurve::Evaluate(System.Single)");
    return icall(this, time);
}

std::int32_t AnimationCurve::AddKey(float time, float value)
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*, float, float), "ZizavEngine.AnimationCurve::AddKey(System.Single,System.Single)");
    return icall(this, time, value);
}

// The key travels by address, as the & in the call's name requires. AddKey_Internal passes the
// address of its own by-value copy, so the caller's key is never exposed to the engine.
std::int32_t AnimationCurve::INTERNAL_CALL_AddKey_Internal(AnimationCurve* self, Keyframe* key)
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*, const void*), "ZizavEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal(ZizavEngine.AnimationCurve,ZizavEngine.Keyframe&)");
    return icall(self, key);
}

std::int32_t AnimationCurve::INTERNAL_CALL_MoveKey(AnimationCurve* self, std::int32_t index, Keyframe* key)
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*, std::int32_t, const void*), "ZizavEngine.AnimationCurve::INTERNAL_CALL_MoveKey(ZizavEngine.AnimationCurve,System.Int32,ZizavEngine.Keyframe&)");
    return icall(self, index, key);
}

void AnimationCurve::RemoveKey(std::int32_t index)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.AnimationCurve::RemoveKey(System.Int32)");
    icall(this, index);
}

// The result comes back through the pointer: GetKey_Internal passes a local key and returns it
// after this call.
void AnimationCurve::INTERNAL_CALL_GetKey_Internal(AnimationCurve* self, std::int32_t index, Keyframe* key)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t, void*), "ZizavEngine.AnimationCurve::INTERNAL_CALL_GetKey_Internal(ZizavEngine.AnimationCurve,System.Int32,ZizavEngine.Keyframe&)");
    icall(self, index, key);
}

std::int32_t AnimationCurve::get_length()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.AnimationCurve::get_length()");
    return icall(this);
}

void AnimationCurve::SetKeys(KeyArray* keys)
{
    DO2RUR_ICALL(void (*)(System::Object*, System::Array*), "ZizavEngine.AnimationCurve::SetKeys(ZizavEngine.Keyframe[])");
    icall(this, keys != nullptr ? keys->AsObject() : nullptr);
}

AnimationCurve::KeyArray* AnimationCurve::GetKeys()
{
    DO2RUR_ICALL(System::Array * (*)(System::Object*), "ZizavEngine.AnimationCurve::GetKeys()");
    System::Array* keys = icall(this);
    // The engine call returns an untyped array, which is turned into a key array here; null stays
    // null.
    return keys != nullptr ? KeyArray::Of(keys) : nullptr;
}

void AnimationCurve::SmoothTangents(std::int32_t index, float weight)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t, float), "ZizavEngine.AnimationCurve::SmoothTangents(System.Int32,System.Single)");
    icall(this, index, weight);
}

std::int32_t AnimationCurve::get_preWrapMode()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.AnimationCurve::get_preWrapMode()");
    return icall(this);
}

void AnimationCurve::set_preWrapMode(std::int32_t value)
{
    // The call's name spells the enum type, while the value crosses as a 32-bit integer, the
    // enum's underlying type.
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.AnimationCurve::set_preWrapMode(ZizavEngine.WrapMode)");
    icall(this, value);
}

std::int32_t AnimationCurve::get_postWrapMode()
{
    DO2RUR_ICALL(std::int32_t(*)(System::Object*), "ZizavEngine.AnimationCurve::get_postWrapMode()");
    return icall(this);
}

void AnimationCurve::set_postWrapMode(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(System::Object*, std::int32_t), "ZizavEngine.AnimationCurve::set_postWrapMode(ZizavEngine.WrapMode)");
    icall(this, value);
}

// The slope is computed once, unguarded: equal times store an infinite or NaN slope.
AnimationCurve* AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    // Linear(0, 0, 2, 10) has slope 5 and gives keys (0, 0) leaving at 5 and (2, 10) entering at
    // 5; the outer tangents stay 0. Constant comes through here with equal values, so its slope is
    // 0 whenever the times differ.
    return FromTwoKeys(Key(timeStart, valueStart, 0.0f, slope), Key(timeEnd, valueEnd, slope, 0.0f));
}

AnimationCurve* AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    return FromTwoKeys(Key(timeStart, valueStart, 0.0f, 0.0f), Key(timeEnd, valueEnd, 0.0f, 0.0f));
}

void RegisterAnimationCurveClasses(plat::do2rur::AssemblyBuilder& a)
{
    // These pairs repeat the C++ enum's numbers and must change with it. Once and Clamp share the
    // value 1, so the number alone cannot tell them apart.
    a.Enum<WrapMode>("ZizavEngine", "WrapMode", {{"Default", 0}, {"Once", 1}, {"Clamp", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
    a.Reg<Keyframe>().Reg<AnimationCurve>();
}
}

// Only the curve is marked finalizable, since it has an engine object to free; a key is a plain
// value.
DO2RUR_DEFINE(ZizavEngine::Keyframe, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Keyframe")
DO2RUR_DEFINE(ZizavEngine::AnimationCurve, "ZizavEngine.CoreModule.dll", "ZizavEngine", "AnimationCurve", .finalizable())
