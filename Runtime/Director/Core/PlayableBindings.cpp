/*
 * Connects script calls on playables, outputs and graphs to the native objects. ScriptHandleOf()
 * turns an object into a record address and version, and the ...FromScriptHandle() functions turn
 * such a handle back into a reference or raise a script exception. The internal calls resolve
 * their handles first and then forward to the object, while the IsValid calls answer false instead
 * of raising. RegisterPlayableInternalCalls() has to run before scripts can reach any of them.
 */
#include "Runtime/Director/Core/PlayableBindings.h"

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace
{
// The order of the checks picks the exception: a handle left at its default has both version 0 and
// a null address, and is reported as never created rather than as null. The checks rely on the
// raising functions not returning, since the lines after them read through the pointer. T is not
// verified against the record, so the caller must name the kind of object the handle was made for.
template<class T>
T& ResolveScriptHandle(const void* value, const char* what)
{
    // A null argument becomes a version 0 handle and so takes the first exception below.
    const ScriptPlayableHandle handle = value != nullptr ? Scripting::ValueFrom<ScriptPlayableHandle>(value) : ScriptPlayableHandle {nullptr, 0};
    if (handle.version == 0)
        Scripting::RaiseArgumentException("The %s passed as an argument is invalid. To create a valid %s, please use the appropriate Create method", what, what);
    if (handle.pointer == nullptr)
        Scripting::RaiseArgumentNullException("The playable passed as an argument is null. Call IsValid() on playables to verify that they are valid before you use them.");
    // The version is unsigned in the record and signed in the script type; casting back restores
    // the same bits, so a version above the signed range still compares equal. The null object
    // test covers a record whose version matches but which names nothing.
    if (handle.pointer->version != static_cast<uint32_t>(handle.version) || handle.pointer->object == nullptr)
        Scripting::RaiseInvalidOperationException("The %s passed as an argument is invalid. It may have been deleted.", what);
    return *static_cast<T*>(handle.pointer->object);
}

// Makes the same liveness test without raising and without casting the object, so one function
// serves playables, outputs and graphs. Version 0 needs no test of its own for a default handle,
// whose null address already gives false.
bool HandleIsLive(const void* value)
{
    if (value == nullptr)
        return false;
    const ScriptPlayableHandle handle = Scripting::ValueFrom<ScriptPlayableHandle>(value);
    return handle.pointer != nullptr && handle.pointer->version == static_cast<uint32_t>(handle.version) && handle.pointer->object != nullptr;
}

// ZizavEngine.Playables.PlayableHandle
bool PlayableHandle_IsValid(const void* handle)
{
    return HandleIsLive(handle);
}

ScriptingObjectPtr PlayableHandle_GetPlayableType(const void* handle)
{
    ScriptingClassPtr klass = PlayableFromScriptHandle(handle).GetPlayableType();
    // Scripts receive a type object rather than the class pointer, and null when there is no
    // class.
    return klass != nullptr ? scripting_class_get_object(klass) : nullptr;
}

void PlayableHandle_SetInputWeight(const void* handle, int32_t index, float weight)
{
    Playable& playable = PlayableFromScriptHandle(handle);
    // With 2 inputs, indices 0 and 1 pass while -1 and 2 raise, so the virtual setter gets only an
    // index that has a port.
    if (index < 0 || index >= playable.GetInputCount())
        Scripting::RaiseArgumentException("The input index %d is out of range for a playable with %d inputs.", index, playable.GetInputCount());
    playable.SetInputWeight(index, weight);
}

float PlayableHandle_GetInputWeight(const void* handle, int32_t index)
{
    return PlayableFromScriptHandle(handle).GetInputWeight(index);
}

void PlayableHandle_SetTime(const void* handle, double time)
{
    PlayableFromScriptHandle(handle).SetTime(time);
}

double PlayableHandle_GetTime(const void* handle)
{
    return PlayableFromScriptHandle(handle).GetTime();
}

// ZizavEngine.Playables.PlayableOutputHandle
bool PlayableOutputHandle_IsValid(const void* handle)
{
    return HandleIsLive(handle);
}

void PlayableOutputHandle_SetSourcePlayable(const void* output, const void* source, int32_t port)
{
    PlayableOutput& target = OutputFromScriptHandle(output);
    // Both handles are resolved before the output changes, so a bad source raises and leaves the
    // old source and port in place. A null source is therefore an error here, not a way to clear
    // the output.
    target.SetSourcePlayable(&PlayableFromScriptHandle(source));
    target.SetSourceOutputPort(port);
}

// ZizavEngine.Playables.PlayableGraph
void PlayableGraph_Create(void* out)
{
    // The result is written through the caller's pointer, as a handle and not as the graph's
    // address, so later calls can notice that the graph is gone.
    Scripting::ValueTo<ScriptPlayableGraphHandle>(out, ScriptHandleOf(*GetDirectorManager().CreateGraph()));
}

bool PlayableGraph_IsValid(const void* handle)
{
    return HandleIsLive(handle);
}

void PlayableGraph_Play(const void* handle)
{
    GraphFromScriptHandle(handle).Play();
}

void PlayableGraph_Stop(const void* handle)
{
    GraphFromScriptHandle(handle).Stop();
}

void PlayableGraph_Destroy(const void* handle)
{
    GraphFromScriptHandle(handle).Destroy();
}

bool PlayableGraph_Connect(const void* graph, const void* source, int32_t sourcePort, const void* destination, int32_t destinationPort)
{
    PlayableGraph& owner = GraphFromScriptHandle(graph);
    Playable& from = PlayableFromScriptHandle(source);
    Playable& to = PlayableFromScriptHandle(destination);
    // Both ends must belong to the graph the call was made on. Two playables that share some other
    // graph are refused as well.
    if (from.GetGraph() != &owner || to.GetGraph() != &owner)
        Scripting::RaiseInvalidOperationException("Cannot connect playables that belong to different graphs.");
    // Reduces the connection result to a bool: 0 is reported to the script as false, without an
    // exception.
    return ConnectPlayables(&from, &to, sourcePort, destinationPort) != 0;
}
}

