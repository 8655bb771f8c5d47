/*
 * Declares the scaler component, the enums that steer it and the settings its Apply methods read.
 * The property setters only store a value, some after raising it to a minimum, and leave the
 * canvas alone; the change shows at the next ApplyScaling, which Update calls. ApplyScaling and
 * the per-mode methods it dispatches to are virtual, so a subclass can replace one mode. Such an
 * override should still write through the two SetCanvas methods, since they keep the record of the
 * last written values.
 */
#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/UI/UIComponentBase.h"

namespace ZizavEngine
{
// A forward declaration is enough here, because the class holds only a pointer to the canvas.
class Canvas;
}

// Sets a root canvas's scale factor and reference pixels per unit every frame: a fixed factor,
// one from the screen size against a reference resolution, or one from the screen's DPI
// against a physical unit. A world-space canvas gets its dynamic pixels per unit.
namespace ZizavEngine::UI
{
// Consulted only when the canvas is not in world space; a world-space canvas takes its own branch
// before this mode is read.
enum class CanvasScaleMode : std::int32_t
{
    // Uses m_ScaleFactor as it is, whatever the size or DPI of the screen.
    ConstantPixelSize = 0,
    ScaleWithScreenSize = 1,
    ConstantPhysicalSize = 2,
};

// How two ratios, screen width to reference width and screen height to reference height, become
// one factor. For a 1600 x 900 screen against 800 x 600 they are 2 and 1.5.
enum class ScreenMatchMode : std::int32_t
{
    // Blends the logarithms of the ratios by m_MatchWidthOrHeight: 0 gives 2, 1 gives 1.5, and 0.5
    // gives the square root of 3, about 1.73.
    MatchWidthOrHeight = 0,
    // Takes 1.5, so the canvas is about 1067 x 600 units and neither side falls below the
    // reference.
    Expand = 1,
    // Takes 2, so the canvas is 800 x 450 units and neither side goes above the reference.
    Shrink = 2,
};

// The length on the screen that one canvas unit stands for. At 96 DPI the factors are about 37.8,
// 3.78, 96, 1.33 and 16, in the order listed.
enum class PhysicalUnit : std::int32_t
{
    Centimeters = 0,
    Millimeters = 1,
    Inches = 2,
    Points = 3,
    Picas = 4,
};

class CanvasScaler : public EventSystems::UIComponentBase
{
    DO2RUR_CLASS(CanvasScaler, EventSystems::UIComponentBase)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)

    CanvasScaleMode get_scaleMode() { return m_ScaleMode; }
    DO2RUR_METHOD(get_scaleMode)
    void set_scaleMode(CanvasScaleMode value) { m_ScaleMode = value; }
    DO2RUR_METHOD(set_scaleMode)
    float get_referencePixelsPerUnit() { return m_ReferencePixelsPerUnit; }
    DO2RUR_METHOD(get_referencePixelsPerUnit)
    void set_referencePixelsPerUnit(float value) { m_ReferencePixelsPerUnit = value; }
    DO2RUR_METHOD(set_referencePixelsPerUnit)
    float get_scaleFactor() { return m_ScaleFactor; }
    DO2RUR_METHOD(get_scaleFactor)
    // At least 0.01.
    void set_scaleFactor(float value) { m_ScaleFactor = value > 0.01f ? value : 0.01f; }
    DO2RUR_METHOD(set_scaleFactor)
    Vector2 get_referenceResolution() { return m_ReferenceResolution; }
    DO2RUR_METHOD(get_referenceResolution)
    // A component nearer 0 than 1e-5 becomes 1e-5 of its sign (0 counts as positive).
    void set_referenceResolution(Vector2 value);
    DO2RUR_METHOD(set_referenceResolution)
    ScreenMatchMode get_screenMatchMode() { return m_ScreenMatchMode; }
    DO2RUR_METHOD(get_screenMatchMode)
    void set_screenMatchMode(ScreenMatchMode value) { m_ScreenMatchMode = value; }
    DO2RUR_METHOD(set_screenMatchMode)
    float get_matchWidthOrHeight() { return m_MatchWidthOrHeight; }
    DO2RUR_METHOD(get_matchWidthOrHeight)
    void set_matchWidthOrHeight(float value) { m_MatchWidthOrHeight = value; }
    DO2RUR_METHOD(set_matchWidthOrHeight)
    PhysicalUnit get_physicalUnit() { return m_PhysicalUnit; }
    DO2RUR_METHOD(get_physicalUnit)
    void set_physicalUnit(PhysicalUnit value) { m_PhysicalUnit = value; }
    DO2RUR_METHOD(set_physicalUnit)
    float get_fallbackScreenDPI() { return m_FallbackScreenDPI; }
    DO2RUR_METHOD(get_fallbackScreenDPI)
    void set_fallbackScreenDPI(float value) { m_FallbackScreenDPI = value; }
    DO2RUR_METHOD(set_fallbackScreenDPI)
    float get_defaultSpriteDPI() { return m_DefaultSpriteDPI; }
    DO2RUR_METHOD(get_defaultSpriteDPI)
    // At least 1.
    void set_defaultSpriteDPI(float value) { m_DefaultSpriteDPI = value > 1.0f ? value : 1.0f; }
    DO2RUR_METHOD(set_defaultSpriteDPI)
    float get_dynamicPixelsPerUnit() { return m_DynamicPixelsPerUnit; }
    DO2RUR_METHOD(get_dynamicPixelsPerUnit)
    void set_dynamicPixelsPerUnit(float value) { m_DynamicPixelsPerUnit = value; }
    DO2RUR_METHOD(set_dynamicPixelsPerUnit)

