#include "Runtime/Animation/GenericAnimationBindingCache.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RuntimeTypeInfo.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <cstring>

namespace
{
GenericAnimationBindingCache* s_Cache = nullptr;

bool IsNonZero(float value)
{
    return value < -0.001f || value > 0.001f;
}

Zizav::Component* FindTargetComponent(const GenericBinding& binding, GameObject& gameObject, const RuntimeTypeInfo* type)
{
    if (type == TypeOf<NuboBehaviour>())
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Zizav::Component& component = gameObject.GetComponentAtIndex(i);
            if (NuboBehaviour* behaviour = dynamic_cast<NuboBehaviour*>(&component))
                if (binding.script == 0 || behaviour->GetScriptInstanceID() == binding.script)
                    return behaviour;
        }
        return nullptr;
    }
    return gameObject.FindComponentOfType(type);
}
}

uint32_t AnimationBindingHash(const char* text)
{
    return CRC32End(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

GenericAnimationBindingCache::GenericAnimationBindingCache()
    : m_CustomBindings {}
    , m_IsActiveHash(AnimationBindingHash("m_IsActive"))
{
}

void GenericAnimationBindingCache::RegisterIAnimationBinding(const RuntimeTypeInfo* type, int customIndex, const IAnimationBinding* binding)
{
    if (customIndex <= 0 || customIndex >= kMaxCustomBindings)
        return;
    m_Registrations.push_back({type, customIndex});
    m_CustomBindings[customIndex] = binding;
}

const IAnimationBinding* GenericAnimationBindingCache::GetCustomBinding(int customIndex) const
{
    return customIndex > 0 && customIndex < kMaxCustomBindings ? m_CustomBindings[customIndex] : nullptr;
}

void GenericAnimationBindingCache::GenerateBinding(const char* path, const RuntimeTypeInfo* type, int32_t script, const char* attribute,
    bool isPPtrCurve, GenericBinding& out) const
{
    out = GenericBinding {AnimationBindingHash(attribute), isPPtrCurve};
    out.path = AnimationBindingHash(path);
    out.classID = type != nullptr ? type->classID : -1;
    out.script = script;
    if (type == nullptr)
        return;
    const EngineString attributeText(attribute);
    for (const Registration& registration : m_Registrations)
    {
        if (!type->IsDerivedFrom(registration.type))
            continue;
        const IAnimationBinding* binding = m_CustomBindings[registration.customIndex];
        GenericBinding candidate = out;
        if (binding != nullptr && binding->ResolveAttribute(attributeText, isPPtrCurve, candidate))
        {
            out = candidate;
            out.customType = uint8_t(registration.customIndex);
            return;
        }
    }
}

const RuntimeTypeInfo* GenericAnimationBindingCache::BindGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& out) const
{
    out = BoundCurve {};
    if (binding.customType != 0)
        return BindCustom(binding, transform, out);
    const RuntimeTypeInfo* type = FindRuntimeTypeByClassID(binding.classID);
    if (type == TypeOf<GameObject>())
    {
        // The animated root can't deactivate itself.
        if (binding.attribute != m_IsActiveHash || binding.path == 0 || binding.isPPtrCurve)
            return nullptr;
        out.bindType = kBindGameObjectActive;
        out.targetObject = &transform.GetGameObject();
        return &PlainTypes::Bool;
    }
    return nullptr;
}

const RuntimeTypeInfo* GenericAnimationBindingCache::BindCustom(const GenericBinding& binding, Transform& transform, BoundCurve& out) const
{
    const RuntimeTypeInfo* type = FindRuntimeTypeByClassID(binding.classID);
    const IAnimationBinding* custom = GetCustomBinding(binding.customType);
    if (type == nullptr || custom == nullptr)
        return nullptr;
    Zizav::Component* component = FindTargetComponent(binding, transform.GetGameObject(), type);
    if (component == nullptr)
        return nullptr;
    BoundCurve curve;
    curve.bindType = binding.customType;
    curve.customBinding = custom;
    curve.targetObject = component;
    const RuntimeTypeInfo* result = custom->BindCurve(*component, binding, curve);
    if (result != nullptr)
        out = curve;
    return result;
}

float GenericAnimationBindingCache::GetFloatValue(const BoundCurve& bound)
{
    switch (bound.bindType)
    {
    case kBindFloat: return *static_cast<const float*>(bound.targetPtr);
    case kBindBool: return *static_cast<const uint8_t*>(bound.targetPtr) != 0 ? 1.0f : 0.0f;
    case kBindInt:
    case kBindEnum: return float(*static_cast<const int32_t*>(bound.targetPtr));
    case kBindGameObjectActive: return static_cast<GameObject*>(bound.targetObject)->IsSelfActive() ? 1.0f : 0.0f;
    default: return bound.customBinding != nullptr ? bound.customBinding->ReadFloatValue(bound) : 0.0f;
    }
}

bool GenericAnimationBindingCache::SetFloatValue(const BoundCurve& bound, float value)
{
    switch (bound.bindType)
    {
    case kBindFloat:
    {
        float& target = *static_cast<float*>(bound.targetPtr);
        const bool changed = target != value;
        target = value;
        return changed;
    }
    case kBindBool:
    {
        uint8_t& target = *static_cast<uint8_t*>(bound.targetPtr);
        const uint8_t stored = IsNonZero(value) ? 1 : 0;
        const bool changed = target != stored;
        target = stored;
        return changed;
    }
    case kBindInt:
    case kBindEnum:
    {
        int32_t& target = *static_cast<int32_t*>(bound.targetPtr);
        const int32_t stored = int32_t(std::floor(value + 0.5f));
        const bool changed = target != stored;
        target = stored;
        return changed;
    }
    case kBindGameObjectActive: static_cast<GameObject*>(bound.targetObject)->SetActive(IsNonZero(value)); return false;
    default:
        if (bound.customBinding != nullptr)
            bound.customBinding->WriteFloatValue(bound, value);
        return false;
    }
}

int32_t GenericAnimationBindingCache::GetIntValue(const BoundCurve& bound)
{
    return bound.customBinding != nullptr ? bound.customBinding->ReadReferenceValue(bound) : 0;
}

bool GenericAnimationBindingCache::SetIntValue(const BoundCurve& bound, int32_t instanceID)
{
    if (bound.customBinding != nullptr)
        bound.customBinding->WriteReferenceValue(bound, instanceID);
    return false;
}

void CreateGenericAnimationBindingCache()
{
    if (s_Cache == nullptr)
        s_Cache = new GenericAnimationBindingCache();
}

void DestroyGenericAnimationBindingCache()
{
    delete s_Cache;
    s_Cache = nullptr;
}

GenericAnimationBindingCache* GetGenericAnimationBindingCache()
{
    return s_Cache;
}
