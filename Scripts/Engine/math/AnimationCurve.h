#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

// ZizavEngine.AnimationCurve: a script handle of one engine curve of float keys, created by Init
// and freed by Cleanup from the finalizer; every operation runs on the engine curve.
namespace ZizavEngine
{
enum class WrapMode : std::int32_t
{
    Default = 0,
    Once = 1,
    Clamp = 1,
    Loop = 2,
    PingPong = 4,
    ClampForever = 8,
};

// One key: slopes are value units per time unit; the layout is the engine key's.
struct Keyframe
{
    DO2RUR_STRUCT(Keyframe)
    void Ctor(float t, float v)
    {
        time = t;
        value = v;
        inTangent = 0.0f;
        outTangent = 0.0f;
    }
    DO2RUR_METHOD_AS(Ctor, void (Keyframe::*)(float, float))
    void Ctor(float t, float v, float inSlope, float outSlope)
    {
        time = t;
        value = v;
        inTangent = inSlope;
        outTangent = outSlope;
    }
    DO2RUR_METHOD_AS(Ctor, void (Keyframe::*)(float, float, float, float))
    float get_time() const { return time; }
    DO2RUR_METHOD(get_time)
    DO2RUR_FIELD(Private, float, time)
    DO2RUR_FIELD(Private, float, value)
    DO2RUR_FIELD(Private, float, inTangent)
    DO2RUR_FIELD(Private, float, outTangent)
    DO2RUR_END
};

class AnimationCurve : public System::Object
{
    DO2RUR_CLASS(AnimationCurve, System::Object)
public:
    using KeyArray = plat::do2rur::Array<Keyframe>;

    void Ctor() { Init(nullptr); }
    DO2RUR_METHOD_AS(Ctor, void (AnimationCurve::*)())
    void Ctor(KeyArray* keys) { Init(keys); }
    DO2RUR_METHOD_AS(Ctor, void (AnimationCurve::*)(KeyArray*))
    // The base finalizer runs whatever the clean-up does.
    void Finalize() override;

    void Init(KeyArray* keys);
    DO2RUR_METHOD(Init)
    void Cleanup();
    DO2RUR_METHOD(Cleanup)
    float Evaluate(float time);
    DO2RUR_METHOD(Evaluate)
    KeyArray* get_keys() { return GetKeys(); }
    DO2RUR_METHOD(get_keys)
    void set_keys(KeyArray* keys) { SetKeys(keys); }
    DO2RUR_METHOD(set_keys)
    // The new key's index with its and its neighbours' tangents smoothed; -1 when a key has
    // exactly that time.
    std::int32_t AddKey(float time, float value);
    DO2RUR_METHOD_AS(AddKey, std::int32_t (AnimationCurve::*)(float, float))
    std::int32_t AddKey(Keyframe key) { return AddKey_Internal(key); }
    DO2RUR_METHOD_AS(AddKey, std::int32_t (AnimationCurve::*)(Keyframe))
    std::int32_t AddKey_Internal(Keyframe key) { return INTERNAL_CALL_AddKey_Internal(this, &key); }
    DO2RUR_METHOD(AddKey_Internal)
    static std::int32_t INTERNAL_CALL_AddKey_Internal(AnimationCurve* self, Keyframe* key);
    DO2RUR_METHOD(INTERNAL_CALL_AddKey_Internal)
    std::int32_t MoveKey(std::int32_t index, Keyframe key) { return INTERNAL_CALL_MoveKey(this, index, &key); }
    DO2RUR_METHOD(MoveKey)
    static std::int32_t INTERNAL_CALL_MoveKey(AnimationCurve* self, std::int32_t index, Keyframe* key);
    DO2RUR_METHOD(INTERNAL_CALL_MoveKey)
    void RemoveKey(std::int32_t index);
    DO2RUR_METHOD(RemoveKey)
    Keyframe get_Item(std::int32_t index) { return GetKey_Internal(index); }
    DO2RUR_METHOD(get_Item)
    Keyframe GetKey_Internal(std::int32_t index)
    {
        Keyframe key;
        INTERNAL_CALL_GetKey_Internal(this, index, &key);
        return key;
    }
    DO2RUR_METHOD(GetKey_Internal)
    static void INTERNAL_CALL_GetKey_Internal(AnimationCurve* self, std::int32_t index, Keyframe* key);
    DO2RUR_METHOD(INTERNAL_CALL_GetKey_Internal)
    std::int32_t get_length();
    DO2RUR_METHOD(get_length)
    void SetKeys(KeyArray* keys);
    DO2RUR_METHOD(SetKeys)
    KeyArray* GetKeys();
    DO2RUR_METHOD(GetKeys)
    void SmoothTangents(std::int32_t index, float weight);
    DO2RUR_METHOD(SmoothTangents)
    // ZizavEngine.WrapMode numbers.
    std::int32_t get_preWrapMode();
    DO2RUR_METHOD(get_preWrapMode)
    void set_preWrapMode(std::int32_t value);
    DO2RUR_METHOD(set_preWrapMode)
    std::int32_t get_postWrapMode();
    DO2RUR_METHOD(get_postWrapMode)
    void set_postWrapMode(std::int32_t value);
    DO2RUR_METHOD(set_postWrapMode)

    // Two keys: the slope between them leaves the first key and enters the second.
    static AnimationCurve* Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    DO2RUR_METHOD(Linear)
    // Two keys with flat tangents: an ease-in, ease-out transition.
    static AnimationCurve* EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    DO2RUR_METHOD(EaseInOut)
    static AnimationCurve* Constant(float timeStart, float timeEnd, float value) { return Linear(timeStart, value, timeEnd, value); }
    DO2RUR_METHOD(Constant)

    DO2RUR_FIELD(Internal, System::IntPtr, m_Ptr)
    DO2RUR_END
};
}

namespace plat::do2rur
{
class AssemblyBuilder;
}

namespace ZizavEngine
{
// Adds the curve, its key and ZizavEngine.WrapMode to the core module's registration list.
void RegisterAnimationCurveClasses(plat::do2rur::AssemblyBuilder& a);
}
