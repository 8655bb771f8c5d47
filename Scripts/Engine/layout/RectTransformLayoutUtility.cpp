// The rect-transform utility's flipping of layouts, which scripts compute themselves.
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/modules/UIModule.h"
#include "Scripts/Engine/math/VectorMath.h"

namespace ZizavEngine
{
namespace
{
// Visits direct children and skips those that are not rect transforms; deeper levels are reached
// because the callback calls the flip again.
template<class F>
void EachRectChild(RectTransform* rect, F f)
{
    for (std::int32_t i = 0; i < rect->get_childCount(); ++i)
        if (auto* child = plat::do2rur::As<RectTransform>(rect->GetChild(i)))
            f(child);
}
}

void RectTransformUtility::FlipLayoutOnAxis(RectTransform* rect, std::int32_t axis, bool keepPositioning, bool recursive)
{
    if (!ZizavEngine::Object::op_Implicit(rect))
        return;
    // Descendants get keepPositioning as false whatever the caller passed, so the flag protects
    // the placement of the topmost rectangle alone.
    if (recursive)
        EachRectChild(rect, [&](RectTransform* child) { FlipLayoutOnAxis(child, axis, false, true); });
    // An axis other than 0 or 1 raises the vector's index error.
    Vector2 pivot = rect->get_pivot();
    // Mirrors the pivot within the rectangle: 0.25 becomes 0.75.
    Vector2Math::Set(pivot, axis, 1.0f - Vector2Math::Get(pivot, axis));
    rect->set_pivot(pivot);
    if (keepPositioning)
        return;
    Vector2 position = rect->get_anchoredPosition();
    Vector2Math::Set(position, axis, -Vector2Math::Get(position, axis));
    rect->set_anchoredPosition(position);
    Vector2 anchorMin = rect->get_anchorMin();
    Vector2 anchorMax = rect->get_anchorMax();
    const float lower = Vector2Math::Get(anchorMin, axis);
    // The anchors swap roles as they are mirrored, which keeps the minimum below the maximum: 0.2
    // and 0.5 become 0.5 and 0.8. The old minimum is saved first because this line overwrites it.
    Vector2Math::Set(anchorMin, axis, 1.0f - Vector2Math::Get(anchorMax, axis));
    Vector2Math::Set(anchorMax, axis, 1.0f - lower);
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
}

void RectTransformUtility::FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
{
    if (!ZizavEngine::Object::op_Implicit(rect))
        return;
    // As in FlipLayoutOnAxis, descendants are flipped with their positioning included.
    if (recursive)
        EachRectChild(rect, [&](RectTransform* child) { FlipLayoutAxes(child, false, true); });
    rect->set_pivot(RectTransformUtility::GetTransposed(rect->get_pivot()));
    // The size delta changes along with the pivot even when keepPositioning is set; the flag holds
    // back just the anchored position and the anchors.
    rect->set_sizeDelta(RectTransformUtility::GetTransposed(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    rect->set_anchoredPosition(RectTransformUtility::GetTransposed(rect->get_anchoredPosition()));
    rect->set_anchorMin(RectTransformUtility::GetTransposed(rect->get_anchorMin()));
    rect->set_anchorMax(RectTransformUtility::GetTransposed(rect->get_anchorMax()));
}
}
