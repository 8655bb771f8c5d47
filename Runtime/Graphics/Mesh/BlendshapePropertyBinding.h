#pragma once

#include "Runtime/PropertyBinding/IAnimationBinding.h"

// Animation curves on a skinned renderer's blend-shape weights ("blendShape.<channel name>"):
// the attribute is the CRC-32 of the channel name, the bound index the channel's index in the
// renderer's mesh.
class BlendshapePropertyBinding : public IAnimationBinding
{
public:
    // The animation module's binding kind for skinned renderers.
    static constexpr int kBindingKind = 20;

    virtual ~BlendshapePropertyBinding() = default;
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const override;
    const RuntimeTypeInfo* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    EngineString PropertyPathToAttributeName(Object& target, const EngineString& propertyPath) const override;
    EngineString BoundCurveToPropertyPath(const BoundCurve& bound) const override;
};

// At the skinned renderer type's initialization, when the animation module is present: makes
// the binding and registers it. Clean-up frees it.
void InitializeBlendshapePropertyBinding();
void CleanupBlendshapePropertyBinding();
// Null without the animation module.
const BlendshapePropertyBinding* GetBlendshapePropertyBinding();
