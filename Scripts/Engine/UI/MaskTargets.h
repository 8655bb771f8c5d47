#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"

namespace ZizavEngine
{
class GameObject;
class RectTransform;
}

// What a masked or clipped element answers its masks.
namespace ZizavEngine::UI
{
class IMaskTarget
{
    DO2RUR_INTERFACE(IMaskTarget)
public:
    // The stencil masks above the element may have changed.
    virtual void RefreshMasking() = 0;
    DO2RUR_METHOD(RefreshMasking)
    DO2RUR_END
};

class IClipTarget
{
    DO2RUR_INTERFACE(IClipTarget)
public:
    virtual GameObject* get_gameObject() = 0;
    DO2RUR_METHOD(get_gameObject)
    // The rectangular mask above the element may have changed.
    virtual void RefreshClipping() = 0;
    DO2RUR_METHOD(RefreshClipping)
    virtual RectTransform* get_rectTransform() = 0;
    DO2RUR_METHOD(get_rectTransform)
    virtual void CullByClipRect(Rect clipRect, bool validRect) = 0;
    DO2RUR_METHOD(CullByClipRect)
    virtual void ApplyClipRect(Rect clipRect, bool validRect) = 0;
    DO2RUR_METHOD(ApplyClipRect)
    DO2RUR_END
};
}
