#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

namespace ZizavEngine
{
// A script object holding a native record that its owner keeps; once the owner zeroes the
// pointer the reference compares equal to null.
class TrackedReference : public System::Object
{
    DO2RUR_CLASS(TrackedReference, System::Object)
public:
    void* GetPtr() const { return m_Ptr.m_value; }
    static bool op_Equality(TrackedReference* x, TrackedReference* y);
    DO2RUR_METHOD(op_Equality)
    static bool op_Inequality(TrackedReference* x, TrackedReference* y) { return !op_Equality(x, y); }
    DO2RUR_METHOD(op_Inequality)
    bool Equals(System::Object* other) override;
    std::int32_t GetHashCode() override;
    // Conversion to bool: alive.
    static bool op_Implicit(TrackedReference* exists) { return !op_Equality(exists, nullptr); }
    DO2RUR_METHOD(op_Implicit)
    DO2RUR_FIELD(Internal, System::IntPtr, m_Ptr)
    DO2RUR_END
};
}
