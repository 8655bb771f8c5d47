#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Scripts/Engine/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// The least of a canvas graphic: a component whose look the canvas builds again once it is
// marked dirty, and the property setter that stores a value and marks its graphic only when the
// value changed, so that assigning a property its current value costs no rebuild.
namespace ZizavEngine::UI
{
namespace detail
{
// The value types' own equality: exact per field, NaN equal to NaN, as their Equals.
inline bool SameFloat(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}
inline bool SameValue(const Color& a, const Color& b)
{
    return SameFloat(a.r, b.r) && SameFloat(a.g, b.g) && SameFloat(a.b, b.b) && SameFloat(a.a, b.a);
}
inline bool SameValue(const Vector2& a, const Vector2& b)
{
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y);
}
template<class T>
requires(std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> || std::is_enum_v<T>) bool SameValue(T a, T b)
{
    return a == b;
}
// References: equal when both are null, else as the stored object's own (virtual) equality.
template<class T>
requires std::is_base_of_v<System::Object, T>
bool SameValue(T* stored, T* value)
{
    return stored == nullptr ? value == nullptr : stored->Equals(value);
}
}

class UiGraphic : public NuboBehaviour
{
    DO2RUR_CLASS(UiGraphic, NuboBehaviour)
public:
    bool get_IsDirty() const { return m_IsDirty; }
    DO2RUR_METHOD(get_IsDirty)
    void MarkDirty() { m_IsDirty = true; }
    DO2RUR_METHOD(MarkDirty)

    // For bool, int32, enumerations, colours, two-float vectors and references; true when it
    // stored the value.
    template<class T>
    bool SetPropertyValue(T& field, T value)
    {
        if (detail::SameValue(field, value))
            return false;
        field = value;
        MarkDirty();
        return true;
    }

    DO2RUR_FIELD(Private, bool, m_IsDirty)
    DO2RUR_END
};
}
