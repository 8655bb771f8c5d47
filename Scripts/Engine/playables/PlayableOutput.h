#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/ScriptMacros.h"
#include "Scripts/Engine/playables/PlayableHandle.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// Names an end point of the engine's playable graph, as a playable handle names a node.
namespace ZizavEngine::Playables
{
struct PlayableOutputHandle
{
    DO2RUR_STRUCT(PlayableOutputHandle)
    // Pointer zero, version 2147483647.
    static PlayableOutputHandle get_Null();
    DO2RUR_METHOD_AS(get_Null, PlayableOutputHandle (*)())
    static bool CompareVersion(PlayableOutputHandle lhs, PlayableOutputHandle rhs);
    DO2RUR_METHOD_AS(CompareVersion, bool (*)(PlayableOutputHandle, PlayableOutputHandle))
    static bool op_Equality(PlayableOutputHandle lhs, PlayableOutputHandle rhs) { return CompareVersion(lhs, rhs); }
    DO2RUR_METHOD_AS(op_Equality, bool (*)(PlayableOutputHandle, PlayableOutputHandle))
    // False unless the argument is a boxed output handle.
    bool Equals(System::Object* other) const;
    DO2RUR_METHOD(Equals)
    std::int32_t GetHashCode() const;
    DO2RUR_METHOD(GetHashCode)
    bool IsValid() const;
    DO2RUR_METHOD(IsValid)
    // The output pulls from the playable's output port.
    void SetSourcePlayable(PlayableHandle source, std::int32_t port) const;
    DO2RUR_METHOD(SetSourcePlayable)
    DO2RUR_FIELD(Internal, System::IntPtr, m_Handle)
    DO2RUR_FIELD(Internal, std::int32_t, m_Version)
    DO2RUR_END
};

struct PlayableOutput
{
    DO2RUR_STRUCT(PlayableOutput)
    void Ctor(PlayableOutputHandle handle) { m_Handle = handle; }
    DO2RUR_METHOD(Ctor)
    // Its handle is the null output handle.
    static PlayableOutput get_Null();
    DO2RUR_METHOD(get_Null)
    PlayableOutputHandle GetHandle() const { return m_Handle; }
    DO2RUR_METHOD(GetHandle)
    bool Equals(PlayableOutput other) const { return PlayableOutputHandle::CompareVersion(m_Handle, other.m_Handle); }
    DO2RUR_METHOD(Equals)
    DO2RUR_FIELD(Internal, PlayableOutputHandle, m_Handle)
    DO2RUR_END
};

// A set of playables and outputs evaluated together, named by its record and version.
struct PlayableGraph
{
    DO2RUR_STRUCT(PlayableGraph)
    // A new graph, stopped.
    static PlayableGraph Create();
    DO2RUR_METHOD(Create)
    bool IsValid() const;
    DO2RUR_METHOD(IsValid)
    void Play() const;
    DO2RUR_METHOD(Play)
    void Stop() const;
    DO2RUR_METHOD(Stop)
    void Destroy() const;
    DO2RUR_METHOD(Destroy)
    // Connects the source's output port to the destination's input port; false when refused.
    bool Connect(PlayableHandle source, std::int32_t sourceOutputPort, PlayableHandle destination, std::int32_t destinationInputPort) const;
    DO2RUR_METHOD(Connect)
    DO2RUR_FIELD(Internal, System::IntPtr, m_Handle)
    DO2RUR_FIELD(Internal, std::int32_t, m_Version)
    DO2RUR_END
};

void RegisterPlayableOutputScriptClasses(plat::do2rur::AssemblyBuilder& a);
}
