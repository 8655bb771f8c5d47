#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"

namespace ZizavEngine
{
// ZizavEngine.RectOffset: four integer edge offsets (left, right, top, bottom) in a native block
// that the offset owns, or that a style owns (the second constructor); only an owned block is
// freed by Cleanup.
class RectOffset : public System::Object
{
    DO2RUR_CLASS(RectOffset, System::Object)
public:
    void Ctor() { Init(); }
    DO2RUR_METHOD_AS(Ctor, void (RectOffset::*)())
    void Ctor(System::Object* sourceStyle, System::IntPtr source)
    {
        this->sourceStyle = sourceStyle;
        nativeOffsets = source;
    }
    DO2RUR_METHOD_AS(Ctor, void (RectOffset::*)(System::Object*, System::IntPtr))
    void Init();
    DO2RUR_METHOD(Init)
    void Cleanup();
    DO2RUR_METHOD(Cleanup)
    // The base finalizer runs whatever the clean-up does.
    void Finalize() override;

    std::int32_t get_left();
    DO2RUR_METHOD(get_left)
    void set_left(std::int32_t value);
    DO2RUR_METHOD(set_left)
    std::int32_t get_right();
    DO2RUR_METHOD(get_right)
    void set_right(std::int32_t value);
    DO2RUR_METHOD(set_right)
    std::int32_t get_top();
    DO2RUR_METHOD(get_top)
    void set_top(std::int32_t value);
    DO2RUR_METHOD(set_top)
    std::int32_t get_bottom();
    DO2RUR_METHOD(get_bottom)
    void set_bottom(std::int32_t value);
    DO2RUR_METHOD(set_bottom)
    std::int32_t get_horizontal();
    DO2RUR_METHOD(get_horizontal)
    std::int32_t get_vertical();
    DO2RUR_METHOD(get_vertical)
    // The rectangle shrunk by the offsets (unclamped).
    Rect Remove(Rect rect)
    {
        Rect result {};
        INTERNAL_CALL_Remove(this, &rect, &result);
        return result;
    }
    DO2RUR_METHOD(Remove)
    static void INTERNAL_CALL_Remove(RectOffset* self, Rect* rect, Rect* value);
    System::String* ToString() override;

    DO2RUR_FIELD(Internal, System::IntPtr, nativeOffsets)
    DO2RUR_FIELD(Private, System::Object*, sourceStyle)
    DO2RUR_END
};
}
