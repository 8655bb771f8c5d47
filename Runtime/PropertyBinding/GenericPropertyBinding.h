#pragma once

#include "Runtime/PropertyBinding/IAnimationBinding.h"

// A custom animation binding for components that expose a few float (or boolean) properties
// through plain accessors: up to sixteen {path hash, value type, getter, setter} entries in
// registration order. Entries are added during the owning module's initialization only.
class GenericPropertyBinding : public IAnimationBinding
{
public:
    using Getter = float (*)(Object& target);
    using Setter = void (*)(Object& target, float value);
    static constexpr uint32_t kCapacity = 16;

    GenericPropertyBinding()
        : count(0) {}
    virtual ~GenericPropertyBinding() = default;

    // Answers the new count. Registering past the capacity is a programming error: it is
    // refused with an error and the count stays.
    uint32_t Register(const char* propertyPath, const RuntimeTypeInfo* valueType, Getter getter, Setter setter);
    uint32_t GetCount() const { return count; }

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const override;
    const RuntimeTypeInfo* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    EngineString PropertyPathToAttributeName(Object& target, const EngineString& propertyPath) const override;
    EngineString BoundCurveToPropertyPath(const BoundCurve& bound) const override;

    // The property hash: the CRC-32 of the path's bytes (0 for an empty path).
    static uint32_t HashPropertyPath(const char* path);

private:
    // The first entry with the hash, or -1.
    int Find(uint32_t hash) const;

    uint32_t hashes[kCapacity];
    Getter getters[kCapacity];
    Setter setters[kCapacity];
    const RuntimeTypeInfo* valueTypes[kCapacity];
    uint32_t count;
};
