#pragma once

#include "Runtime/Director/Core/PlayableHandles.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

class Playable;
class PlayableOutput;

// A set of playables connected output port to input port, with the outputs that pull from
// them. Made by the director manager, which evaluates it in its stage while it plays.
class PlayableGraph
{
public:
    enum TimeUpdateMode : int32_t
    {
        kDSPClock = 0,
        kGameTime = 1,
        kUnscaledGameTime = 2,
        kManual = 3,
    };
    enum Flags : uint8_t
    {
        kPlaying = 0x1,
        kDeferredEvaluation = 0x2,
        kAllNative = 0x4,
        kTopologyChanged = 0x8,
    };
    static constexpr int kDefaultStage = 2;

    PlayableGraph();
    ~PlayableGraph();
    PlayableGraph(const PlayableGraph&) = delete;
    PlayableGraph& operator=(const PlayableGraph&) = delete;

    HPlayableGraph GetHandle();
    void InvalidateHandle();

    void AddPlayable(Playable& playable);
    // Tells every playable, in list order, that the player paused or resumed.
    void NotifyPlayablesPaused(bool paused);
    // Detaches the playable and queues it for deletion at the next clean-up.
    void DestroyPlayable(HPlayable handle);
    // Inputs first, depth first, then the playable itself.
    void DestroySubgraph(HPlayable handle);
    void AddOutput(PlayableOutput& output);
    // A playable or output of the graph, allocated under the director's label.
    template<class T, class... Args>
    T* CreatePlayable(Args&&... args)
    {
        T* playable = new (AllocateNode(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
        AddPlayable(*playable);
        return playable;
    }
    template<class T, class... Args>
    T* CreateOutput(Args&&... args)
    {
        T* output = new (AllocateNode(sizeof(T), alignof(T))) T(*this, std::forward<Args>(args)...);
        AddOutput(*output);
        return output;
    }

    void Play();
    void Stop();
    // Invalidates the handle now; the graph is deleted when the director handles the command.
    void Destroy();
    void SetTimeUpdateMode(int32_t mode);
    int32_t GetTimeUpdateMode() const { return m_TimeUpdateMode; }
    // Only while the graph is not playing.
    void SetStage(int stage);
    int GetStage() const { return m_Stage; }
    // The native flag: set while every playable may run off the main thread. True when it
    // changed.
    bool RecomputeNative();
    void RequestNativeCheck();
    void RequestRebuild();
    // The immediate evaluation (scripts and the deferred slot).
    void Evaluate(double delta);
    void RequestDeferredEvaluation();

    // Deletes the playables queued for destruction; outputs forget sources that are gone.
    void Cleanup();
    void DestroyAllOutputs();

    void MarkTopologyChanged() { m_Flags |= kTopologyChanged; }
    uint8_t GetFlags() const { return m_Flags; }
    void SetFlags(uint8_t flags) { m_Flags = flags; }
    bool IsPlaying() const { return (m_Flags & kPlaying) != 0; }
    uint64_t GetFrameID() const { return m_FrameID; }
    void AdvanceFrameID() { ++m_FrameID; }
    double GetLastDelta() const { return m_LastDelta; }
    void SetLastDelta(double delta) { m_LastDelta = delta; }
    int GetPlayableCount() const { return m_PlayableCount; }
    List<Playable>& GetPlayables() { return m_Playables; }
    List<PlayableOutput>& GetOutputs() { return m_Outputs; }
    bool IsEvaluating() const { return m_Evaluating; }
    void SetEvaluating(bool evaluating) { m_Evaluating = evaluating; }

    ListNode<PlayableGraph> m_ManagerNode {this};

private:
    static void* AllocateNode(size_t size, size_t alignment);
    void DetachForDestruction(Playable& playable);

    PlayableHandleRecord* m_HandleRecord = nullptr;
    int32_t m_TimeUpdateMode = kGameTime;
    uint64_t m_FrameID = 0xDEADBEEF;
    int32_t m_Stage = kDefaultStage;
    double m_LastDelta = 0;
    List<Playable> m_Playables;
    int m_PlayableCount = 0;
    dynamic_array<HPlayable> m_PendingDestruction;
    List<PlayableOutput> m_Outputs;
    uint8_t m_Flags = kAllNative | kTopologyChanged;
    bool m_Evaluating = false;
};

// The engine-side connect and disconnect: both ends of a connection at once.
int ConnectPlayables(Playable* source, Playable* target, int sourcePort, int inputPort);
void DisconnectPlayableInput(Playable& target, int inputPort);
