// The native side of the line renderer's script calls: points, the world-space flag, and the
// start and end widths and colours written into the line's width curve and colour gradient.
#include "Runtime/Graphics/LineRenderer/LineRendererBindings.h"

#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <algorithm>
#include <cstring>

using Scripting::ScriptingObjectToNativeOrRaise;

namespace
{
// The count goes through unchecked, as SetPositionsCount deals with bad values itself: a count of
// -1 logs an error and leaves the line with no points.
void LineRenderer_set_positionCount(ScriptingObjectPtr self, int32_t count)
{
    ScriptingObjectToNativeOrRaise<LineRenderer>(self).SetPositionsCount(count);
}

void LineRenderer_SetPosition_Injected(ScriptingObjectPtr self, int32_t index, const void* position)
{
    Vector3f point;
    // The point arrives as an untyped pointer and its bytes are copied straight out, so the
    // script's struct must have the size and field order of Vector3f.
    std::memcpy(&point, Scripting::Required(position), sizeof(point));
    ScriptingObjectToNativeOrRaise<LineRenderer>(self).SetPosition(index, point);
}

void LineRenderer_set_useWorldSpace(ScriptingObjectPtr self, bool value)
{
    ScriptingObjectToNativeOrRaise<LineRenderer>(self).SetUseWorldSpace(value);
}

// The curve value that draws the width; a zero multiplier draws nothing whatever the curve
// holds, so the width is kept as it is rather than as an infinite value.
float WidthValue(float width, const LineParameters& parameters)
{
    // With a multiplier of 2, a width of 0.5 is stored as 0.25, which the multiplier brings back
    // to 0.5 when the line is drawn.
    return parameters.widthMultiplier != 0.0f ? width / parameters.widthMultiplier : width;
}

void LineRenderer_set_startWidth(ScriptingObjectPtr self, float width)
{
    LineParameters& parameters = ScriptingObjectToNativeOrRaise<LineRenderer>(self).GetParametersWritable();
    AnimationCurve& curve = parameters.widthCurve;
    // An empty curve needs a key before GetKey(0) can be used; the 1.0 given here is only a
    // placeholder, overwritten by the next statement.
    if (curve.GetKeyCount() == 0)
        curve.AddKeySmoothed(0.0f, 1.0f);
    curve.GetKey(0).value = WidthValue(width, parameters);
    // The key was changed through a reference, so the curve has to be told to drop what it cached
    // from the old value.
    curve.InvalidateCache();
}

void LineRenderer_set_endWidth(ScriptingObjectPtr self, float width)
{
    LineParameters& parameters = ScriptingObjectToNativeOrRaise<LineRenderer>(self).GetParametersWritable();
    AnimationCurve& curve = parameters.widthCurve;
    const float value = WidthValue(width, parameters);
    // Two or more keys: the last one takes the value and keeps its time. The default single key
    // (0, 1) stays, and an end width of 0.75 adds (1, 0.75), so the line tapers from 1 to 0.75.
    if (curve.GetKeyCount() >= 2)
        curve.GetKey(curve.GetKeyCount() - 1).value = value;
    else if (curve.GetKeyCount() == 0 || curve.GetKey(0).time != 1.0f)
        curve.AddKeySmoothed(1.0f, value);
    curve.InvalidateCache();
}

// Stored as the colour's 8-bit value over 255.
ColorRGBAf Quantized(const ColorRGBAf& colour)
{
    // The cast cuts off rather than rounds: 0.5 becomes 127.5, then 127, and is stored as 127/255,
    // about 0.498. Clamping first keeps values outside 0 to 1 within the 8-bit range.
    auto channel = [](float c) { return float(int(std::clamp(c, 0.0f, 1.0f) * 255.0f)) / 255.0f; };
    return ColorRGBAf(channel(colour.r), channel(colour.g), channel(colour.b), channel(colour.a));
}

void LineRenderer_set_startColor_Injected(ScriptingObjectPtr self, const void* value)
{
    ColorRGBAf colour;
    std::memcpy(&colour, Scripting::Required(value), sizeof(colour));
    Gradient& gradient = ScriptingObjectToNativeOrRaise<LineRenderer>(self).GetParametersWritable().colorGradient;
    const ColorRGBAf stored = Quantized(colour);
    // Slot 0 holds both the first colour key and the first alpha key, so all four channels go to
    // the same slot whatever the two key counts are.
    gradient.m_Keys[0].r = stored.r;
    gradient.m_Keys[0].g = stored.g;
    gradient.m_Keys[0].b = stored.b;
    gradient.m_Keys[0].a = stored.a;
}

void LineRenderer_set_endColor_Injected(ScriptingObjectPtr self, const void* value)
{
    ColorRGBAf colour;
    std::memcpy(&colour, Scripting::Required(value), sizeof(colour));
    Gradient& gradient = ScriptingObjectToNativeOrRaise<LineRenderer>(self).GetParametersWritable().colorGradient;
    // At least two keys of each kind; an added key sits at the end of the line.
    if (gradient.m_NumColorKeys < 2)
    {
        gradient.m_Keys[1].r = gradient.m_Keys[0].r;
        gradient.m_Keys[1].g = gradient.m_Keys[0].g;
        gradient.m_Keys[1].b = gradient.m_Keys[0].b;
        gradient.m_ColorTimes[1] = 65535;
        gradient.m_NumColorKeys = 2;
    }
    // Colour and alpha keys share the slots but have their own counts and times, so each kind is
    // topped up separately and only its own channels are written.
    if (gradient.m_NumAlphaKeys < 2)
    {
        gradient.m_Keys[1].a = gradient.m_Keys[0].a;
        gradient.m_AlphaTimes[1] = 65535;
        gradient.m_NumAlphaKeys = 2;
    }
    const ColorRGBAf stored = Quantized(colour);
    // The last colour key and the last alpha key can be in different slots: with three colour keys
    // and two alpha keys, the colour goes to slot 2 and the alpha to slot 1.
    ColorRGBAf& lastColour = gradient.m_Keys[gradient.m_NumColorKeys - 1];
    lastColour.r = stored.r;
    lastColour.g = stored.g;
    lastColour.b = stored.b;
    gradient.m_Keys[gradient.m_NumAlphaKeys - 1].a = stored.a;
}
}

void RegisterLineRendererInternalCalls()
{
// The cast drops the function's type, so the compiler can't compare a signature with its script
// declaration; change both together.
#define LINE_ICALL(Name, Function) scripting_add_internal_call(Name, reinterpret_cast<const void*>(&Function))
    LINE_ICALL("ZizavEngine.LineRenderer::set_positionCount", LineRenderer_set_positionCount);
    LINE_ICALL("ZizavEngine.LineRenderer::SetPosition_Injected", LineRenderer_SetPosition_Injected);
    LINE_ICALL("ZizavEngine.LineRenderer::set_useWorldSpace", LineRenderer_set_useWorldSpace);
    LINE_ICALL("ZizavEngine.LineRenderer::set_startWidth", LineRenderer_set_startWidth);
    LINE_ICALL("ZizavEngine.LineRenderer::set_endWidth", LineRenderer_set_endWidth);
    LINE_ICALL("ZizavEngine.LineRenderer::set_startColor_Injected", LineRenderer_set_startColor_Injected);
    LINE_ICALL("ZizavEngine.LineRenderer::set_endColor_Injected", LineRenderer_set_endColor_Injected);
#undef LINE_ICALL
}
