#pragma once

#include "Runtime/Director/Core/PlayableConnections.h"
#include "Runtime/Director/Core/PlayableFrameData.h"
#include "Runtime/Director/Core/PlayableHandles.h"
#include "Runtime/Director/Core/PlayableMethodCache.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Jobs/LockFreeStack.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class PlayableGraph;

// The times of one frame (or fixed step) and the audio-clock tracker; also the head of every
// stage entry.
struct DirectorFrameTemplate
{
    float timeScale = 1.0f;
    float gameDelta = 0;
    float unscaledDelta = 0;
    float audioClockDelta = 0;
    uint64_t smoothedClockPosition = 0;
    double smoothedAccumulator = 0;
    double clockDrift = 0;
    uint64_t gameClockPosition = 0;
    double gameAccumulator = 0;
    uint32_t sampleRate = 0;
    uint32_t bufferSize = 0;
    uint64_t lastTick = 0;
};

// The one engine-wide owner of the playing and stopped graphs: it evaluates each playing graph
// once per frame in its director stage (on worker threads when the graph holds no script code),
// runs the stages' output callbacks, and applies graph state changes through a lock-free
// command stack. Its functions sit in player-loop slots 32, 39, 42, 47, 62, 65, 67, 68, 81, 93.
class DirectorManager
{
public:
    static constexpr int kStageCount = 7;
    static constexpr int kMaxCommandPasses = 10;
    static constexpr int kInitialPlayableRecords = 128;
    enum Command : int32_t
    {
        kCommandPlay = 0,
        kCommandStop = 1,
        kCommandDestroy = 2,
        kCommandRecomputeNative = 3,
        kCommandLostNative = 4,
    };
    // The player-loop slot of each stage, and of the other entries.
    static constexpr int kStageSlots[kStageCount] = {42, 47, 62, 65, 67, 81, 93};
    static constexpr int kFrameStartSlot = 32;
    static constexpr int kFixedStepStartSlot = 39;
    static constexpr int kDeferredSlot = 68;

    DirectorManager();
    ~DirectorManager();
    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    // A new graph, stopped.
    PlayableGraph* CreateGraph();
    void QueueCommand(PlayableGraph* graph, Command command);
    void ProcessCommands();
    void AddDeferredEvaluation(HPlayableGraph graph);

    // The times the frame-start and fixed-step slots read from the time manager.
    void SetFrameTimes(float timeScale, float gameDelta, float unscaledDelta);
    void SetFixedStepTimes(float timeScale, float fixedDelta, float unscaledDelta);
    // The slot entries (public for tests that drive the loop by hand).
    void FrameStart();
    void FixedStepStart();
    void RunStage(int stage);
    void RunDeferredEvaluations();
    void EvaluateStage(int stage);
    void RunStageCallbacks(int stage);

    // One evaluation of a graph; refused while the graph is already being evaluated.
    void EvaluateGraph(PlayableGraph& graph, int type, double delta, uint64_t clockPosition, uint32_t sampleRate, bool inJob);
    void EvaluateImmediately(PlayableGraph& graph, double delta);

    void SetPaused(bool paused);
    bool IsPaused() const { return m_Paused; }
    // Zeroes both frame records' audio-clock trackers.
    void ResetClockTrackers();

    PlayableConnectionPool& GetConnectionPool() { return m_ConnectionPool; }
    // Emptied whenever the engine's cached method lookups are invalidated.
    PlayableMethodCache& GetMethodCache() { return m_MethodCache; }
    LockFreeStack& GetPlayableRecords() { return m_PlayableRecords; }
    LockFreeStack& GetGraphRecords() { return m_GraphRecords; }
    LockFreeStack& GetOutputRecords() { return m_OutputRecords; }
    const DirectorFrameTemplate& GetFrameRecord() const { return m_Frame; }
    const DirectorFrameTemplate& GetFixedFrameRecord() const { return m_FixedFrame; }
    List<PlayableGraph>& GetPlayingGraphs() { return m_Playing; }
    List<PlayableGraph>& GetStoppedGraphs() { return m_Stopped; }
    size_t GetJobListSize(int stage) const { return m_JobLists[stage].size(); }
    size_t GetMainThreadListSize(int stage) const { return m_MainThreadLists[stage].size(); }

    struct StageEntry
    {
        DirectorFrameTemplate frame;
        PlayableGraph* graph;
    };
    struct CallbackRow
    {
        PlayableOutputCallback callback;
        dynamic_array<PlayableOutput*> outputs;
    };

private:
    struct CommandRecord
    {
        void* link;
        PlayableGraph* graph;
        int32_t command;
    };

    void RebuildStageLists();
    void HandleCommand(PlayableGraph& graph, int32_t command, bool& changed);
    void DeleteGraph(PlayableGraph& graph);
    void UpdateClockTracker(DirectorFrameTemplate& record);
    static void EvaluateEntryJob(void* userData, unsigned index);
    void EvaluateEntry(StageEntry& entry, int stage, bool inJob);

    DirectorFrameTemplate m_Frame;
    DirectorFrameTemplate m_FixedFrame;
    dynamic_array<StageEntry> m_JobLists[kStageCount];
    dynamic_array<StageEntry> m_MainThreadLists[kStageCount];
    dynamic_array<CallbackRow*> m_CallbackTables[kStageCount];
    List<PlayableGraph> m_Playing;
    List<PlayableGraph> m_Stopped;
    dynamic_array<HPlayableGraph> m_Deferred;
    LockFreeStack m_Commands;
    LockFreeStack m_PlayableRecords;
    LockFreeStack m_GraphRecords;
    LockFreeStack m_OutputRecords;
    PlayableConnectionPool m_ConnectionPool;
    PlayableMethodCache m_MethodCache;
    bool m_Paused = false;
    bool m_Processing = false;
    bool m_TrackerStarted = false;
};

void CreateDirectorManager();
void DestroyDirectorManager();
// Exists between engine start-up and shut-down.
DirectorManager& GetDirectorManager();
DirectorManager* GetDirectorManagerPtr();
