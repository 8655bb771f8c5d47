/*
 * Maps property paths to pairs of functions that read and write one float of a rect transform, so
 * an animation curve can drive a value through the same setters as other code. The constructor
 * fills the path table; initialization makes the single shared binding and hands it to the
 * animation interface, and cleanup deletes it.
 */
#include "Runtime/Transform/RectTransformPropertyBinding.h"

#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Transform/RectTransform.h"

namespace UI
{
namespace
{
RectTransformPropertyBinding* s_Binding = nullptr;

RectTransform& Rect(Object& target)
{
    // The cast is unchecked, so the target must be a RectTransform; the binding is registered for
    // that type.
    return static_cast<RectTransform&>(target);
}

float GetLocalZ(Object& target)
{
    return Rect(target).GetLocalPosition().z;
}

void SetLocalZ(Object& target, float z)
{
    RectTransform& rect = Rect(target);
    Vector3f position = rect.GetLocalPosition();
    // Writing the z it already has ends here, so a constant curve causes no transform change.
    if (position.z == z)
        return;
    position.z = z;
    rect.SetLocalPosition(position);
    rect.OnLoaded(16);
}

// A rect value's component: read from its getter, written through its setter with the other
// component kept; a setter that changed the rect has the driven properties applied again.
template<int Component, auto Get, auto Set>
float GetComponent(Object& target)
{
    const Vector2f value = (Rect(target).*Get)();
    return Component == 0 ? value.x : value.y;
}

template<int Component, auto Get, auto Set>
void SetComponent(Object& target, float component)
{
    RectTransform& rect = Rect(target);
    // With an anchor min of (0.5, 0.5), writing 0.25 to component 0 passes (0.25, 0.5) to the
    // setter.
    Vector2f value = (rect.*Get)();
    (Component == 0 ? value.x : value.y) = component;
    if ((rect.*Set)(value))
        rect.SendReapplyDrivenProperties();
}

// Get and Set must belong to the same value, since the setter receives the getter's other
// component.
template<auto Get, auto Set>
void RegisterPair(GenericPropertyBinding& properties, const char* x, const char* y)
{
    properties.Register(x, &PlainTypes::Float, &GetComponent<0, Get, Set>, &SetComponent<0, Get, Set>);
    properties.Register(y, &PlainTypes::Float, &GetComponent<1, Get, Set>, &SetComponent<1, Get, Set>);
}
}

RectTransformPropertyBinding::RectTransformPropertyBinding()
{
    m_Properties.Register("m_LocalPosition.z", &PlainTypes::Float, &GetLocalZ, &SetLocalZ);
    RegisterPair<&RectTransform::GetAnchoredPosition, &RectTransform::SetAnchoredPosition>(m_Properties, "m_AnchoredPosition.x", "m_AnchoredPosition.y");
    RegisterPair<&RectTransform::GetAnchorMin, &RectTransform::SetAnchorMin>(m_Properties, "m_AnchorMin.x", "m_AnchorMin.y");
    RegisterPair<&RectTransform::GetAnchorMax, &RectTransform::SetAnchorMax>(m_Properties, "m_AnchorMax.x", "m_AnchorMax.y");
    RegisterPair<&RectTransform::GetSizeDelta, &RectTransform::SetSizeDelta>(m_Properties, "m_SizeDelta.x", "m_SizeDelta.y");
    RegisterPair<&RectTransform::GetPivot, &RectTransform::SetPivot>(m_Properties, "m_Pivot.x", "m_Pivot.y");
}

void InitializeRectTransformAnimationBinding()
{
    IAnimation* animation = GetIAnimation();
    // A second call must stop here, or it would overwrite the only pointer to the first binding.
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = new RectTransformPropertyBinding();
    animation->RegisterIAnimationBinding(TypeOf<RectTransform>(), RectTransformPropertyBinding::kBindingKind, s_Binding);
}

void CleanupRectTransformAnimationBinding()
{
    delete s_Binding;
    // Back to null, so a later initialization can make a binding again.
    s_Binding = nullptr;
}

const RectTransformPropertyBinding* GetRectTransformAnimationBinding()
{
    return s_Binding;
}
}
