/*
 * Picks a scale factor and a reference pixels-per-unit value for a root canvas and writes them
 * through two caching setters. OnEnable looks up the canvas and applies the scaling at once; after
 * that, Update in the header repeats it through ApplyScaling. ApplyScaling chooses one of four
 * branches, first by the canvas's render mode and then by the scale mode, and each branch ends in
 * SetCanvasScaleFactor and SetCanvasReferencePixelsPerUnit. The m_Prev fields hold what was last
 * written, and OnDisable puts both values back to 1 and 100.
 */
#include "Scripts/Engine/UI/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/modules/UIModule.h"

namespace ZizavEngine::UI
{
void CanvasScaler::Ctor()
{
    m_ReferencePixelsPerUnit = 100;
    m_ScaleFactor = 1;
    m_ReferenceResolution = Vector2 {800, 600};
    m_PhysicalUnit = PhysicalUnit::Points;
    m_FallbackScreenDPI = 96;
    m_DefaultSpriteDPI = 96;
    m_DynamicPixelsPerUnit = 1;
    // The same 1 and 100 that OnDisable restores, so a first pass that arrives at these values
    // writes nothing to the canvas.
    m_PrevScaleFactor = 1;
    m_PrevReferencePixelsPerUnit = 100;
}

void CanvasScaler::set_referenceResolution(Vector2 value)
{
    constexpr float kMinimum = 0.00001f;
    // Both components are divisors in ApplyScaleWithScreenSize. A tiny negative keeps its sign
    // (-0.000001 becomes -0.00001), while -0.0 passes c >= 0 and becomes +0.00001.
    const auto keepAwayFromZero = [](float c) {
        if (c > -kMinimum && c < kMinimum)
            return c >= 0 ? kMinimum : -kMinimum;
        return c;
    };
    m_ReferenceResolution = Vector2 {keepAwayFromZero(value.x), keepAwayFromZero(value.y)};
}

void CanvasScaler::OnEnable()
{
    UIComponentBase::OnEnable();
    m_Canvas = GetComponent<Canvas>();
    ApplyScaling();
}

void CanvasScaler::OnDisable()
{
    // Done while m_Canvas is still set. The setters update the m_Prev fields too, so enabling
    // again compares against 1 and 100.
    SetCanvasScaleFactor(1);
    SetCanvasReferencePixelsPerUnit(100);
    UIComponentBase::OnDisable();
}

void CanvasScaler::ApplyScaling()
{
    // A nested canvas is left untouched, whatever the settings are.
    if (!ZizavEngine::Object::op_Implicit(m_Canvas) || !m_Canvas->get_isRootCanvas())
        return;
    if (m_Canvas->get_renderMode() == RenderMode::WorldSpace)
    {
        ApplyWorldSpaceScaling();
        return;
    }
    switch (m_ScaleMode)
    {
    case CanvasScaleMode::ConstantPixelSize:
        ApplyConstantPixelSize();
        break;
    case CanvasScaleMode::ScaleWithScreenSize:
        ApplyScaleWithScreenSize();
        break;
    case CanvasScaleMode::ConstantPhysicalSize:
        ApplyConstantPhysicalSize();
        break;
    default:
        break;
    }
}

void CanvasScaler::ApplyWorldSpaceScaling()
{
    SetCanvasScaleFactor(m_DynamicPixelsPerUnit);
    SetCanvasReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ApplyConstantPixelSize()
{
    SetCanvasScaleFactor(m_ScaleFactor);
    SetCanvasReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ApplyScaleWithScreenSize()
{
    Vector2 screenSize {static_cast<float>(Screen::get_width()), static_cast<float>(Screen::get_height())};
    const std::int32_t displayIndex = m_Canvas->get_targetDisplay();
    // Display 0 keeps the Screen size read above, and so does an index past the end of the display
    // list.
    if (displayIndex > 0)
        if (auto* displays = Display::get_displays(); displays != nullptr && displayIndex < displays->Length())
        {
            Display* display = plat::do2rur::Ref<Display>((*displays)[displayIndex]).Get();
            screenSize = Vector2 {static_cast<float>(display->get_renderingWidth()), static_cast<float>(display->get_renderingHeight())};
        }
    float scaleFactor = 0;
    switch (m_ScreenMatchMode)
    {
    case ScreenMatchMode::MatchWidthOrHeight:
    {
        // In log space, so that a half-way match of a screen twice as wide gives the square root.
        const float logWidth = static_cast<float>(std::log(static_cast<double>(screenSize.x / m_ReferenceResolution.x)) / std::log(2.0));
        const float logHeight = static_cast<float>(std::log(static_cast<double>(screenSize.y / m_ReferenceResolution.y)) / std::log(2.0));
        // For 1600 x 600 against 800 x 600 the logs are 1 and 0; a match of 0.5 gives 0.5, and 2
        // to the power 0.5 is about 1.41. A match of 0 follows the width alone, 1 the height
        // alone.
        const float logWeighted = logWidth + (logHeight - logWidth) * std::clamp(m_MatchWidthOrHeight, 0.0f, 1.0f);
        scaleFactor = std::pow(2.0f, logWeighted);
        break;
    }
    case ScreenMatchMode::Expand:
        // The smaller ratio, 1 for that same screen, so the whole reference area still fits.
        scaleFactor = std::min(screenSize.x / m_ReferenceResolution.x, screenSize.y / m_ReferenceResolution.y);
        break;
    case ScreenMatchMode::Shrink:
        // The larger ratio, 2 for that same screen, so the canvas is 800 x 300 units and exceeds
        // the reference in neither direction.
        scaleFactor = std::max(screenSize.x / m_ReferenceResolution.x, screenSize.y / m_ReferenceResolution.y);
        break;
    default:
        break;
    }
    SetCanvasScaleFactor(scaleFactor);
    SetCanvasReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::ApplyConstantPhysicalSize()
{
    float dpi = Screen::get_dpi();
    // Screen reports 0 when it has no DPI to give.
    if (dpi == 0)
        dpi = m_FallbackScreenDPI;
    float unitsPerInch = 1;
    switch (m_PhysicalUnit)
    {
    case PhysicalUnit::Centimeters:
        unitsPerInch = 2.54f;
        break;
    case PhysicalUnit::Millimeters:
        unitsPerInch = 25.4f;
        break;
    case PhysicalUnit::Inches:
        unitsPerInch = 1;
        break;
    case PhysicalUnit::Points:
        unitsPerInch = 72;
        break;
    case PhysicalUnit::Picas:
        unitsPerInch = 6;
        break;
    default:
        break;
    }
    SetCanvasScaleFactor(dpi / unitsPerInch);
    // Points at 96 DPI with the default settings give a factor of 96 / 72 = 1.33 and 72 * 100 / 96
    // = 75 pixels per unit.
    SetCanvasReferencePixelsPerUnit(unitsPerInch * m_ReferencePixelsPerUnit / m_DefaultSpriteDPI);
}

void CanvasScaler::SetCanvasScaleFactor(float scaleFactor)
{
    // Without a live canvas m_PrevScaleFactor stays as it was, so the value still counts as
    // unwritten and goes out on a later call.
    if (scaleFactor == m_PrevScaleFactor || !ZizavEngine::Object::op_Implicit(m_Canvas))
        return;
    m_Canvas->set_scaleFactor(scaleFactor);
    m_PrevScaleFactor = scaleFactor;
}

void CanvasScaler::SetCanvasReferencePixelsPerUnit(float referencePixelsPerUnit)
{
    if (referencePixelsPerUnit == m_PrevReferencePixelsPerUnit || !ZizavEngine::Object::op_Implicit(m_Canvas))
        return;
    m_Canvas->set_referencePixelsPerUnit(referencePixelsPerUnit);
    m_PrevReferencePixelsPerUnit = referencePixelsPerUnit;
}
}
