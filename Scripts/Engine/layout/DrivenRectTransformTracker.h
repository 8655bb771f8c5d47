#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/layout/RectTransform.h"

namespace ZizavEngine
{
// Where layout components note the rect-transform properties they drive (as flags). Only editing tools
// use the record: in the player both calls do nothing, so rebuilding layouts costs nothing.
struct DrivenRectTransformTracker
{
    DO2RUR_STRUCT(DrivenRectTransformTracker)
    void Add(Object* driver, RectTransform* rectTransform, std::int32_t drivenProperties)
    {
        (void)driver;
        (void)rectTransform;
        (void)drivenProperties;
    }
    DO2RUR_METHOD(Add)
    void Clear() {}
    DO2RUR_METHOD(Clear)
    DO2RUR_END
};

}
