#pragma once

#include "Runtime/PropertyBinding/IAnimationBinding.h"

#include <cstdint>
#include <vector>

class Transform;
struct RuntimeTypeInfo;

// Turns a curve's hashed binding, once, into a bound curve the animation systems write through
// every frame without a lookup: the game object's active flag directly, every other component's
// properties through the custom binding its module registered for the component's type.
class GenericAnimationBindingCache
{
public:
    static constexpr int kMaxCustomBindings = 31;
    enum BindType
    {
        kUnbound = 0,
        kBindFloat = 5,
        kBindBool = 6,
        kBindGameObjectActive = 7,
        kBindInt = 10,
        kBindEnum = 11,
    };

    GenericAnimationBindingCache();

    void RegisterIAnimationBinding(const RuntimeTypeInfo* type, int customIndex, const IAnimationBinding* binding);
    const IAnimationBinding* GetCustomBinding(int customIndex) const;

    // Fills the binding for a curve of the type on the path; the first custom binding whose type
    // the curve's type derives from and that recognises the attribute takes it.
    void GenerateBinding(const char* path, const RuntimeTypeInfo* type, int32_t script, const char* attribute, bool isPPtrCurve,
        GenericBinding& out) const;
    // The bound value's type, or null (the curve left unbound).
    const RuntimeTypeInfo* BindGeneric(const GenericBinding& binding, Transform& transform, BoundCurve& out) const;

    static float GetFloatValue(const BoundCurve& bound);
    // True when the stored value changed.
    static bool SetFloatValue(const BoundCurve& bound, float value);
    static int32_t GetIntValue(const BoundCurve& bound);
    static bool SetIntValue(const BoundCurve& bound, int32_t instanceID);

    uint32_t IsActiveHash() const { return m_IsActiveHash; }

private:
    const RuntimeTypeInfo* BindCustom(const GenericBinding& binding, Transform& transform, BoundCurve& out) const;

    struct Registration
    {
        const RuntimeTypeInfo* type;
        int customIndex;
    };
    std::vector<Registration> m_Registrations;
    const IAnimationBinding* m_CustomBindings[kMaxCustomBindings];
    uint32_t m_IsActiveHash;
};

// The CRC-32 of a string's bytes, as bindings hash paths and attributes.
uint32_t AnimationBindingHash(const char* text);

void CreateGenericAnimationBindingCache();
void DestroyGenericAnimationBindingCache();
GenericAnimationBindingCache* GetGenericAnimationBindingCache();
