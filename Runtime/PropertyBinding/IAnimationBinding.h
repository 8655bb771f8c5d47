#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class Object;
struct RuntimeTypeInfo;

// The animation system's record of a resolved curve binding, as far as custom bindings
// touch it.
struct GenericBinding
{
    uint32_t attribute; // for custom bindings: the property's hash
    bool isPPtrCurve;   // the curve animates an object reference rather than a number
};

// The animation system's record of a curve bound to its target, as far as custom bindings
// touch it.
struct BoundCurve
{
    Object* targetObject;
    uint32_t customBindingIndex;
};

// A module's way for the animation system to reach the properties of one component type.
class IAnimationBinding
{
public:
    virtual float ReadFloatValue(const BoundCurve& bound) const = 0;
    virtual void WriteFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void WriteReferenceValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t ReadReferenceValue(const BoundCurve& bound) const = 0;
    virtual bool ResolveAttribute(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const = 0;
    // The value type of the bound property, or null when the binding has none for the record.
    virtual const RuntimeTypeInfo* BindCurve(Object& target, const GenericBinding& binding, BoundCurve& bound) const = 0;
    virtual EngineString PropertyPathToAttributeName(Object& target, const EngineString& propertyPath) const = 0;
    virtual EngineString BoundCurveToPropertyPath(const BoundCurve& bound) const = 0;

protected:
    // Owners free bindings through their concrete type.
    ~IAnimationBinding() = default;
};
