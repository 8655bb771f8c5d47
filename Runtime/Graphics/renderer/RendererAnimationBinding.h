#pragma once

#include "Runtime/PropertyBinding/IAnimationBinding.h"

#include <cstdint>

class GenericPropertyBinding;

// Animation curves on a renderer's material references ("m_Materials.Array.data[i]"): the
// bound attribute is the material index.
class RendererAnimationBinding : public IAnimationBinding
{
public:
    virtual ~RendererAnimationBinding() = default;

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const override;
    const RuntimeTypeInfo* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    EngineString PropertyPathToAttributeName(Object& target, const EngineString& propertyPath) const override;
    EngineString BoundCurveToPropertyPath(const BoundCurve& bound) const override;
};

// Animation curves on shader properties ("material._Color.r", "material._Glossiness"), written
// into the renderer's property block. Attribute bits 0-27: the property (its name hash until
// bound, then its name ID), 28-29: the component, 30-31: the kind.
class RendererMaterialAnimationBinding : public IAnimationBinding
{
public:
    enum Kind : uint32_t
    {
        kVectorComponent = 0,
        kColorComponent = 1,
        kFloat = 2,
    };
    static constexpr uint32_t kPropertyMask = 0x0FFFFFFFu;
    static constexpr int kComponentShift = 28;
    static constexpr int kKindShift = 30;

    virtual ~RendererMaterialAnimationBinding() = default;

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const override;
    const RuntimeTypeInfo* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    EngineString PropertyPathToAttributeName(Object& target, const EngineString& propertyPath) const override;
    EngineString BoundCurveToPropertyPath(const BoundCurve& bound) const override;
};

// The animation module's binding kinds of the renderer's bindings.
enum RendererAnimationBindingKind : int
{
    kBindRendererMaterials = 21,
    kBindRendererMaterialProperties = 22,
    kBindRendererGenericProperties = 26,
};

// At the renderer type's initialization, when the animation module is present: makes the three
// bindings and registers them for the Renderer type. Clean-up frees them.
void InitializeRendererAnimationBindings();
void CleanupRendererAnimationBindings();
// The bindings made by the initialization; null without the animation module.
const RendererAnimationBinding* GetRendererAnimationBinding();
const RendererMaterialAnimationBinding* GetRendererMaterialAnimationBinding();
const GenericPropertyBinding* GetRendererGenericPropertyBinding();
