/*
 * Implements the value handle by which scripts refer to a playable. Identity is settled here from
 * pointer and version alone, while questions about the playable itself go to the engine through
 * internal calls looked up by name, which receive this handle's address. Equals ends in
 * CompareVersion, and GetHashCode draws on the same two fields, so equal handles hash alike.
 */
#include "Scripts/Engine/playables/PlayableHandle.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/InternalCalls.h"

namespace ZizavEngine::Playables
{
PlayableHandle PlayableHandle::get_Null()
{
    // The braces zero the pointer and only the version is set afterwards, so a zero-filled handle
    // {0, 0} does not equal the null handle {0, 10}.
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
    // The exact class is checked before unboxing, because the cast below reads the payload as a
    // PlayableHandle with no check of its own.
    if (other == nullptr || other->do2rurClass != StaticClass())
        return false;
    return CompareVersion(*this, *static_cast<const PlayableHandle*>(do2rur_object_unbox(other)));
}

std::int32_t PlayableHandle::GetHashCode() const
{
    // The pointer is cut to its low 32 bits, so handles that differ only above them collide.
    // Pointer 0x40 with version 3 gives 0x43.
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(pointer.m_value)) ^ version;
}

bool PlayableHandle::IsValid() const
{
    DO2RUR_ICALL(bool (*)(const void*), "ZizavEngine.Playables.PlayableHandle::IsValid_Injected(ZizavEngine.Playables.PlayableHandle&)");
    return icall(this);
}

System::Type* PlayableHandle::GetPlayableType() const
{
    DO2RUR_ICALL(System::Type * (*)(const void*),
        "ZizavEngine.Playables.PlayableHandle::GetPlayableType_Injected(ZizavEngine.Playables.PlayableHandle&)");
    return icall(this);
}

void PlayableHandle::SetInputWeight(std::int32_t inputIndex, float weight) const
{
    DO2RUR_ICALL(void (*)(const void*, std::int32_t, float), "ZizavEngine.Playables.PlayableHandle::SetInputWeight_Injected");
    icall(this, inputIndex, weight);
}

float PlayableHandle::GetInputWeight(std::int32_t inputIndex) const
{
    DO2RUR_ICALL(float (*)(const void*, std::int32_t), "ZizavEngine.Playables.PlayableHandle::GetInputWeight_Injected");
    return icall(this, inputIndex);
}

void PlayableHandle::SetTime(double time) const
{
    DO2RUR_ICALL(void (*)(const void*, double), "ZizavEngine.Playables.PlayableHandle::SetTime_Injected");
    icall(this, time);
}

double PlayableHandle::GetTime() const
{
    DO2RUR_ICALL(double (*)(const void*), "ZizavEngine.Playables.PlayableHandle::GetTime_Injected");
    return icall(this);
}
}
