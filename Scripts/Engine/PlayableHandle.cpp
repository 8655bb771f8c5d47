/*
 * Makes, compares and hashes playable handles by their address and version together.
 */
#include "Scripts/Engine/PlayableHandle.h"

#include "Platform/ScriptRuntime/Api.h"

namespace ZizavEngine::Playables
{
PlayableHandle PlayableHandle::get_Null()
{
    PlayableHandle handle {};
    handle.version = 10;
    return handle;
}

bool PlayableHandle::CompareVersion(PlayableHandle lhs, PlayableHandle rhs)
{
    return lhs.pointer.m_value == rhs.pointer.m_value && lhs.version == rhs.version;
}

bool PlayableHandle::Equals(System::Object* other) const
{
    // The exact class is checked before unboxing, because the cast below would otherwise read
    // another type's bytes as a handle.
    if (other == nullptr || other->do2rurClass != StaticClass())
        return false;
    return CompareVersion(*this, *static_cast<const PlayableHandle*>(do2rur_object_unbox(other)));
}

std::int32_t PlayableHandle::GetHashCode() const
{
    // Uses the low 32 bits of the address, so equal handles hash alike; the null handle gives 0 ^
    // 10 = 10.
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(pointer.m_value)) ^ version;
}
}
