/*
 * Owns the playables and outputs of one graph and wires their ports, while the director manager
 * does the evaluating. Play and Stop change the playing flag at once, but the manager acts on them
 * only when it handles the queued commands. Destroying a playable also takes two steps: it is
 * detached and flagged first, and Cleanup frees it later, so pointers held in between still lead
 * to a live object. A connection is stored at both ends, and the free functions at the end keep
 * the two in step. Nodes are built with placement new, so freeing one takes an explicit destructor
 * call and LabelledFree.
 */
#include "Runtime/Director/Core/PlayableGraph.h"

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Logging/LogAssert.h"

#include <new>

PlayableGraph::PlayableGraph()
    : m_PendingDestruction(kMemDirector)
{
}

PlayableGraph::~PlayableGraph()
{
    // Whatever is left (a graph deleted at shut-down) goes without callbacks.
    while (!m_Outputs.empty())
    {
        // The list link is a member of the object, so it has to be unhooked before the destructor
        // runs; the loop then reads a new head.
        PlayableOutput* output = m_Outputs.begin()->GetData();
        output->m_GraphNode.RemoveFromList();
        output->~PlayableOutput();
        LabelledFree(output, kMemDirector);
    }
    while (!m_Playables.empty())
    {
        Playable* playable = m_Playables.begin()->GetData();
        playable->m_GraphNode.RemoveFromList();
        playable->~Playable();
        LabelledFree(playable, kMemDirector);
    }
    InvalidateHandle();
}

void* PlayableGraph::AllocateNode(size_t size, size_t alignment)
{
    return LabelledAlloc(size, alignment, kMemDirector, __FILE__, __LINE__);
}

HPlayableGraph PlayableGraph::GetHandle()
{
    // The record is taken on first use. The handle copies its current version, which is what lets
    // a stale handle be told from a new one after the record is reused.
    if (m_HandleRecord == nullptr)
        m_HandleRecord = AcquireHandleRecord(GetDirectorManager().GetGraphRecords(), this);
    return HPlayableGraph {m_HandleRecord, m_HandleRecord->version};
}

void PlayableGraph::InvalidateHandle()
{
    ReleaseHandleRecord(GetDirectorManager().GetGraphRecords(), m_HandleRecord);
    // The destructor calls this again after Destroy has; the null keeps it from handing back a
    // record that may already serve another graph.
    m_HandleRecord = nullptr;
}

void PlayableGraph::AddPlayable(Playable& playable)
{
    m_Playables.push_back(playable.m_GraphNode);
    ++m_PlayableCount;
    m_Flags |= kTopologyChanged;
    playable.SetGraph(this);
}

void PlayableGraph::AddOutput(PlayableOutput& output)
{
    m_Outputs.push_back(output.m_GraphNode);
    m_Flags |= kTopologyChanged;
}

// Clears both ends of every connection of the playable, so that no neighbour still points at it
// when Cleanup frees it. Ports that are empty or hold the marker have no neighbour to clear.
void PlayableGraph::DetachForDestruction(Playable& playable)
{
    for (int o = 0; o < playable.GetOutputCount(); ++o)
    {
        Playable* target = playable.GetOutput(o).target;
        if (target == nullptr || target == kPlayablePortMarker)
            continue;
        // Matches by source and not by the recorded port, so every input of the target that reads
        // from this playable is cleared.
        for (int i = 0; i < target->GetInputCount(); ++i)
            if (target->GetInput(i).source == &playable)
                target->DisconnectInput(i);
        playable.DisconnectOutput(o);
    }
    for (int i = 0; i < playable.GetInputCount(); ++i)
    {
        const PlayableInputPort port = playable.GetInput(i);
        // The recorded port can be -1 or lie past the source's present outputs; the range check
        // skips those, because disconnecting an invalid output logs a message.
        if (port.source != nullptr && port.source != kPlayablePortMarker && port.sourcePort >= 0 && port.sourcePort < port.source->GetOutputCount())
            port.source->DisconnectOutput(port.sourcePort);
        playable.DisconnectInput(i);
    }
}

