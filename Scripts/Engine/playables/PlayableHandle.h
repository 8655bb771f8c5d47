#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/ScriptMacros.h"

namespace System
{
class Object;
class Type;
}

namespace ZizavEngine::Playables
{
// Names a node of the engine's playable graph: its address and the version it had when named,
// so a handle to a node destroyed and reused can be told from a live one.
struct PlayableHandle
{
    DO2RUR_STRUCT(PlayableHandle)
    // Pointer zero, version 10.
    static PlayableHandle get_Null();
    DO2RUR_METHOD_AS(get_Null, PlayableHandle (*)())
    // Both pointers and both versions equal.
    static bool CompareVersion(PlayableHandle lhs, PlayableHandle rhs);
    DO2RUR_METHOD_AS(CompareVersion, bool (*)(PlayableHandle, PlayableHandle))
    static bool op_Equality(PlayableHandle x, PlayableHandle y) { return CompareVersion(x, y); }
    DO2RUR_METHOD_AS(op_Equality, bool (*)(PlayableHandle, PlayableHandle))
    // False for anything but a boxed handle.
    bool Equals(System::Object* other) const;
    DO2RUR_METHOD(Equals)
    std::int32_t GetHashCode() const;
    DO2RUR_METHOD(GetHashCode)
    // Names a live playable; never raises.
    bool IsValid() const;
    DO2RUR_METHOD(IsValid)
    // The script class the playable reports; the handle errors for a handle that names nothing.
    System::Type* GetPlayableType() const;
    DO2RUR_METHOD(GetPlayableType)
    void SetInputWeight(std::int32_t inputIndex, float weight) const;
    DO2RUR_METHOD(SetInputWeight)
    float GetInputWeight(std::int32_t inputIndex) const;
    DO2RUR_METHOD(GetInputWeight)
    void SetTime(double time) const;
    DO2RUR_METHOD(SetTime)
    double GetTime() const;
    DO2RUR_METHOD(GetTime)
    DO2RUR_FIELD(Internal, System::IntPtr, pointer)
    DO2RUR_FIELD(Internal, std::int32_t, version)
    DO2RUR_END
};
}
