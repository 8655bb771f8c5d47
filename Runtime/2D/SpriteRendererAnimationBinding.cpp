/*
 * Lets an object-reference animation curve swap the sprite of a sprite renderer. GenerateBinding
 * decides from the path and curve kind whether the binding applies, BindValue then names Sprite as
 * the value type, and SetPPtrValue and GetPPtrValue carry instance IDs to and from the bound
 * target. A single instance, held in a file-level pointer, is registered with the animation
 * module.
 */
#include "Runtime/2D/SpriteRendererAnimationBinding.h"

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <cstring>

namespace
{
SpriteRendererAnimationBinding* s_AnimationBinding = nullptr;

SpriteRenderer& SpriteRendererOf(const BoundCurve& bound)
{
    // The cast is unchecked: targetObject must already point at a SpriteRenderer, and BindValue
    // does not set it.
    return *static_cast<SpriteRenderer*>(bound.targetObject);
}
}

float SpriteRendererAnimationBinding::GetFloatValue(const BoundCurve&) const
{
    return 0.0f;
}

void SpriteRendererAnimationBinding::SetFloatValue(const BoundCurve&, float) const
{
}

void SpriteRendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    SpriteRendererOf(bound).SetSprite(PPtr<Sprite>::FromInstanceID(instanceID));
}

int32_t SpriteRendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    return SpriteRendererOf(bound).GetSpriteInstanceID();
}

bool SpriteRendererAnimationBinding::GenerateBinding(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const
{
    // Both conditions must hold, so a float curve on "m_Sprite" is refused just like a reference
    // curve on "m_Color.r". On refusal the binding's attribute is left as it was.
    if (!isPPtrCurve || std::strcmp(path.c_str(), "m_Sprite") != 0)
        return false;
    binding.attribute = 0;
    return true;
}

const RuntimeTypeInfo* SpriteRendererAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    if (!binding.isPPtrCurve)
        return nullptr;
    bound.customBindingIndex = 0;
    return TypeOf<Sprite>();
}

EngineString SpriteRendererAnimationBinding::PropertyPathToAttributeName(Object&, const EngineString&) const
{
    return EngineString();
}

EngineString SpriteRendererAnimationBinding::BoundCurveToPropertyPath(const BoundCurve&) const
{
    return EngineString();
}

void InitializeSpriteRendererAnimationBinding()
{
    IAnimation* animation = GetIAnimation();
    // The second test makes a repeated call harmless: the first instance stays registered and no
    // other is allocated.
    if (animation == nullptr || s_AnimationBinding != nullptr)
        return;
    s_AnimationBinding = new SpriteRendererAnimationBinding();
    animation->RegisterIAnimationBinding(TypeOf<SpriteRenderer>(), SpriteRendererAnimationBinding::kBindingKind, s_AnimationBinding);
}

void CleanupSpriteRendererAnimationBinding()
{
    delete s_AnimationBinding;
    s_AnimationBinding = nullptr;
}

const SpriteRendererAnimationBinding* GetSpriteRendererAnimationBinding()
{
    return s_AnimationBinding;
}
