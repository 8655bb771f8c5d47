#pragma once

#include "Scripts/Engine/layout/DrivenRectTransformTracker.h"
#include "Scripts/Engine/UI/CanvasRebuildRegistry.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"
#include "Scripts/Engine/UI/controls/Selectable.h"
#include "Scripts/Engine/ZizavEvent.h"

// A selectable holding a value in a range, shown by the anchors of a fill rect (or a filled
// image's amount) and of a handle rect, set by pressing and dragging and stepped by moves along
// its own axis.
namespace ZizavEngine::UI
{
enum class SliderAxis : std::int32_t
{
    Horizontal = 0,
    Vertical = 1,
};

enum class SliderDirection : std::int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

class SliderEvent : public Events::ZizavEvent<float>
{
    DO2RUR_CLASS(SliderEvent, Events::ZizavEvent<float>)
    DO2RUR_END
};

class Slider : public Selectable, public EventSystems::IDragReceiver, public EventSystems::IInitializePotentialDragReceiver, public ICanvasRebuildTarget
{
    DO2RUR_CLASS(Slider, Selectable)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    RectTransform* get_fillRect() { return m_FillRect; }
    DO2RUR_METHOD(get_fillRect)
    void set_fillRect(RectTransform* value);
    DO2RUR_METHOD(set_fillRect)
    RectTransform* get_handleRect() { return m_HandleRect; }
    DO2RUR_METHOD(get_handleRect)
    void set_handleRect(RectTransform* value);
    DO2RUR_METHOD(set_handleRect)
    SliderDirection get_direction() { return m_Direction; }
    DO2RUR_METHOD(get_direction)
    void set_direction(SliderDirection value);
    DO2RUR_METHOD(set_direction)
    float get_minValue() { return m_MinValue; }
    DO2RUR_METHOD(get_minValue)
    void set_minValue(float value);
    DO2RUR_METHOD(set_minValue)
    float get_maxValue() { return m_MaxValue; }
    DO2RUR_METHOD(get_maxValue)
    void set_maxValue(float value);
    DO2RUR_METHOD(set_maxValue)
    bool get_wholeNumbers() { return m_WholeNumbers; }
    DO2RUR_METHOD(get_wholeNumbers)
    void set_wholeNumbers(bool value);
    DO2RUR_METHOD(set_wholeNumbers)
    // Whole numbers round halves to the even neighbour.
    virtual float get_value();
    DO2RUR_METHOD(get_value)
    virtual void set_value(float value) { ApplyValue(value, true); }
    DO2RUR_METHOD(set_value)
    // The value setter's effect, as an operation.
    void Set(float input) { ApplyValue(input, true); }
    DO2RUR_METHOD(Set)
    float get_normalizedValue();
    DO2RUR_METHOD(get_normalizedValue)
    void set_normalizedValue(float value);
    DO2RUR_METHOD(set_normalizedValue)
    SliderEvent* get_onValueChanged() { return m_OnValueChanged; }
    DO2RUR_METHOD(get_onValueChanged)
    void set_onValueChanged(SliderEvent* value) { m_OnValueChanged = value; }
    DO2RUR_METHOD(set_onValueChanged)
    float get_stepSize() { return m_WholeNumbers ? 1.0f : (m_MaxValue - m_MinValue) * 0.1f; }
    DO2RUR_METHOD(get_stepSize)
    void SetDirection(SliderDirection direction, bool includeRectLayouts);
    DO2RUR_METHOD(SetDirection)
    virtual void ApplyValue(float input, bool sendCallback);
    DO2RUR_METHOD(ApplyValue)

    Selectable* FindSelectableOnLeft() override;
    Selectable* FindSelectableOnRight() override;
    Selectable* FindSelectableOnUp() override;
    Selectable* FindSelectableOnDown() override;
    void OnMove(EventSystems::AxisEventInfo* eventInfo) override;
    void OnPointerDown(EventSystems::PointerEventInfo* eventInfo) override;
    void OnDrag(EventSystems::PointerEventInfo* eventInfo) override;
    void OnInitializePotentialDrag(EventSystems::PointerEventInfo* eventInfo) override { eventInfo->useDragThreshold = false; }
    void Rebuild(CanvasUpdateStage) override {}
    Transform* get_transform() override { return Component::get_transform(); }
    void LayoutPassComplete() override {}
    void GraphicPassComplete() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override;

    DO2RUR_FIELD(Private, RectTransform*, m_FillRect)
    DO2RUR_FIELD(Private, RectTransform*, m_HandleRect)
    DO2RUR_FIELD(Private, SliderDirection, m_Direction)
    DO2RUR_FIELD(Private, float, m_MinValue)
    DO2RUR_FIELD(Private, float, m_MaxValue)
    DO2RUR_FIELD(Private, bool, m_WholeNumbers)
    DO2RUR_FIELD(Protected, float, m_Value)
    DO2RUR_FIELD(Private, SliderEvent*, m_OnValueChanged)
    DO2RUR_FIELD(Private | NotSerialized, Image*, m_FillImage)
    DO2RUR_FIELD(Private | NotSerialized, Transform*, m_FillTransform)
    DO2RUR_FIELD(Private | NotSerialized, RectTransform*, m_FillContainerRect)
    DO2RUR_FIELD(Private | NotSerialized, Transform*, m_HandleTransform)
    DO2RUR_FIELD(Private | NotSerialized, RectTransform*, m_HandleContainerRect)
    DO2RUR_FIELD(Private | NotSerialized, Vector2, m_Offset)
    DO2RUR_FIELD(Private | NotSerialized, DrivenRectTransformTracker, m_Tracker)
    DO2RUR_END

    SliderAxis get_axis() { return m_Direction == SliderDirection::LeftToRight || m_Direction == SliderDirection::RightToLeft ? SliderAxis::Horizontal : SliderAxis::Vertical; }
    // The axis as the index of a vector component.
    std::int32_t Axis() { return static_cast<std::int32_t>(get_axis()); }
    bool get_reverseValue() { return m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom; }

private:
    float ClampValue(float input);
    void RefreshCachedReferences();
    void RefreshVisuals();
    void DragTo(EventSystems::PointerEventInfo* eventInfo, Camera* camera);
    bool CanDrag(EventSystems::PointerEventInfo* eventInfo);
};
}
