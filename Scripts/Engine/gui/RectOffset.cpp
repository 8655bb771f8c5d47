/*
 * Forwards the members of RectOffset to native functions that the runtime finds by their full
 * signature text. The offsets live in a native block, so the accessors hold no values of their
 * own. Finalize ties the life of that block to the object, unless a style owns it.
 */
#include "Scripts/Engine/gui/RectOffset.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Scripts/Engine/FinalizeAfter.h"

#include <cstdio>

namespace ZizavEngine
{
// The member name is pasted into both the C++ definition and the lookup string, so the two can't
// drift apart. A renamed accessor also needs a native function of the new name.
#define ZIZAV_RECT_OFFSET_GET(Member)                                                         \
    std::int32_t RectOffset::Member()                                                         \
    {                                                                                         \
        DO2RUR_ICALL(std::int32_t (*)(RectOffset*), "ZizavEngine.RectOffset::" #Member "()"); \
        return icall(this);                                                                   \
    }
#define ZIZAV_RECT_OFFSET_SET(Member)                                                                           \
    void RectOffset::Member(std::int32_t value)                                                                 \
    {                                                                                                           \
        DO2RUR_ICALL(void (*)(RectOffset*, std::int32_t), "ZizavEngine.RectOffset::" #Member "(System.Int32)"); \
        icall(this, value);                                                                                     \
    }
// The horizontal and vertical values have getters only.
ZIZAV_RECT_OFFSET_GET(get_left)
ZIZAV_RECT_OFFSET_SET(set_left)
ZIZAV_RECT_OFFSET_GET(get_right)
ZIZAV_RECT_OFFSET_SET(set_right)
ZIZAV_RECT_OFFSET_GET(get_top)
ZIZAV_RECT_OFFSET_SET(set_top)
ZIZAV_RECT_OFFSET_GET(get_bottom)
ZIZAV_RECT_OFFSET_SET(set_bottom)
ZIZAV_RECT_OFFSET_GET(get_horizontal)
ZIZAV_RECT_OFFSET_GET(get_vertical)
#undef ZIZAV_RECT_OFFSET_GET
#undef ZIZAV_RECT_OFFSET_SET

void RectOffset::Init()
{
    DO2RUR_ICALL(void (*)(RectOffset*), "ZizavEngine.RectOffset::Init()");
    icall(this);
}

void RectOffset::Cleanup()
{
    DO2RUR_ICALL(void (*)(RectOffset*), "ZizavEngine.RectOffset::Cleanup()");
    icall(this);
}

void RectOffset::Finalize()
{
    FinalizeAfter(*this, [&] {
        // With a source style set, the block belongs to that style, and freeing it here would
        // leave the style with a dangling pointer.
        if (sourceStyle == nullptr)
            Cleanup();
    });
}

// The result comes back through the third pointer, which Remove points at a local.
void RectOffset::INTERNAL_CALL_Remove(RectOffset* self, Rect* rect, Rect* value)
{
    DO2RUR_ICALL(void (*)(RectOffset*, const void*, void*), "ZizavEngine.RectOffset::INTERNAL_CALL_Remove(ZizavEngine.RectOffset,ZizavEngine.Rect&,ZizavEngine.Rect&)");
    icall(self, rect, value);
}

System::String* RectOffset::ToString()
{
    // Four values of up to 11 characters and 24 fixed ones make 68 plus the terminator, so 96 is
    // enough.
    char text[96];
    std::snprintf(text, sizeof(text), "RectOffset (l:%d r:%d t:%d b:%d)", static_cast<int>(get_left()), static_cast<int>(get_right()), static_cast<int>(get_top()),
        static_cast<int>(get_bottom()));
    return System::String::New(text);
}
}

DO2RUR_DEFINE(ZizavEngine::RectOffset, "ZizavEngine.CoreModule.dll", "ZizavEngine", "RectOffset", .finalizable())
