#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/ScriptMacros.h"

namespace System
{
class Object;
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
    DO2RUR_FIELD(Internal, System::IntPtr, pointer)
    DO2RUR_FIELD(Internal, std::int32_t, version)
    DO2RUR_END
};
}
