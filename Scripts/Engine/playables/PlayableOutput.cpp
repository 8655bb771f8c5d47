/*
 * Implements the script side of playable outputs and graphs. Output handles are compared and
 * hashed locally, while operations on outputs and graphs go to the engine through internal calls
 * that take the struct by address. A graph begins with Create, where the engine fills in the
 * struct, and the other graph methods pass that struct back. The end of the file names the three
 * script classes and the register function adds them to an assembly builder.
 */
#include "Scripts/Engine/playables/PlayableOutput.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"

#include <climits>

namespace ZizavEngine::Playables
{
PlayableOutputHandle PlayableOutputHandle::get_Null()
{
    PlayableOutputHandle handle {};
    // Null is marked by the largest 32-bit version here but by 10 in PlayableHandle, so the two
    // null values are not interchangeable.
    handle.m_Version = INT32_MAX;
    return handle;
}

bool PlayableOutputHandle::CompareVersion(PlayableOutputHandle lhs, PlayableOutputHandle rhs)
{
    return lhs.m_Handle.m_value == rhs.m_Handle.m_value && lhs.m_Version == rhs.m_Version;
}

bool PlayableOutputHandle::Equals(System::Object* other) const
{
    // A boxed PlayableHandle also holds a pointer and a version, so without the class test it
    // could pass for an output handle.
    if (other == nullptr || other->do2rurClass != StaticClass())
        return false;
    return CompareVersion(*this, *static_cast<const PlayableOutputHandle*>(do2rur_object_unbox(other)));
}

std::int32_t PlayableOutputHandle::GetHashCode() const
{
    // The null handle hashes to 2147483647, since its zero pointer leaves the version unchanged.
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(m_Handle.m_value)) ^ m_Version;
}

bool PlayableOutputHandle::IsValid() const
{
    DO2RUR_ICALL(bool (*)(const void*), "ZizavEngine.Playables.PlayableOutputHandle::IsValid_Injected");
    return icall(this);
}

void PlayableOutputHandle::SetSourcePlayable(PlayableHandle source, std::int32_t port) const
{
    DO2RUR_ICALL(void (*)(const void*, const void*, std::int32_t),
        "ZizavEngine.Playables.PlayableOutputHandle::SetSourcePlayable_Injected");
    // The source is a by-value parameter, so the engine gets the address of a local copy that
    // lasts only for this call.
    icall(this, &source, port);
}

PlayableOutput PlayableOutput::get_Null()
{
    PlayableOutput output {};
    // The braces alone would leave the handle at {0, 0}, which CompareVersion tells apart from the
    // null handle.
    output.m_Handle = PlayableOutputHandle::get_Null();
    return output;
}

PlayableGraph PlayableGraph::Create()
{
    DO2RUR_ICALL(void (*)(void*), "ZizavEngine.Playables.PlayableGraph::Create_Injected");
    PlayableGraph graph {};
    // The call hands back its result through the pointer; the struct is zeroed first, so a field
    // it leaves unwritten reads as zero.
    icall(&graph);
    return graph;
}

bool PlayableGraph::IsValid() const
{
    DO2RUR_ICALL(bool (*)(const void*), "ZizavEngine.Playables.PlayableGraph::IsValid_Injected");
    return icall(this);
}

void PlayableGraph::Play() const
{
    DO2RUR_ICALL(void (*)(const void*), "ZizavEngine.Playables.PlayableGraph::Play_Injected");
    icall(this);
}

void PlayableGraph::Stop() const
{
    DO2RUR_ICALL(void (*)(const void*), "ZizavEngine.Playables.PlayableGraph::Stop_Injected");
    icall(this);
}

void PlayableGraph::Destroy() const
{
    DO2RUR_ICALL(void (*)(const void*), "ZizavEngine.Playables.PlayableGraph::Destroy_Injected");
    icall(this);
}

bool PlayableGraph::Connect(PlayableHandle source, std::int32_t sourceOutputPort, PlayableHandle destination, std::int32_t destinationInputPort) const
{
    DO2RUR_ICALL(bool (*)(const void*, const void*, std::int32_t, const void*, std::int32_t),
        "ZizavEngine.Playables.PlayableGraph::ConnectInternal_Injected");
    // The engine's answer is returned unchanged and nothing is raised here for a refused
    // connection, so callers have to look at the result.
    return icall(this, &source, sourceOutputPort, &destination, destinationInputPort);
}

void RegisterPlayableOutputScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<PlayableOutputHandle>().Reg<PlayableOutput>().Reg<PlayableGraph>();
}
}

DO2RUR_DEFINE(ZizavEngine::Playables::PlayableOutputHandle, "ZizavEngine.CoreModule.dll", "ZizavEngine.Playables", "PlayableOutputHandle")
DO2RUR_DEFINE(ZizavEngine::Playables::PlayableOutput, "ZizavEngine.CoreModule.dll", "ZizavEngine.Playables", "PlayableOutput")
DO2RUR_DEFINE(ZizavEngine::Playables::PlayableGraph, "ZizavEngine.CoreModule.dll", "ZizavEngine.Playables", "PlayableGraph")
