#pragma once

#include "Runtime/Director/Core/PlayableFrameData.h"
#include "Runtime/Director/Core/PlayableHandles.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Object;
class Playable;
class PlayableGraph;
class PlayableOutput;
struct PlayableTraversalState;

// Run after a director stage with every output that asked for it in that stage.
using PlayableOutputCallback = void (*)(PlayableOutput* const* outputs, size_t count);

struct PlayableOutputStageCallback
{
    PlayableOutputCallback callback;
    int stage;
};

// Playables of this kind are taken by outputs of every kind.
constexpr int32_t kAnyOutputPlayableKind = 3;

// An end point of a graph: it pulls from its source playable, through the traversal below.
class PlayableOutput
{
public:
    PlayableOutput(PlayableGraph& graph, uint32_t nameHash);
    virtual ~PlayableOutput();
    PlayableOutput(const PlayableOutput&) = delete;
    PlayableOutput& operator=(const PlayableOutput&) = delete;

    // Before destruction.
    virtual void Cleanup() {}
    // The (callback, stage) pairs this output wants in the stage tables.
    virtual void CollectEvaluationSteps(dynamic_array<PlayableOutputStageCallback>&) const {}
    // The playable kind this output takes as its source.
    virtual int32_t GetAcceptedPlayableKind() const = 0;
    // Null, a playable of kind 3 or one of the accepted kind.
    bool AcceptsSource(const Playable* source) const;
    // Null forgets the source; the source output port is left as it is. A playable this output
    // does not accept is refused with false, and nothing changes.
    virtual bool SetSourcePlayable(Playable* source);
    // An object is being destroyed; an output that holds it forgets it.
    virtual void OnObjectDestroyed(Object*) {}
    // The output port of the source playable this output reads.
    virtual void SetSourceOutputPort(int port) { m_SourceOutputPort = port; }
    // After a stage, when the graph's connections changed under this output.
    virtual void OnSourceChanged() {}
    // Before each evaluation walks the graph from here.
    virtual void BeginEvaluation(const PlayableFrameData&) {}
    // The application's pause, passed on to every playing graph's outputs.
    virtual void OnPlayerPause(bool) {}

    // The script class that stands for this kind of output: "PlayableOutput" of the core
    // module for the base; null while the script runtime does not have it.
    virtual ScriptingClassPtr GetScriptClass() const;
    bool IsOfScriptClass(ScriptingClassPtr klass) const { return klass != nullptr && klass == GetScriptClass(); }

    // The source playable, or null when there is none, it is gone or it is being destroyed.
    Playable* GetSourcePlayable() const;
    // Also while the source is being destroyed.
    Playable* GetSourcePlayableUnchecked() const;
    int GetSourceOutputPort() const { return m_SourceOutputPort; }
    PlayableGraph& GetGraph() const { return *m_Graph; }
    HPlayableOutput GetHandle();
    void ReleaseHandle();
    uint32_t GetNameHash() const { return m_NameHash; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    bool IsTopologyChanged() const { return m_TopologyChanged; }
    void SetTopologyChanged(bool changed) { m_TopologyChanged = changed; }

    // Walks the graph depth first from the source playable, preparing each playable it
    // reaches with a copy of the frame that carries the weights, speeds and play states
    // inherited from its parents.
    void WalkSourceTree(const PlayableFrameData& frame, PlayableTraversalState& traversal);

    ListNode<PlayableOutput> m_GraphNode {this};

private:
    PlayableGraph* m_Graph;
    PlayableHandleRecord* m_HandleRecord = nullptr;
    HPlayable m_Source;
    int m_SourceOutputPort = -1;
    uint32_t m_NameHash;
    float m_Weight = 1.0f;
    bool m_TopologyChanged = false;
};