ScriptPlayableHandle ScriptHandleOf(Playable& playable)
{
    const HPlayable handle = playable.GetHandle();
    // The cast keeps the version's bits, which ResolveScriptHandle() and HandleIsLive() cast back
    // before comparing.
    return ScriptPlayableHandle {handle.record, static_cast<int32_t>(handle.version)};
}

ScriptPlayableOutputHandle ScriptHandleOf(PlayableOutput& output)
{
    const HPlayableOutput handle = output.GetHandle();
    return ScriptPlayableOutputHandle {handle.record, static_cast<int32_t>(handle.version)};
}

ScriptPlayableGraphHandle ScriptHandleOf(PlayableGraph& graph)
{
    const HPlayableGraph handle = graph.GetHandle();
    return ScriptPlayableGraphHandle {handle.record, static_cast<int32_t>(handle.version)};
}

Playable& PlayableFromScriptHandle(const void* handle)
{
    return ResolveScriptHandle<Playable>(handle, "playable");
}

PlayableOutput& OutputFromScriptHandle(const void* handle)
{
    return ResolveScriptHandle<PlayableOutput>(handle, "PlayableOutput");
}

PlayableGraph& GraphFromScriptHandle(const void* handle)
{
    return ResolveScriptHandle<PlayableGraph>(handle, "PlayableGraph");
}

void RegisterPlayableInternalCalls()
{
// The cast drops the function's signature, so the compiler cannot compare it with the script
// declaration: parameter order and types have to be kept in step by hand. The names are plain
// strings and equally unchecked.
#define PLAYABLE_ICALL(Name, Function) scripting_add_internal_call(Name, reinterpret_cast<const void*>(&Function))
    PLAYABLE_ICALL("ZizavEngine.Playables.PlayableHandle::IsValid_Injected", PlayableHandle_IsValid);
    PLAYABLE_ICALL("ZizavEngine.Playables.PlayableHandle::GetPlayableType_Injected", PlayableHandle_GetPlayableType);
    PLAYABLE_ICALL("ZizavEngine.Playables.PlayableHandle::SetInputWeight_Injected", PlayableHandle_SetInputWeight);
    PLAYABLE_ICALL("ZizavEngine.Playables.PlayableHandle::GetInputWeight_Injected", PlayableHandle_GetInputWeight);
    PLAYABLE_ICALL("ZizavEngine.Playables.PlayableHandle::SetTime_Injected", PlayableHandle_SetTime);
    PLAYABLE_ICALL("ZizavEngine.Playables.PlayableHandle::GetTime_Injected", PlayableHandle_GetTime);
    PLAYABLE_ICALL("ZizavEngine.Playables.PlayableOutputHandle::IsValid_Injected", PlayableOutputHandle_IsValid);
    PLAYABLE_ICALL("ZizavEngine.Playables.PlayableOutputHandle::SetSourcePlayable_Injected", PlayableOutputHandle_SetSourcePlayable);
    PLAYABLE_ICALL("ZizavEngine.Playables.PlayableGraph::Create_Injected", PlayableGraph_Create);
    PLAYABLE_ICALL("ZizavEngine.Playables.PlayableGraph::IsValid_Injected", PlayableGraph_IsValid);
    PLAYABLE_ICALL("ZizavEngine.Playables.PlayableGraph::Play_Injected", PlayableGraph_Play);
    PLAYABLE_ICALL("ZizavEngine.Playables.PlayableGraph::Stop_Injected", PlayableGraph_Stop);
    PLAYABLE_ICALL("ZizavEngine.Playables.PlayableGraph::Destroy_Injected", PlayableGraph_Destroy);
    // The script side calls this one ConnectInternal, unlike the native function's name.
    PLAYABLE_ICALL("ZizavEngine.Playables.PlayableGraph::ConnectInternal_Injected", PlayableGraph_Connect);
#undef PLAYABLE_ICALL
}
