#pragma once

#include "Runtime/PropertyBinding/IAnimationBinding.h"

// Animation curves on a sprite renderer's sprite: an object-reference curve on "m_Sprite".
class SpriteRendererAnimationBinding : public IAnimationBinding
{
public:
    // The animation module's binding kind of this binding.
    static constexpr int kBindingKind = 23;

    virtual ~SpriteRendererAnimationBinding() = default;

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const override;
    const RuntimeTypeInfo* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    EngineString PropertyPathToAttributeName(Object& target, const EngineString& propertyPath) const override;
    EngineString BoundCurveToPropertyPath(const BoundCurve& bound) const override;
};

// With the animation module present: makes the binding and registers it for SpriteRenderer.
void InitializeSpriteRendererAnimationBinding();
void CleanupSpriteRendererAnimationBinding();
// Null without the animation module.
const SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding();