void PlayableGraph::DestroyPlayable(HPlayable handle)
{
    Playable* playable = handle.Resolve();
    if (playable == nullptr || (playable->GetFlags() & Playable::kBeingDestroyed) != 0)
        return;
    DetachForDestruction(*playable);
    // The flag makes a second request return early, so a playable enters the pending list once. It
    // stays in the graph's list and in the count until Cleanup.
    playable->SetFlags(playable->GetFlags() | Playable::kBeingDestroyed);
    m_PendingDestruction.push_back(handle);
    m_Flags |= kTopologyChanged;
}

void PlayableGraph::DestroySubgraph(HPlayable handle)
{
    Playable* playable = handle.Resolve();
    if (playable == nullptr || (playable->GetFlags() & Playable::kBeingDestroyed) != 0)
        return;
    // The sources are collected as handles before anything is destroyed, because destroying an
    // input clears the very port this loop reads.
    dynamic_array<HPlayable> inputs(kMemDirector);
    for (int i = 0; i < playable->GetInputCount(); ++i)
    {
        Playable* source = playable->GetInput(i).source;
        if (source != nullptr && source != kPlayablePortMarker)
            inputs.push_back(source->GetHandle());
    }
    // A source that feeds two inputs is listed twice; the second call finds it flagged and
    // returns.
    for (const HPlayable& input : inputs)
        DestroySubgraph(input);
    DestroyPlayable(handle);
}

void PlayableGraph::Play()
{
    if (IsPlaying())
        return;
    // This check can only drop the native flag; RecomputeNative is the one that can raise it
    // again.
    if ((m_Flags & kAllNative) != 0)
    {
        for (auto* node = m_Playables.begin(); node != m_Playables.end(); node = node->GetNext())
        {
            if (!node->GetData()->CanRunMultithreaded())
            {
                m_Flags &= ~kAllNative;
                break;
            }
        }
    }
    // A manual graph is marked as playing but never handed to the manager by this call, so it
    // moves only through explicit evaluation.
    if (m_TimeUpdateMode != kManual)
        GetDirectorManager().QueueCommand(this, DirectorManager::kCommandPlay);
    m_Flags |= kPlaying;
}

void PlayableGraph::Stop()
{
    if (!IsPlaying())
        return;
    GetDirectorManager().QueueCommand(this, DirectorManager::kCommandStop);
    m_Flags &= ~kPlaying;
}

void PlayableGraph::Destroy()
{
    // Outside holders lose the graph now, while the queued command still reaches it because it
    // carries the raw pointer.
    InvalidateHandle();
    GetDirectorManager().QueueCommand(this, DirectorManager::kCommandDestroy);
}

void PlayableGraph::SetTimeUpdateMode(int32_t mode)
{
    if (mode == kManual && m_TimeUpdateMode != kManual)
        GetDirectorManager().QueueCommand(this, DirectorManager::kCommandStop);
    m_TimeUpdateMode = mode;
}

void PlayableGraph::SetStage(int stage)
{
    if (!IsPlaying() && stage >= 0 && stage < DirectorManager::kStageCount)
        m_Stage = stage;
}

bool PlayableGraph::RecomputeNative()
{
    // Example: with the flag at 0x4 and one playable that must stay on the main thread, the result
    // is 0 and the method returns true. A graph without playables counts as native.
    const uint8_t before = m_Flags & kAllNative;
    m_Flags |= kAllNative;
    for (auto* node = m_Playables.begin(); node != m_Playables.end(); node = node->GetNext())
    {
        if (!node->GetData()->CanRunMultithreaded())
        {
            m_Flags &= ~kAllNative;
            break;
        }
    }
    return before != (m_Flags & kAllNative);
}

void PlayableGraph::RequestNativeCheck()
{
    if (IsPlaying())
        GetDirectorManager().QueueCommand(this, DirectorManager::kCommandRecomputeNative);
}

void PlayableGraph::RequestRebuild()
{
    // The flag is tested before it is cleared, so repeated requests queue a single command until
    // the flag is raised again.
    if ((m_Flags & kPlaying) != 0 && (m_Flags & kAllNative) != 0)
        GetDirectorManager().QueueCommand(this, DirectorManager::kCommandLostNative);
    m_Flags &= ~kAllNative;
}

void PlayableGraph::Evaluate(double delta)
{
    GetDirectorManager().EvaluateImmediately(*this, delta);
}

