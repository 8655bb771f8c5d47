#pragma once

// The rect transform's animatable values (its local z and the ten rect values) as one custom
// animation binding, registered with the animation module when it is present.

#include "Runtime/PropertyBinding/GenericPropertyBinding.h"

namespace UI
{
class RectTransformPropertyBinding final : public IAnimationBinding
{
public:
    // The binding kind the animation module knows rect transform curves by.
    static constexpr int kBindingKind = 28;

    RectTransformPropertyBinding();

    float GetFloatValue(const BoundCurve& bound) const override { return m_Properties.GetFloatValue(bound); }
    void SetFloatValue(const BoundCurve& bound, float value) const override { m_Properties.SetFloatValue(bound, value); }
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override { m_Properties.SetPPtrValue(bound, instanceID); }
    int32_t GetPPtrValue(const BoundCurve& bound) const override { return m_Properties.GetPPtrValue(bound); }
    bool GenerateBinding(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const override
    {
        return m_Properties.GenerateBinding(path, isPPtrCurve, binding);
    }
    const RuntimeTypeInfo* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override
    {
        return m_Properties.BindValue(target, binding, bound);
    }
    EngineString PropertyPathToAttributeName(Object&, const EngineString&) const override { return EngineString(); }
    EngineString BoundCurveToPropertyPath(const BoundCurve&) const override { return EngineString(); }

private:
    GenericPropertyBinding m_Properties;
};

// Made and registered once the animation module's interface exists (nothing without it);
// cleanup frees it.
void InitializeRectTransformAnimationBinding();
void CleanupRectTransformAnimationBinding();
// Null while none is made.
const RectTransformPropertyBinding* GetRectTransformAnimationBinding();
}
