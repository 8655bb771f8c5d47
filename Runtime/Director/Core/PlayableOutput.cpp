/*
 * Connects an output to its source playable and walks the tree below that source.
 * SetSourcePlayable keeps a versioned handle rather than a pointer, so a source that has gone
 * resolves to null at the next walk. WalkSourceTree sets up the frame for the top playable, then
 * WalkPlayable recurses through the input ports. The frame is copied for each child, while the
 * traversal state is one object shared by the whole walk.
 */
#include "Runtime/Director/Core/PlayableOutput.h"

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace
{
// A playing parent leaves the child its own state, and a paused one pauses it unless the child
// still has a delay. Any other parent state overrides the child's, so below a delayed parent even
// a paused child counts as delayed.
int32_t CombinePlayStates(int32_t parent, const Playable& playable)
{
    if (parent == Playable::kPaused)
        return playable.GetDelay() > 0 ? Playable::kDelayed : Playable::kPaused;
    if (parent == Playable::kPlaying)
        return playable.GetPlayState();
    return parent;
}

// Depth first; each child gets a copy of its parent's frame as the parent's preparation left
// it (so a changed time step passes down), with the values it inherits written just before.
void WalkPlayable(Playable& playable, PlayableFrameData& frame, PlayableTraversalState& traversal, bool top)
{
    // Shared by reference, so one playable that cannot run on a job leaves this false for the rest
    // of the walk. In a job its later siblings are then skipped too.
    traversal.native = traversal.native && playable.CanRunMultithreaded();
    // A job cannot run script callbacks: the graph learns it from the flag and rebuilds.
    if (!traversal.native && frame.inJob != 0)
        return;
    if (!playable.Prepare(frame, traversal, top))
        return;
    const float weight = frame.effectiveWeight;
    const float speed = frame.effectiveSpeed;
    // A playable with delay 1 and effective speed 2 adds 2 to the delay its children see.
    const double delay = frame.effectiveParentDelay + static_cast<double>(speed) * playable.GetDelay();
    const int32_t state = frame.effectivePlayState;
    for (int i = 0; i < playable.GetInputCount(); ++i)
    {
        const PlayableInputPort& port = playable.GetInput(i);
        if (port.source == nullptr || port.source == kPlayablePortMarker)
            continue;
        Playable& child = *port.source;
        PlayableFrameData input = frame;
        // The effective weight is the product down the path, while weight holds this port's share
        // alone: ports of 0.5 and then 0.25 give 0.125 and 0.25.
        input.effectiveWeight = weight * port.weight;
        input.weight = port.weight;
        input.effectiveParentDelay = delay;
        input.inheritedPlayState = state;
        input.effectiveParentSpeed = speed;
        input.effectivePlayState = CombinePlayStates(state, child);
        input.effectiveSpeed = static_cast<float>(static_cast<double>(speed) * child.GetSpeed());
        WalkPlayable(child, input, traversal, false);
    }
}
}

PlayableOutput::PlayableOutput(PlayableGraph& graph, uint32_t nameHash)
    : m_Graph(&graph)
    , m_NameHash(nameHash)
{
}

PlayableOutput::~PlayableOutput()
{
    ReleaseHandle();
}

HPlayableOutput PlayableOutput::GetHandle()
{
    // The record is taken on the first request; later calls return an equal handle until
    // ReleaseHandle.
    if (m_HandleRecord == nullptr)
        m_HandleRecord = AcquireHandleRecord(GetDirectorManager().GetOutputRecords(), this);
    return HPlayableOutput {m_HandleRecord, m_HandleRecord->version};
}

void PlayableOutput::ReleaseHandle()
{
    ReleaseHandleRecord(GetDirectorManager().GetOutputRecords(), m_HandleRecord);
    // Forgetting the record keeps a second release, such as the destructor's, from pushing it onto
    // the stack twice.
    m_HandleRecord = nullptr;
}

ScriptingClassPtr PlayableOutput::GetScriptClass() const
{
    return FindClass("ZizavEngine.CoreModule.dll", "ZizavEngine.Playables", "PlayableOutput");
}

Playable* PlayableOutput::GetSourcePlayable() const
{
    Playable* source = m_Source.Resolve();
    return source != nullptr && (source->GetFlags() & Playable::kBeingDestroyed) == 0 ? source : nullptr;
}

Playable* PlayableOutput::GetSourcePlayableUnchecked() const
{
    return m_Source.Resolve();
}

bool PlayableOutput::AcceptsSource(const Playable* source) const
{
    return source == nullptr || source->GetKind() == kAnyOutputPlayableKind || source->GetKind() == GetAcceptedPlayableKind();
}

bool PlayableOutput::SetSourcePlayable(Playable* source)
{
    if (!AcceptsSource(source))
        return false;
    m_Source = source != nullptr ? source->GetHandle() : HPlayable {};
    // Forgetting the source leaves nothing for the output to rebuild.
    if (source != nullptr)
        m_TopologyChanged = true;
    m_Graph->MarkTopologyChanged();
    return true;
}

void PlayableOutput::WalkSourceTree(const PlayableFrameData& frame, PlayableTraversalState& traversal)
{
    Playable* source = GetSourcePlayable();
    if (source == nullptr)
        return;
    // The output's own weight is its target's to apply, not part of the tree's weights.
    PlayableFrameData copy = frame;
    // Reset here so that the flag describes this walk alone when a traversal is reused.
    traversal.native = true;
    copy.topPlayableTime = source->GetTime();
    copy.effectiveWeight = 1.0f;
    copy.weight = 1.0f;
    copy.effectiveParentDelay = 0.0;
    copy.effectiveParentSpeed = 1.0f;
    copy.effectivePlayState = CombinePlayStates(frame.effectivePlayState, *source);
    copy.effectiveSpeed = static_cast<float>(source->GetSpeed());
    WalkPlayable(*source, copy, traversal, true);
}
