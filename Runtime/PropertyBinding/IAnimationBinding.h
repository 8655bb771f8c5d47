#pragma once

#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

class Object;
struct RuntimeTypeInfo;

class IAnimationBinding;

// A curve's target in hashed form: the transform path and attribute as CRC-32s, the component
// class and, for script fields, the script.
struct GenericBinding
{
    uint32_t attribute; // CRC-32 of the attribute; custom bindings store their own word here
    bool isPPtrCurve;   // the curve animates an object reference rather than a number
    uint32_t path = 0;  // CRC-32 of the transform path below the animated root; 0 is the root
    int32_t script = 0; // instance ID of the script of a script-field binding
    int32_t classID = -1;
    uint8_t customType = 0; // the custom binding's index, 0 for plain bindings
    uint8_t isIntCurve = 0; // runtime only: an enumeration field of a script
};

// A curve bound to its target: the address of the value and its kind, or the custom binding
// that reaches it.
struct BoundCurve
{
    Object* targetObject = nullptr;
    uint32_t customBindingIndex = 0; // the custom binding's own word for the property
    void* targetPtr = nullptr;
    int32_t bindType = 0; // 0: unbound
    const IAnimationBinding* customBinding = nullptr;
    // For a script's object-reference field: the engine type the field holds.
    const RuntimeTypeInfo* referencedType = nullptr;
};

// A module's way for the animation system to reach the properties of one component type.
class IAnimationBinding
{
public:
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    virtual bool GenerateBinding(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const = 0;
    // The value type of the bound property, or null when the binding has none for the record.
    virtual const RuntimeTypeInfo* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const = 0;
    virtual EngineString PropertyPathToAttributeName(Object& target, const EngineString& propertyPath) const = 0;
    virtual EngineString BoundCurveToPropertyPath(const BoundCurve& bound) const = 0;

protected:
    // Owners free bindings through their concrete type.
    ~IAnimationBinding() = default;
};
