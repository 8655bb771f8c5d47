/*
 * Declares three script-visible value structs of the same shape, each holding one private handle
 * that is read through GetHandle and compared through Equals. The macros beside the members
 * describe them to the script runtime, and the register function takes the assembly builder they
 * are meant for. Since they are separate C++ types, two different kinds can only be compared
 * through their handles.
 */
#pragma once

#include "Scripts/Engine/playables/PlayableHandle.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The experimental playables the engine resolves by name; each only wraps its handle, and two
// are equal when their handles have the same pointer and version.
namespace ZizavEngine::Experimental::Playables
{
using ZizavEngine::Playables::PlayableHandle;

// Equals takes the struct by value, so it needs no null or class check, unlike
// PlayableHandle::Equals, which receives a boxed object.
struct CameraPlayable
{
    DO2RUR_STRUCT(CameraPlayable)
    PlayableHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    bool Equals(CameraPlayable other) const { return PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
    DO2RUR_METHOD(Equals)
    DO2RUR_FIELD(Private, PlayableHandle, m_Handle)
    DO2RUR_END
};

struct MaterialEffectPlayable
{
    DO2RUR_STRUCT(MaterialEffectPlayable)
    PlayableHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    bool Equals(MaterialEffectPlayable other) const { return PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
    DO2RUR_METHOD(Equals)
    DO2RUR_FIELD(Private, PlayableHandle, m_Handle)
    DO2RUR_END
};

struct TextureMixerPlayable
{
    DO2RUR_STRUCT(TextureMixerPlayable)
    PlayableHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    bool Equals(TextureMixerPlayable other) const { return PlayableHandle::CompareVersion(m_Handle, other.m_Handle); }
    DO2RUR_METHOD(Equals)
    DO2RUR_FIELD(Private, PlayableHandle, m_Handle)
    DO2RUR_END
};

void RegisterExperimentalPlayableClasses(plat::do2rur::AssemblyBuilder& a);
}
