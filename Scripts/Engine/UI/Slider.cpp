#include "Scripts/Engine/UI/controls/Slider.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/controls/AxisControl.h"
#include "Scripts/Engine/UI/controls/ControlHelpers.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/UI/Image.h"
#include "Scripts/Engine/UI/PropertySetter.h"
#include "Scripts/Engine/modules/UIModule.h"

namespace ZizavEngine::UI
{
using Controls::Alive;
using Controls::kDrivenAnchors;
using Controls::On;
void Slider::Ctor()
{
    Selectable::Ctor();
    m_MaxValue = 1;
    m_OnValueChanged = plat::do2rur::New<SliderEvent>();
}

void Slider::set_fillRect(RectTransform* value)
{
    if (!PropertySetter::SetClass(m_FillRect, value))
        return;
    RefreshCachedReferences();
    RefreshVisuals();
}

void Slider::set_handleRect(RectTransform* value)
{
    if (!PropertySetter::SetClass(m_HandleRect, value))
        return;
    RefreshCachedReferences();
    RefreshVisuals();
}

void Slider::set_direction(SliderDirection value)
{
    if (PropertySetter::SetStruct(m_Direction, value))
        RefreshVisuals();
}

void Slider::set_minValue(float value)
{
    if (!PropertySetter::SetStruct(m_MinValue, value))
        return;
    ApplyValue(m_Value, true);
    RefreshVisuals();
}

void Slider::set_maxValue(float value)
{
    if (!PropertySetter::SetStruct(m_MaxValue, value))
        return;
    ApplyValue(m_Value, true);
    RefreshVisuals();
}

void Slider::set_wholeNumbers(bool value)
{
    if (!PropertySetter::SetStruct(m_WholeNumbers, value))
        return;
    ApplyValue(m_Value, true);
    RefreshVisuals();
}

float Slider::get_value()
{
    return m_WholeNumbers ? Mathf::Round(m_Value) : m_Value;
}

float Slider::get_normalizedValue()
{
    if (Mathf::Approximately(m_MinValue, m_MaxValue))
        return 0;
    return Mathf::InverseLerp(m_MinValue, m_MaxValue, get_value());
}

void Slider::set_normalizedValue(float value)
{
    set_value(Mathf::Lerp(m_MinValue, m_MaxValue, value));
}

float Slider::ClampValue(float input)
{
    float newValue = Mathf::Clamp(input, m_MinValue, m_MaxValue);
    if (m_WholeNumbers)
        newValue = Mathf::Round(newValue);
    return newValue;
}

void Slider::ApplyValue(float input, bool sendCallback)
{
    const float newValue = ClampValue(input);
    if (m_Value == newValue)
        return;
    m_Value = newValue;
    RefreshVisuals();
    if (sendCallback)
    {
        Controls::AddMarker("Slider.value", this);
        plat::do2rur::Ref<SliderEvent>(m_OnValueChanged)->Invoke(newValue);
    }
}

void Slider::RefreshCachedReferences()
{
    auto* own = plat::do2rur::As<RectTransform>(Component::get_transform());
    if (Alive(m_FillRect) && m_FillRect != own)
    {
        m_FillTransform = m_FillRect;
        m_FillImage = m_FillRect->GetComponent<Image>();
        if (Transform* parent = m_FillTransform->get_parent())
            m_FillContainerRect = parent->GetComponent<RectTransform>();
    }
    else
    {
        m_FillRect = nullptr;
        m_FillContainerRect = nullptr;
        m_FillImage = nullptr;
    }
    if (Alive(m_HandleRect) && m_HandleRect != own)
    {
        m_HandleTransform = m_HandleRect;
        if (Transform* parent = m_HandleTransform->get_parent())
            m_HandleContainerRect = parent->GetComponent<RectTransform>();
    }
    else
    {
        m_HandleRect = nullptr;
        m_HandleContainerRect = nullptr;
    }
}

void Slider::RefreshVisuals()
{
    m_Tracker.Clear();
    const std::int32_t axis = Axis();
    const float normalized = get_normalizedValue();
    // A fill or handle destroyed by a script is skipped; the value still holds.
    if (Alive(m_FillContainerRect) && Alive(m_FillRect))
    {
        m_Tracker.Add(this, m_FillRect, kDrivenAnchors);
        Vector2 anchorMin {0, 0};
        Vector2 anchorMax {1, 1};
        if (Alive(m_FillImage) && m_FillImage->get_drawMode() == ImageDrawMode::Filled)
            m_FillImage->set_fillAmount(normalized);
        else if (get_reverseValue())
            On(anchorMin, axis) = 1 - normalized;
        else
            On(anchorMax, axis) = normalized;
        m_FillRect->set_anchorMin(anchorMin);
        m_FillRect->set_anchorMax(anchorMax);
    }
    if (Alive(m_HandleContainerRect) && Alive(m_HandleRect))
    {
        m_Tracker.Add(this, m_HandleRect, kDrivenAnchors);
        Vector2 anchorMin {0, 0};
        Vector2 anchorMax {1, 1};
        On(anchorMin, axis) = On(anchorMax, axis) = get_reverseValue() ? 1 - normalized : normalized;
        m_HandleRect->set_anchorMin(anchorMin);
        m_HandleRect->set_anchorMax(anchorMax);
    }
}

bool Slider::CanDrag(EventSystems::PointerEventInfo* eventInfo)
{
    return Controls::CanDragWithLeftButton(*this, eventInfo);
}

void Slider::DragTo(EventSystems::PointerEventInfo* eventInfo, Camera* camera)
{
    RectTransform* clickRect = Alive(m_HandleContainerRect) ? m_HandleContainerRect : m_FillContainerRect;
    if (!Alive(clickRect))
        return;
    const std::int32_t axis = Axis();
    Rect rect = clickRect->get_rect();
    Vector2 size {rect.m_Width, rect.m_Height};
    if (On(size, axis) <= 0)
        return;
    Vector2 local {};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, eventInfo->position, camera, &local))
        return;
    local = Vector2 {local.x - rect.m_XMin - m_Offset.x, local.y - rect.m_YMin - m_Offset.y};
    const float fraction = Mathf::Clamp01(On(local, axis) / On(size, axis));
    set_normalizedValue(get_reverseValue() ? 1 - fraction : fraction);
}

