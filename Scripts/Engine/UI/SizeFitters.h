#pragma once

#include <cstdint>

#include "Scripts/Engine/layout/DrivenRectTransformTracker.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/UI/LayoutSystem.h"

// Components that drive their own rect transform's size: to a width-to-height ratio, or to the
// minimum or preferred size the layout components of the object report.
namespace ZizavEngine::UI
{
enum class AspectMode : std::int32_t
{
    None = 0,
    WidthControlsHeight = 1,
    HeightControlsWidth = 2,
    FitInParent = 3,
    EnvelopeParent = 4,
};

// Works on the rect at once whenever something relevant changes, not in the layout pass.
class AspectRatioFitter : public EventSystems::UIComponentBase, public ILayoutSelfDriver
{
    DO2RUR_CLASS(AspectRatioFitter, EventSystems::UIComponentBase)
public:
    void Ctor() { m_AspectRatio = 1; }
    DO2RUR_METHOD(Ctor)
    AspectMode get_aspectMode() { return m_AspectMode; }
    DO2RUR_METHOD(get_aspectMode)
    void set_aspectMode(AspectMode value);
    DO2RUR_METHOD(set_aspectMode)
    float get_aspectRatio() { return m_AspectRatio; }
    DO2RUR_METHOD(get_aspectRatio)
    void set_aspectRatio(float value);
    DO2RUR_METHOD(set_aspectRatio)
    RectTransform* get_rectTransform();
    DO2RUR_METHOD(get_rectTransform)

    void OnEnable() override { m_DelayedSetDirty = true; }
    void Update();
    DO2RUR_METHOD(Update)
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { UpdateRect(); }
    void ApplyHorizontalLayout() override {}
    void ApplyVerticalLayout() override {}
    void SetDirty() { UpdateRect(); }
    DO2RUR_METHOD(SetDirty)

    DO2RUR_FIELD(Private, AspectMode, m_AspectMode)
    DO2RUR_FIELD(Private, float, m_AspectRatio)
    DO2RUR_FIELD(Private | NotSerialized, RectTransform*, m_Rect)
    DO2RUR_FIELD(Private | NotSerialized, bool, m_DelayedSetDirty)
    DO2RUR_FIELD(Private | NotSerialized, DrivenRectTransformTracker, m_Tracker)
    DO2RUR_END

private:
    void UpdateRect();
    float GetSizeDeltaToProduceSize(float size, std::int32_t axis);
    Vector2 GetParentSize();
};

enum class FitMode : std::int32_t
{
    Unconstrained = 0,
    MinSize = 1,
    PreferredSize = 2,
};

// Sets the size in the layout pass, horizontal before vertical.
class ContentSizeFitter : public EventSystems::UIComponentBase, public ILayoutSelfDriver
{
    DO2RUR_CLASS(ContentSizeFitter, EventSystems::UIComponentBase)
public:
    FitMode get_horizontalFit() { return m_HorizontalFit; }
    DO2RUR_METHOD(get_horizontalFit)
    void set_horizontalFit(FitMode value);
    DO2RUR_METHOD(set_horizontalFit)
    FitMode get_verticalFit() { return m_VerticalFit; }
    DO2RUR_METHOD(get_verticalFit)
    void set_verticalFit(FitMode value);
    DO2RUR_METHOD(set_verticalFit)
    RectTransform* get_rectTransform();
    DO2RUR_METHOD(get_rectTransform)

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    void ApplyHorizontalLayout() override;
    void ApplyVerticalLayout() override { HandleSelfFittingAlongAxis(1); }
    void SetDirty();
    DO2RUR_METHOD(SetDirty)

    DO2RUR_FIELD(Protected, FitMode, m_HorizontalFit)
    DO2RUR_FIELD(Protected, FitMode, m_VerticalFit)
    DO2RUR_FIELD(Private | NotSerialized, RectTransform*, m_Rect)
    DO2RUR_FIELD(Private | NotSerialized, DrivenRectTransformTracker, m_Tracker)
    DO2RUR_END

private:
    void HandleSelfFittingAlongAxis(std::int32_t axis);
};
}