    void OnEnable() override;
    void OnDisable() override;
    // Repeated each update because neither the property setters nor a change of screen size
    // triggers scaling here. With nothing changed, the SetCanvas methods find equal values and
    // skip the canvas.
    virtual void Update() { ApplyScaling(); }
    DO2RUR_METHOD(Update)
    virtual void ApplyScaling();
    DO2RUR_METHOD(ApplyScaling)
    virtual void ApplyWorldSpaceScaling();
    DO2RUR_METHOD(ApplyWorldSpaceScaling)
    virtual void ApplyConstantPixelSize();
    DO2RUR_METHOD(ApplyConstantPixelSize)
    virtual void ApplyScaleWithScreenSize();
    DO2RUR_METHOD(ApplyScaleWithScreenSize)
    virtual void ApplyConstantPhysicalSize();
    DO2RUR_METHOD(ApplyConstantPhysicalSize)
    // Written to the canvas only when it differs from the last value written.
    void SetCanvasScaleFactor(float scaleFactor);
    DO2RUR_METHOD(SetCanvasScaleFactor)
    void SetCanvasReferencePixelsPerUnit(float referencePixelsPerUnit);
    DO2RUR_METHOD(SetCanvasReferencePixelsPerUnit)

    DO2RUR_FIELD(Protected, CanvasScaleMode, m_ScaleMode)
    DO2RUR_FIELD(Protected, float, m_ReferencePixelsPerUnit)
    DO2RUR_FIELD(Protected, float, m_ScaleFactor)
    DO2RUR_FIELD(Protected, Vector2, m_ReferenceResolution)
    DO2RUR_FIELD(Protected, ScreenMatchMode, m_ScreenMatchMode)
    DO2RUR_FIELD(Protected, float, m_MatchWidthOrHeight)
    DO2RUR_FIELD(Protected, PhysicalUnit, m_PhysicalUnit)
    DO2RUR_FIELD(Protected, float, m_FallbackScreenDPI)
    DO2RUR_FIELD(Protected, float, m_DefaultSpriteDPI)
    DO2RUR_FIELD(Protected, float, m_DynamicPixelsPerUnit)
    DO2RUR_FIELD(Private | NotSerialized, Canvas*, m_Canvas)
    DO2RUR_FIELD(Private | NotSerialized, float, m_PrevScaleFactor)
    DO2RUR_FIELD(Private | NotSerialized, float, m_PrevReferencePixelsPerUnit)
    DO2RUR_END
};
}