void Slider::OnPointerDown(EventSystems::PointerEventInfo* eventInfo)
{
    if (!CanDrag(eventInfo))
        return;
    Selectable::OnPointerDown(eventInfo);
    m_Offset = Vector2 {0, 0};
    Vector2 localPoint {};
    if (Alive(m_HandleContainerRect) && Alive(m_HandleRect) && RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventInfo->position, eventInfo->get_hoverCamera()))
    {
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventInfo->position, eventInfo->get_pressCamera(), &localPoint))
            m_Offset = localPoint;
    }
    else
        DragTo(eventInfo, eventInfo->get_pressCamera());
}

void Slider::OnDrag(EventSystems::PointerEventInfo* eventInfo)
{
    if (CanDrag(eventInfo))
        DragTo(eventInfo, eventInfo->get_pressCamera());
}

void Slider::OnMove(EventSystems::AxisEventInfo* eventInfo)
{
    const float step = get_stepSize();
    Controls::MoveAlongAxis(*this, eventInfo, get_axis() == SliderAxis::Horizontal, get_reverseValue(),
        [&](bool increase) { ApplyValue(increase ? get_value() + step : get_value() - step, true); });
}

Selectable* Slider::FindSelectableOnLeft()
{
    if (Controls::KeepsMovesAlongAxis(*this, get_axis() == SliderAxis::Horizontal))
        return nullptr;
    return Selectable::FindSelectableOnLeft();
}

Selectable* Slider::FindSelectableOnRight()
{
    if (Controls::KeepsMovesAlongAxis(*this, get_axis() == SliderAxis::Horizontal))
        return nullptr;
    return Selectable::FindSelectableOnRight();
}

Selectable* Slider::FindSelectableOnUp()
{
    if (Controls::KeepsMovesAlongAxis(*this, get_axis() == SliderAxis::Vertical))
        return nullptr;
    return Selectable::FindSelectableOnUp();
}

Selectable* Slider::FindSelectableOnDown()
{
    if (Controls::KeepsMovesAlongAxis(*this, get_axis() == SliderAxis::Vertical))
        return nullptr;
    return Selectable::FindSelectableOnDown();
}

void Slider::SetDirection(SliderDirection direction, bool includeRectLayouts)
{
    Controls::SetAxisDirection(*this, direction, includeRectLayouts, &Slider::get_reverseValue);
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    RefreshCachedReferences();
    ApplyValue(m_Value, false);
    RefreshVisuals();
}

void Slider::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Slider::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    if (IsActive())
        RefreshVisuals();
}

void Slider::OnDidApplyAnimationProperties()
{
    m_Value = ClampValue(m_Value);
    const std::int32_t axis = Axis();
    float oldNormalizedValue = get_normalizedValue();
    if (Alive(m_FillContainerRect) && Alive(m_FillRect))
    {
        if (Alive(m_FillImage) && m_FillImage->get_drawMode() == ImageDrawMode::Filled)
            oldNormalizedValue = m_FillImage->get_fillAmount();
        else
        {
            Vector2 anchorMin = m_FillRect->get_anchorMin();
            Vector2 anchorMax = m_FillRect->get_anchorMax();
            oldNormalizedValue = get_reverseValue() ? 1 - On(anchorMin, axis) : On(anchorMax, axis);
        }
    }
    else if (Alive(m_HandleContainerRect) && Alive(m_HandleRect))
    {
        Vector2 anchorMin = m_HandleRect->get_anchorMin();
        oldNormalizedValue = get_reverseValue() ? 1 - On(anchorMin, axis) : On(anchorMin, axis);
    }
    RefreshVisuals();
    if (oldNormalizedValue != get_normalizedValue())
    {
        Controls::AddMarker("Slider.value", this);
        plat::do2rur::Ref<SliderEvent>(m_OnValueChanged)->Invoke(m_Value);
    }
}
}
