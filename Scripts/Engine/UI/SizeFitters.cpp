#include "Scripts/Engine/UI/SizeFitters.h"

#include "Scripts/Engine/layout/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/PropertySetter.h"

namespace ZizavEngine::UI
{
namespace
{
// Driven-property flags of the rect transform.
constexpr std::int32_t kAnchoredPosition = 6;
constexpr std::int32_t kAnchors = 3840;
constexpr std::int32_t kSizeDeltaX = 4096;
constexpr std::int32_t kSizeDeltaY = 8192;

RectTransform* CachedRect(RectTransform*& cache, Component* owner)
{
    if (!ZizavEngine::Object::op_Implicit(cache))
        cache = owner->GetComponent<RectTransform>();
    return cache;
}
}

RectTransform* AspectRatioFitter::get_rectTransform()
{
    return CachedRect(m_Rect, this);
}

void AspectRatioFitter::set_aspectMode(AspectMode value)
{
    if (PropertySetter::SetStruct(m_AspectMode, value))
        SetDirty();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    if (PropertySetter::SetStruct(m_AspectRatio, value))
        SetDirty();
}

void AspectRatioFitter::Update()
{
    if (!m_DelayedSetDirty)
        return;
    m_DelayedSetDirty = false;
    UpdateRect();
}

void AspectRatioFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuildPass::MarkLayoutForRebuild(get_rectTransform());
    UIComponentBase::OnDisable();
}

void AspectRatioFitter::UpdateRect()
{
    if (!IsActive())
        return;
    m_Tracker.Clear();
    RectTransform* rect = get_rectTransform();
    switch (m_AspectMode)
    {
    case AspectMode::WidthControlsHeight:
        m_Tracker.Add(this, rect, kSizeDeltaY);
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rect->get_rect().m_Width / m_AspectRatio);
        break;
    case AspectMode::HeightControlsWidth:
        m_Tracker.Add(this, rect, kSizeDeltaX);
        rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rect->get_rect().m_Height * m_AspectRatio);
        break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent:
    {
        m_Tracker.Add(this, rect, kAnchors | kAnchoredPosition | kSizeDeltaX | kSizeDeltaY);
        rect->set_anchorMin(Vector2 {0, 0});
        rect->set_anchorMax(Vector2 {1, 1});
        rect->set_anchoredPosition(Vector2 {0, 0});
        Vector2 sizeDelta {0, 0};
        const Vector2 parentSize = GetParentSize();
        if ((parentSize.y * m_AspectRatio < parentSize.x) != (m_AspectMode == AspectMode::FitInParent))
            sizeDelta.y = GetSizeDeltaToProduceSize(parentSize.x / m_AspectRatio, 1);
        else
            sizeDelta.x = GetSizeDeltaToProduceSize(parentSize.y * m_AspectRatio, 0);
        rect->set_sizeDelta(sizeDelta);
        break;
    }
    default:
        break;
    }
}

float AspectRatioFitter::GetSizeDeltaToProduceSize(float size, std::int32_t axis)
{
    RectTransform* rect = get_rectTransform();
    const Vector2 parent = GetParentSize();
    const Vector2 anchorMin = rect->get_anchorMin();
    const Vector2 anchorMax = rect->get_anchorMax();
    return axis == 0 ? size - parent.x * (anchorMax.x - anchorMin.x) : size - parent.y * (anchorMax.y - anchorMin.y);
}

Vector2 AspectRatioFitter::GetParentSize()
{
    auto* parent = plat::do2rur::As<RectTransform>(get_rectTransform()->get_parent());
    if (!ZizavEngine::Object::op_Implicit(parent))
        return Vector2 {0, 0};
    const Rect r = parent->get_rect();
    return Vector2 {r.m_Width, r.m_Height};
}

RectTransform* ContentSizeFitter::get_rectTransform()
{
    return CachedRect(m_Rect, this);
}

void ContentSizeFitter::set_horizontalFit(FitMode value)
{
    if (PropertySetter::SetStruct(m_HorizontalFit, value))
        SetDirty();
}

void ContentSizeFitter::set_verticalFit(FitMode value)
{
    if (PropertySetter::SetStruct(m_VerticalFit, value))
        SetDirty();
}

void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuildPass::MarkLayoutForRebuild(get_rectTransform());
    UIComponentBase::OnDisable();
}

void ContentSizeFitter::ApplyHorizontalLayout()
{
    m_Tracker.Clear();
    HandleSelfFittingAlongAxis(0);
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(std::int32_t axis)
{
    const FitMode fitting = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    RectTransform* rect = get_rectTransform();
    if (fitting == FitMode::Unconstrained)
    {
        m_Tracker.Add(this, rect, 0);
        return;
    }
    m_Tracker.Add(this, rect, axis == 0 ? kSizeDeltaX : kSizeDeltaY);
    const float size = fitting == FitMode::MinSize ? LayoutQuery::GetMinSize(rect, axis) : LayoutQuery::GetPreferredSize(rect, axis);
    rect->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

void ContentSizeFitter::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuildPass::MarkLayoutForRebuild(get_rectTransform());
}
}