void PlayableGraph::RequestDeferredEvaluation()
{
    // The flag keeps the graph from being added twice while a request is still outstanding.
    if ((m_Flags & kDeferredEvaluation) != 0)
        return;
    m_Flags |= kDeferredEvaluation;
    GetDirectorManager().AddDeferredEvaluation(GetHandle());
}

void PlayableGraph::NotifyPlayablesPaused(bool paused)
{
    for (auto* node = m_Playables.begin(); node != m_Playables.end(); node = node->GetNext())
        node->GetData()->OnPlayerPaused(paused);
}

void PlayableGraph::Cleanup()
{
    // Outputs drop their sources first, while the flag on a dying playable can still be read;
    // after the next loop that pointer would dangle.
    for (auto* node = m_Outputs.begin(); node != m_Outputs.end(); node = node->GetNext())
    {
        PlayableOutput* output = node->GetData();
        Playable* source = output->GetSourcePlayable();
        if (source == nullptr || (source->GetFlags() & Playable::kBeingDestroyed) != 0)
            output->SetSourcePlayable(nullptr);
    }
    for (const HPlayable& handle : m_PendingDestruction)
    {
        Playable* playable = handle.Resolve();
        if (playable == nullptr)
            continue;
        // The callback runs while the playable is still linked and whole; unlinking and freeing
        // follow.
        playable->OnDestroy();
        playable->m_GraphNode.RemoveFromList();
        --m_PlayableCount;
        playable->~Playable();
        LabelledFree(playable, kMemDirector);
    }
    m_PendingDestruction.clear();
}

void PlayableGraph::DestroyAllOutputs()
{
    while (!m_Outputs.empty())
    {
        PlayableOutput* output = m_Outputs.begin()->GetData();
        // Unlike the destructor, this path lets each output clean up and give back its handle
        // before it is freed.
        output->Cleanup();
        output->ReleaseHandle();
        output->m_GraphNode.RemoveFromList();
        output->~PlayableOutput();
        LabelledFree(output, kMemDirector);
    }
}

namespace
{
// Whether `target` is `source` or feeds it, so that connecting source into target would close
// a loop the traversal could never leave.
bool PlayableReaches(const Playable* from, const Playable* to)
{
    if (from == to)
        return true;
    // Walks up the inputs depth first without marking visits, so a shared source is searched once
    // per path. It ends because ConnectPlayables refuses loops.
    for (int i = 0; i < from->GetInputCount(); ++i)
    {
        const Playable* source = from->GetInput(i).source;
        if (source != nullptr && source != kPlayablePortMarker && PlayableReaches(source, to))
            return true;
    }
    return false;
}
}

int ConnectPlayables(Playable* source, Playable* target, int sourcePort, int inputPort)
{
    if (target != nullptr && target != kPlayablePortMarker)
    {
        if (source != nullptr && PlayableReaches(source, target))
        {
            LogString("Cannot connect a playable to itself or to a playable that feeds it: the graph would hold a cycle", 0, __FILE__, __LINE__, kLogModeError);
            return 0;
        }
        if (source != nullptr)
        {
            // -1 stands for the last output: a source with 3 outputs uses port 2.
            if (sourcePort == -1)
                sourcePort = source->GetOutputCount() - 1;
            // The output end goes first, so a refusal here leaves the target's inputs untouched.
            if (source->SetOutputConnection(target, sourcePort) == 0)
                return 0;
        }
        if (target->ConnectInput(source, inputPort, sourcePort) == 0)
        {
            // The input end was refused, so the output set above is undone; otherwise the source
            // would look connected to a target that does not read it.
            if (source != nullptr)
                source->DisconnectOutput(sourcePort);
            return 0;
        }
        return 1;
    }
    if (source != nullptr && target == kPlayablePortMarker)
        return source->SetOutputConnection(kPlayablePortMarker, sourcePort);
    return 1;
}

void DisconnectPlayableInput(Playable& target, int inputPort)
{
    if (inputPort >= 0 && inputPort < target.GetInputCount())
    {
        // The port is read before the input is cleared, since it is the only record here of which
        // output to free.
        const PlayableInputPort port = target.GetInput(inputPort);
        if (port.source != nullptr && port.source != kPlayablePortMarker && port.sourcePort >= 0 && port.sourcePort < port.source->GetOutputCount())
            port.source->DisconnectOutput(port.sourcePort);
    }
    target.DisconnectInput(inputPort);
}
