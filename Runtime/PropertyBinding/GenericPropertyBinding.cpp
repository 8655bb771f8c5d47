#include "Runtime/PropertyBinding/GenericPropertyBinding.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CRC32.h"

#include <cstring>

uint32_t GenericPropertyBinding::HashPropertyPath(const char* path)
{
    return CRC32End(CRC32Update(CRC32Begin(), path, std::strlen(path)));
}

uint32_t GenericPropertyBinding::Register(const char* propertyPath, const RuntimeTypeInfo* valueType, Getter getter, Setter setter)
{
    if (count == kCapacity)
    {
        LogString("GenericPropertyBinding: no room for another property", 0, "", __LINE__, kLogModeError);
        return count;
    }
    hashes[count] = HashPropertyPath(propertyPath);
    getters[count] = getter;
    setters[count] = setter;
    valueTypes[count] = valueType;
    return ++count;
}

int GenericPropertyBinding::Find(uint32_t hash) const
{
    for (uint32_t i = 0; i < count; ++i)
        if (hashes[i] == hash)
            return static_cast<int>(i);
    return -1;
}

float GenericPropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    return getters[bound.customBindingIndex](*bound.targetObject);
}

void GenericPropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    setters[bound.customBindingIndex](*bound.targetObject, value);
}

void GenericPropertyBinding::SetPPtrValue(const BoundCurve&, int32_t) const
{
}

int32_t GenericPropertyBinding::GetPPtrValue(const BoundCurve&) const
{
    return 0;
}

bool GenericPropertyBinding::GenerateBinding(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const
{
    const uint32_t hash = HashPropertyPath(path.c_str());
    if (isPPtrCurve || Find(hash) < 0)
        return false;
    binding.attribute = hash;
    return true;
}

const RuntimeTypeInfo* GenericPropertyBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    if (count == 0)
        return nullptr;
    const int index = Find(binding.attribute);
    if (index < 0 || binding.isPPtrCurve)
        return nullptr;
    bound.customBindingIndex = static_cast<uint32_t>(index);
    return valueTypes[index];
}

EngineString GenericPropertyBinding::PropertyPathToAttributeName(Object&, const EngineString&) const
{
    return EngineString();
}

EngineString GenericPropertyBinding::BoundCurveToPropertyPath(const BoundCurve&) const
{
    return EngineString();
}
