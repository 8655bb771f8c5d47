#pragma once

#include <type_traits>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"

// The toolkit's property setters store a value only when it differs from the stored one and
// say so; their callers dirty nothing on an unchanged assignment.
namespace ZizavEngine::UI
{
struct PropertySetter
{
    // Plain float equality per channel, r, g, b, a: a NaN channel is always a change.
    static bool SetColor(Color& currentValue, Color newValue)
    {
        if (currentValue.r == newValue.r && currentValue.g == newValue.g && currentValue.b == newValue.b && currentValue.a == newValue.a)
            return false;
        currentValue = newValue;
        return true;
    }

    // The value type's own equality: float equality as the runtime's (NaN equals NaN), a
    // record's Equals.
    template<class T>
    requires(!std::is_pointer_v<T>) static bool SetStruct(T& currentValue, T newValue)
    {
        if (Same(currentValue, newValue))
            return false;
        currentValue = newValue;
        return true;
    }

    // Both null is no change; otherwise the stored object's own equality decides.
    template<class T>
    requires std::is_base_of_v<System::Object, T>
    static bool SetClass(T*& currentValue, T* newValue)
    {
        if ((currentValue == nullptr && newValue == nullptr) || (currentValue != nullptr && currentValue->Equals(newValue)))
            return false;
        currentValue = newValue;
        return true;
    }

private:
    template<class T>
    static bool Same(const T& a, const T& b)
    {
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (a != a && b != b);
        else if constexpr (requires { a.Equals(b); })
            return a.Equals(b);
        else
            return a == b;
    }
};
}
