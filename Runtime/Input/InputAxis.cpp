/*
 * Implements the axis defaults and the name lookup, in which a cached hash is kept in step with
 * the name.
 */
#include "Runtime/Input/InputAxis.h"

#include <cstring>

uint32_t HashAxisName(const char* name)
{
    uint32_t hash = 0x811c9dc5u;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
    {
        hash ^= *p;
        hash *= 16777619u;
    }
    return hash;
}

InputAxis::InputAxis()
    : m_NameHash(HashAxisName(""))
    , positiveButton(0)
    , negativeButton(0)
    , altPositiveButton(0)
    , altNegativeButton(0)
    , joyNum(0)
    , type(kKeyOrButton)
    , value(0)
    , rawValue(0)
    , axis(0)
    , gravity(0)
    , dead(0.001f)
    , sensitivity(0.1f)
    , snap(false)
    , invert(false)
{
}

InputAxis::InputAxis(const char* name)
    : InputAxis()
{
    SetName(name);
}

// The text must not be null, as strlen reads it before the hash is renewed.
void InputAxis::SetName(const char* name)
{
    m_Name.assign(name, std::strlen(name));
    UpdateNameHash();
}

void InputAxis::UpdateNameHash()
{
    m_NameHash = HashAxisName(m_Name.c_str());
}

bool InputAxis::HasName(const char* name, uint32_t hash) const
{
    // The integer comparison rejects most names cheaply; strcmp then settles hash collisions.
    return m_NameHash == hash && std::strcmp(m_Name.c_str(), name) == 0;
}
