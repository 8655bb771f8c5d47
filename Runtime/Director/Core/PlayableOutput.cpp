#include "Runtime/Director/Core/PlayableOutput.h"

#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"

namespace
{
void TraversePlayable(Playable& playable, PlayableFrameData frame, PlayableTraversalState& traversal, bool top)
{
    frame.effectiveParentSpeed = frame.effectiveSpeed;
    frame.effectiveSpeed = frame.effectiveParentSpeed * static_cast<float>(playable.GetSpeed());
    const int32_t state = playable.GetPlayState();
    if (frame.effectivePlayState == 1 && state != Playable::kPlaying)
        frame.effectivePlayState = 0;
    if (!playable.Prepare(frame, traversal, top))
        return;
    PlayableFrameData child = frame;
    if (playable.GetPlayState() == Playable::kDelayed)
    {
        child.inheritedPlayState = PlayableFrameData::kInheritedDelayed;
        child.effectiveParentDelay = frame.effectiveParentDelay + playable.GetDelay();
    }
    for (int i = 0; i < playable.GetInputCount(); ++i)
    {
        const PlayableInputPort& port = playable.GetInput(i);
        if (port.source == nullptr || port.source == kPlayablePortMarker)
            continue;
        PlayableFrameData input = child;
        input.weight = port.weight;
        input.effectiveWeight = child.effectiveWeight * port.weight;
        TraversePlayable(*port.source, input, traversal, false);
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
    if (m_HandleRecord == nullptr)
        m_HandleRecord = AcquireHandleRecord(GetDirectorManager().GetOutputRecords(), this);
    return HPlayableOutput {m_HandleRecord, m_HandleRecord->version};
}

void PlayableOutput::ReleaseHandle()
{
    ReleaseHandleRecord(GetDirectorManager().GetOutputRecords(), m_HandleRecord);
    m_HandleRecord = nullptr;
}

Playable* PlayableOutput::GetSourcePlayable() const
{
    return m_Source.Resolve();
}

void PlayableOutput::SetSourcePlayable(Playable* source, int sourcePort)
{
    m_Source = source != nullptr ? source->GetHandle() : HPlayable {};
    m_SourceOutputPort = sourcePort;
    m_TopologyChanged = true;
    m_Graph->MarkTopologyChanged();
}

void PlayableOutput::Traverse(const PlayableFrameData& frame, PlayableTraversalState& traversal)
{
    Playable* source = GetSourcePlayable();
    if (source == nullptr || (source->GetFlags() & Playable::kBeingDestroyed) != 0)
        return;
    PlayableFrameData copy = frame;
    copy.effectiveWeight = frame.effectiveWeight * m_Weight;
    TraversePlayable(*source, copy, traversal, true);
}
