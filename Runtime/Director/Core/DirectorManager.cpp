/*
 * Owns the playable graphs and drives them from the player loop. Play, stop and destroy requests
 * are queued as commands; processing them moves graphs between the playing and stopped lists and
 * rebuilds the per-stage lists when something changed. At frame or fixed-step start the times are
 * read and frame IDs advance, then each stage handles queued commands, evaluates its graphs in
 * jobs or on the calling thread, and calls the output callbacks grouped by function. Graphs can
 * also be evaluated by hand, at once or from a deferred list, outside those stage lists.
 */
#include "Runtime/Director/Core/DirectorManager.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableBindings.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace
{
DirectorManager* s_Director = nullptr;

void DirectorFrameStartSlot()
{
    s_Director->FrameStart();
}

void DirectorFixedStepStartSlot()
{
    s_Director->FixedStepStart();
}

// Loop slots are plain functions without arguments, so the stage number is baked in as a template
// parameter.
template<int Stage>
void DirectorStageSlot()
{
    s_Director->RunStage(Stage);
}

void DirectorDeferredSlot()
{
    s_Director->RunDeferredEvaluations();
}

void ClearPlayableMethodCache()
{
    s_Director->GetMethodCache().Clear();
}

constexpr PlayerLoopCallback kStageEntries[DirectorManager::kStageCount] = {
    &DirectorStageSlot<0>, &DirectorStageSlot<1>, &DirectorStageSlot<2>, &DirectorStageSlot<3>, &DirectorStageSlot<4>, &DirectorStageSlot<5>, &DirectorStageSlot<6>};

void CreateDirectorAtStartup(void*)
{
    CreateDirectorManager();
    RegisterPlayableInternalCalls();
}

void DestroyDirectorAtCleanup(void*)
{
    DestroyDirectorManager();
}

RegisterRuntimeInitializeAndCleanup s_DirectorEntry(&CreateDirectorAtStartup, &DestroyDirectorAtCleanup, 0);

// Advances a sample position by `samples`, carrying the fraction in the accumulator.
void AdvanceClock(uint64_t& position, double& accumulator, double samples)
{
    // Example: 0.75 carried over plus 735.5 samples makes 736.25. The position moves by 736 and
    // 0.25 stays for the next call, so fractions aren't lost over many frames.
    accumulator += samples;
    const double whole = std::floor(accumulator);
    position += static_cast<uint64_t>(whole);
    accumulator -= whole;
}
}

DirectorManager::DirectorManager()
    : m_Deferred(kMemDirector)
{
    m_Deferred.reserve(10);
    for (int i = 0; i < kInitialPlayableRecords; ++i)
    {
        auto* record = static_cast<PlayableHandleRecord*>(MemAlloc(sizeof(PlayableHandleRecord), alignof(PlayableHandleRecord), kMemDirector, 0, __FILE__, __LINE__));
        record->link = nullptr;
        record->version = kFreshHandleRecordVersion + 1;
        record->object = nullptr;
        m_PlayableRecords.Push(record);
    }
    gPlayerLoopCallbacks.entries[kFrameStartSlot] = &DirectorFrameStartSlot;
    gPlayerLoopCallbacks.entries[kFixedStepStartSlot] = &DirectorFixedStepStartSlot;
    gPlayerLoopCallbacks.entries[kDeferredSlot] = &DirectorDeferredSlot;
    for (int stage = 0; stage < kStageCount; ++stage)
        gPlayerLoopCallbacks.entries[kStageSlots[stage]] = kStageEntries[stage];
    CallbackArray& invalidated = GlobalCallbacks::Get().methodLookupsInvalidated;
    if (!invalidated.Contains(reinterpret_cast<void*>(&ClearPlayableMethodCache), nullptr))
        invalidated.Register(&ClearPlayableMethodCache, nullptr, nullptr);
}

// Tears down in order: hooks first, so neither the loop nor the global callback can reach a dying
// manager; then queued commands, which are dropped unhandled; then graphs, callback rows and at
// last the record pools, so that records given back by dying graphs would be freed too.
DirectorManager::~DirectorManager()
{
    GlobalCallbacks::Get().methodLookupsInvalidated.Unregister(reinterpret_cast<void*>(&ClearPlayableMethodCache), nullptr);
    gPlayerLoopCallbacks.entries[kFrameStartSlot] = nullptr;
    gPlayerLoopCallbacks.entries[kFixedStepStartSlot] = nullptr;
    gPlayerLoopCallbacks.entries[kDeferredSlot] = nullptr;
    for (int stage = 0; stage < kStageCount; ++stage)
        gPlayerLoopCallbacks.entries[kStageSlots[stage]] = nullptr;
    // Destroy commands still queued name graphs that are deleted below with the rest.
    while (void* record = m_Commands.Pop())
        MemFree(record, kMemTempJobAlloc);
    for (List<PlayableGraph>* list : {&m_Playing, &m_Stopped})
    {
        while (!list->empty())
        {
            PlayableGraph* graph = list->begin()->GetData();
            graph->m_ManagerNode.RemoveFromList();
            graph->~PlayableGraph();
            MemFree(graph, kMemDirector);
        }
    }
    for (dynamic_array<CallbackRow*>& table : m_CallbackTables)
        for (CallbackRow* row : table)
            delete row;
    for (LockFreeStack* stack : {&m_PlayableRecords, &m_GraphRecords, &m_OutputRecords})
        while (void* record = stack->Pop())
            MemFree(record, kMemDirector);
}

// A new graph starts in the stopped list. It is built in place in MemAlloc memory, so it must be
// ended with an explicit destructor call and MemFree, as DeleteGraph does, and not with delete.
PlayableGraph* DirectorManager::CreateGraph()
{
    void* memory = MemAlloc(sizeof(PlayableGraph), alignof(PlayableGraph), kMemDirector, 0, __FILE__, __LINE__);
    auto* graph = new (memory) PlayableGraph();
    m_Stopped.push_back(graph->m_ManagerNode);
    return graph;
}

// Only pushes a record onto the lock-free stack; the command has no effect on the graph until
// ProcessCommands runs, which also frees the record.
void DirectorManager::QueueCommand(PlayableGraph* graph, Command command)
{
    auto* record = static_cast<CommandRecord*>(MemAlloc(sizeof(CommandRecord), 16, kMemTempJobAlloc, 0, __FILE__, __LINE__));
    record->link = nullptr;
    record->graph = graph;
    record->command = command;
    m_Commands.Push(record);
}

// Keeps a handle instead of a pointer, so a graph deleted in the meantime resolves to null. The
// graph's kDeferredEvaluation flag must be set as well, or RunDeferredEvaluations skips it.
void DirectorManager::AddDeferredEvaluation(HPlayableGraph graph)
{
    m_Deferred.push_back(graph);
}

void DirectorManager::DeleteGraph(PlayableGraph& graph)
{
    for (auto* node = graph.GetPlayables().begin(); node != graph.GetPlayables().end(); node = node->GetNext())
        graph.DestroyPlayable(node->GetData()->GetHandle());
    graph.Cleanup();
    graph.DestroyAllOutputs();
    graph.m_ManagerNode.RemoveFromList();
    graph.~PlayableGraph();
    MemFree(&graph, kMemDirector);
}

// Carries out one command. While the start, stop or destroy evaluation runs, the graph is in
// neither list, so code that walks them won't meet it. Sets changed when the stage lists no longer
// match and leaves it alone otherwise, which lets ProcessCommands gather it over many commands.
void DirectorManager::HandleCommand(PlayableGraph& graph, int32_t command, bool& changed)
{
    graph.AdvanceFrameID();
    switch (command)
    {
    case kCommandPlay:
        graph.m_ManagerNode.RemoveFromList();
        EvaluateGraph(graph, PlayableFrameData::kGraphStart, 0, 0, m_Frame.sampleRate, false);
        m_Playing.push_back(graph.m_ManagerNode);
        changed = true;
        break;
    case kCommandStop:
        graph.m_ManagerNode.RemoveFromList();
        EvaluateGraph(graph, PlayableFrameData::kGraphStop, 0, 0, m_Frame.sampleRate, false);
        m_Stopped.push_back(graph.m_ManagerNode);
        changed = true;
        break;
    case kCommandDestroy:
        graph.m_ManagerNode.RemoveFromList();
        EvaluateGraph(graph, PlayableFrameData::kDestroy, 0, 0, m_Frame.sampleRate, false);
        DeleteGraph(graph);
        changed = true;
        break;
    case kCommandRecomputeNative:
        if (graph.RecomputeNative())
            changed = true;
        break;
    case kCommandLostNative:
        graph.SetFlags(graph.GetFlags() & ~PlayableGraph::kAllNative);
        changed = true;
        break;
    default:
        break;
    }
}

void DirectorManager::ProcessCommands()
{
    // If evaluating a graph leads back here, the inner call leaves at once, and commands queued
    // meanwhile are left to a later pass of the outer one.
    if (m_Processing)
        return;
    m_Processing = true;
    bool changed = false;
    // Graphs deleted by this processing: commands pushed for them afterwards are dropped.
    dynamic_array<PlayableGraph*> deleted(kMemTempJobAlloc);
    // Handling commands can queue more, hence the passes. The limit stops graphs that keep
    // queueing commands from holding up the frame forever; what is left waits in the stack for the
    // next call.
    for (int pass = 0; pass < kMaxCommandPasses; ++pass)
    {
        void* chain = m_Commands.PopAll();
        if (chain == nullptr)
            break;
        // The stack hands them newest first; they are handled in the order they were pushed.
        dynamic_array<CommandRecord*> commands(kMemTempJobAlloc);
        for (void* record = chain; record != nullptr; record = GetLockFreeLink(record))
            commands.push_back(static_cast<CommandRecord*>(record));
        std::reverse(commands.begin(), commands.end());
        for (CommandRecord* record : commands)
        {
            PlayableGraph* graph = record->graph;
            if (graph == nullptr || std::find(deleted.begin(), deleted.end(), graph) != deleted.end())
                continue;
            // The graph is gone once its destroy is handled.
            if (record->command == kCommandDestroy)
                deleted.push_back(graph);
            HandleCommand(*graph, record->command, changed);
        }
        for (CommandRecord* record : commands)
            MemFree(record, kMemTempJobAlloc);
    }
    // One rebuild after all passes is enough. It has to come before a stage is evaluated, because
    // the lists hold raw pointers to graphs and outputs that may just have been deleted.
    if (changed)
        RebuildStageLists();
    m_Processing = false;
}

// Rebuilds everything from the playing graphs. A graph appears in the list of its own stage, but
// its outputs' callbacks go in the table of whichever stage they name, which may differ.
void DirectorManager::RebuildStageLists()
{
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        m_JobLists[stage].clear();
        m_MainThreadLists[stage].clear();
        for (CallbackRow* row : m_CallbackTables[stage])
            delete row;
        m_CallbackTables[stage].clear();
    }
    dynamic_array<PlayableOutputStageCallback> callbacks(kMemDirector);
    for (auto* node = m_Playing.begin(); node != m_Playing.end(); node = node->GetNext())
    {
        PlayableGraph* graph = node->GetData();
        // Manual graphs run only when evaluated by hand.
        if (graph->GetTimeUpdateMode() == PlayableGraph::kManual)
            continue;
        const int stage = graph->GetStage();
        StageEntry entry {DirectorFrameTemplate(), graph};
        if ((graph->GetFlags() & PlayableGraph::kAllNative) != 0)
            m_JobLists[stage].push_back(entry);
        else
            m_MainThreadLists[stage].push_back(entry);
        for (auto* outputNode = graph->GetOutputs().begin(); outputNode != graph->GetOutputs().end(); outputNode = outputNode->GetNext())
        {
            PlayableOutput* output = outputNode->GetData();
            callbacks.clear();
            output->CollectEvaluationSteps(callbacks);
            for (const PlayableOutputStageCallback& pair : callbacks)
            {
                if (pair.stage < 0 || pair.stage >= kStageCount)
                    continue;
                dynamic_array<CallbackRow*>& table = m_CallbackTables[pair.stage];
                CallbackRow* row = nullptr;
                // Outputs that share a callback and stage share a row: two graphs with one such
                // output each give one call with two outputs. Rows keep the order in which their
                // callbacks were first met.
                for (CallbackRow* existing : table)
                    if (existing->callback == pair.callback)
                        row = existing;
                if (row == nullptr)
                {
                    row = new CallbackRow {pair.callback, dynamic_array<PlayableOutput*>(kMemDirector)};
                    table.push_back(row);
                }
                row->outputs.push_back(output);
            }
        }
    }
}

// Keeps two sample positions near the audio clock: the game clock, which advances by unscaled time
// and jumps when it strays too far, and the smoothed clock, which is nudged forward when it falls
// behind. The smoothed advance becomes the delta for kDSPClock graphs.
void DirectorManager::UpdateClockTracker(DirectorFrameTemplate& record)
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr || audio->GetOutputSampleRate() <= 0)
    {
        // Without usable audio, all but the three frame times goes back to defaults, and tracking
        // starts over when audio returns.
        const float timeScale = record.timeScale, gameDelta = record.gameDelta, unscaledDelta = record.unscaledDelta;
        record = DirectorFrameTemplate();
        record.timeScale = timeScale;
        record.gameDelta = gameDelta;
        record.unscaledDelta = unscaledDelta;
        m_TrackerStarted = false;
        return;
    }
    const uint64_t tick = audio->GetDSPClock();
    if (record.sampleRate == 0)
    {
        record.sampleRate = static_cast<uint32_t>(audio->GetOutputSampleRate());
        record.bufferSize = static_cast<uint32_t>(std::max(0, audio->GetDSPBufferSize()));
    }
    const double rate = record.sampleRate;
    // The first update only lines both clocks up with the audio clock, so it reports no elapsed
    // time.
    if (!m_TrackerStarted)
    {
        m_TrackerStarted = true;
        record.lastTick = tick;
        record.gameClockPosition = tick;
        record.gameAccumulator = 0;
        record.smoothedClockPosition = tick;
        record.smoothedAccumulator = 0;
        record.clockDrift = 0;
        record.audioClockDelta = 0;
        return;
    }
    const double gameAdvance = rate * record.unscaledDelta;
    AdvanceClock(record.gameClockPosition, record.gameAccumulator, gameAdvance);
    // Converted to double before subtracting, as the difference of unsigned values would wrap when
    // the game clock is behind. With a 1024-sample buffer, more than 2048 samples apart makes it
    // jump.
    const double gameDistance = std::fabs(static_cast<double>(record.gameClockPosition) - static_cast<double>(tick));
    if (gameDistance > 2.0 * record.bufferSize)
    {
        record.gameClockPosition = tick;
        record.gameAccumulator = 0;
    }
    // Drift is sampled only when the audio clock has moved, and averaged half old, half new: a
    // drift of 100 and a gap of 700 give 400.
    if (tick != record.lastTick)
        record.clockDrift = record.clockDrift * 0.5 + 0.5 * (static_cast<double>(tick) - static_cast<double>(record.smoothedClockPosition));
    double advance = gameAdvance;
    // Only lagging is corrected, and only beyond half a buffer. At 48000 samples per second, 0.02
    // seconds make 960 samples; with a 1024-sample buffer, a drift of 600 adds 600 * 0.02 * 0.5 =
    // 6, so the clock advances by 966.
    if (record.clockDrift > record.bufferSize * 0.5)
        advance += record.clockDrift * record.unscaledDelta * 0.5;
    advance = std::max(0.0, advance);
    AdvanceClock(record.smoothedClockPosition, record.smoothedAccumulator, advance);
    record.audioClockDelta = static_cast<float>(advance / rate);
    record.lastTick = tick;
}

void DirectorManager::SetFrameTimes(float timeScale, float gameDelta, float unscaledDelta)
{
    m_Frame.timeScale = timeScale;
    m_Frame.gameDelta = gameDelta;
    m_Frame.unscaledDelta = unscaledDelta;
}

void DirectorManager::SetFixedStepTimes(float timeScale, float fixedDelta, float unscaledDelta)
{
    m_FixedFrame.timeScale = timeScale;
    // The fixed step stands in as game delta, so kGameTime graphs in stages 0 and 1 advance by it.
    m_FixedFrame.gameDelta = fixedDelta;
    m_FixedFrame.unscaledDelta = unscaledDelta;
}

void DirectorManager::FrameStart()
{
    m_ConnectionPool.Refill();
    // The times must be set before UpdateClockTracker, which advances by the unscaled delta.
    // Without a time manager the previous times stay.
    if (TimeManager* time = GetTimeManagerPtr())
        SetFrameTimes(time->GetTimeScale(), time->GetDeltaTime(), time->GetUnscaledDeltaTime());
    UpdateClockTracker(m_Frame);
    for (int stage = 2; stage < kStageCount; ++stage)
    {
        for (StageEntry& entry : m_JobLists[stage])
            entry.graph->AdvanceFrameID();
        for (StageEntry& entry : m_MainThreadLists[stage])
            entry.graph->AdvanceFrameID();
    }
}

void DirectorManager::FixedStepStart()
{
    if (TimeManager* time = GetTimeManagerPtr())
        SetFixedStepTimes(time->GetTimeScale(), time->GetFixedDeltaTime(), time->GetUnscaledDeltaTime());
    for (int stage = 0; stage < 2; ++stage)
    {
        for (StageEntry& entry : m_JobLists[stage])
            entry.graph->AdvanceFrameID();
        for (StageEntry& entry : m_MainThreadLists[stage])
            entry.graph->AdvanceFrameID();
    }
}

// Commands are handled first so that the stage runs with current lists, and callbacks come last so
// that they find the graphs evaluated.
void DirectorManager::RunStage(int stage)
{
    if (IsPlayingThisFrame())
    {
        ProcessCommands();
        EvaluateStage(stage);
        RunStageCallbacks(stage);
    }
    // Runs whatever IsPlayingThisFrame answers: stage 5 is where playing graphs, manual ones
    // included, get their Cleanup, and commands queued up to then are handled.
    if (stage == 5)
    {
        for (auto* node = m_Playing.begin(); node != m_Playing.end(); node = node->GetNext())
            node->GetData()->Cleanup();
        ProcessCommands();
    }
}

void DirectorManager::EvaluateEntry(StageEntry& entry, int stage, bool inJob)
{
    PlayableGraph& graph = *entry.graph;
    const DirectorFrameTemplate& frame = entry.frame;
    double delta = 0;
    switch (graph.GetTimeUpdateMode())
    {
    case PlayableGraph::kDSPClock:
        delta = frame.audioClockDelta;
        break;
    case PlayableGraph::kGameTime:
        delta = frame.gameDelta;
        break;
    case PlayableGraph::kUnscaledGameTime:
        delta = frame.unscaledDelta;
        break;
    default:
        delta = 0;
        break;
    }
    (void)stage;
    const uint64_t clock = graph.GetTimeUpdateMode() == PlayableGraph::kDSPClock ? frame.smoothedClockPosition : frame.gameClockPosition;
    EvaluateGraph(graph, PlayableFrameData::kStageUpdate, delta, clock, frame.sampleRate, inJob);
}

// Evaluates one graph as a job. Each index owns one entry of the array, which must stay in place
// until the fence is complete.
void DirectorManager::EvaluateEntryJob(void* userData, unsigned index)
{
    auto* entries = static_cast<StageEntry*>(userData);
    s_Director->EvaluateEntry(entries[index], entries[index].graph->GetStage(), true);
}

void DirectorManager::EvaluateStage(int stage)
{
    const DirectorFrameTemplate& record = stage < 2 ? m_FixedFrame : m_Frame;
    dynamic_array<StageEntry>& jobs = m_JobLists[stage];
    // Every entry gets its own copy of the frame before jobs start, since EvaluateEntry reads only
    // that copy.
    for (StageEntry& entry : jobs)
        entry.frame = record;
    if (!jobs.empty())
    {
        JobFence fence;
        ScheduleJobRange(fence, &DirectorManager::EvaluateEntryJob, jobs.data(), static_cast<int>(jobs.size()), nullptr);
        // Waits here, so main-thread graphs start only after the jobs are done.
        CompleteFence(fence);
    }
    for (StageEntry& entry : m_MainThreadLists[stage])
    {
        entry.frame = record;
        EvaluateEntry(entry, stage, false);
    }
    // EvaluateGraph only flags changed topology, as it may run in a job. The outputs are told
    // here, on the calling thread, after all graphs of the stage are done.
    for (dynamic_array<StageEntry>* list : {&jobs, &m_MainThreadLists[stage]})
    {
        for (StageEntry& entry : *list)
        {
            List<PlayableOutput>& outputs = entry.graph->GetOutputs();
            for (auto* node = outputs.begin(); node != outputs.end(); node = node->GetNext())
            {
                if (!node->GetData()->IsTopologyChanged())
                    continue;
                node->GetData()->OnSourceChanged();
                node->GetData()->SetTopologyChanged(false);
            }
        }
    }
}

void DirectorManager::RunStageCallbacks(int stage)
{
    for (CallbackRow* row : m_CallbackTables[stage])
        row->callback(row->outputs.data(), row->outputs.size());
}

// Shared by all kinds of evaluation. Fills one frame description, then lets each output begin and
// walk its source tree. A graph already being evaluated is refused with an error.
void DirectorManager::EvaluateGraph(PlayableGraph& graph, int type, double delta, uint64_t clockPosition, uint32_t sampleRate, bool inJob)
{
    if (graph.IsEvaluating())
    {
        LogString("A PlayableGraph is being directly or indirectly evaluated recursively.", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    graph.SetEvaluating(true);
    PlayableFrameData frame;
    frame.frameID = graph.GetFrameID();
    frame.deltaTime = delta;
    frame.clockPosition = clockPosition;
    frame.sampleRate = sampleRate;
    frame.effectivePlayState = (type == PlayableFrameData::kGraphStop || type == PlayableFrameData::kDestroy) ? 0 : 1;
    frame.evaluationType = type;
    frame.inJob = inJob ? 1 : 0;
    graph.SetLastDelta(delta);
    if (graph.GetOutputs().empty())
        LogString("PlayableGraph being evaluated with no outputs. Playables will not be updated", 0, __FILE__, __LINE__, kLogModeWarning);
    try
    {
        for (auto* node = graph.GetOutputs().begin(); node != graph.GetOutputs().end(); node = node->GetNext())
        {
            PlayableOutput* output = node->GetData();
            output->BeginEvaluation(frame);
            if (output->GetSourcePlayable() == nullptr)
                continue;
            PlayableTraversalState traversal;
            output->WalkSourceTree(frame, traversal);
            // The graph was scheduled as native, but the walk met something that isn't, so a
            // rebuild is requested.
            if (!traversal.native && inJob)
                graph.RequestRebuild();
            if (traversal.connectionsChanged)
                output->SetTopologyChanged(true);
        }
    }
    catch (...)
    {
        // Left set, the flag would make every later evaluation of this graph fail as recursive.
        graph.SetEvaluating(false);
        throw;
    }
    graph.SetEvaluating(false);
}

// Does the work of a stage for one graph at once: evaluation, topology notices and the callbacks
// of every stage in order. It gathers its own rows instead of using m_CallbackTables, so it also
// works for manual and stopped graphs and calls back only for this graph's outputs.
void DirectorManager::EvaluateImmediately(PlayableGraph& graph, double delta)
{
    if (graph.IsEvaluating())
    {
        LogString("A PlayableGraph is being directly or indirectly evaluated recursively.", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    graph.AdvanceFrameID();
    EvaluateGraph(graph, PlayableFrameData::kImmediate, delta, m_Frame.gameClockPosition, m_Frame.sampleRate, false);
    List<PlayableOutput>& outputs = graph.GetOutputs();
    for (auto* node = outputs.begin(); node != outputs.end(); node = node->GetNext())
    {
        if (!node->GetData()->IsTopologyChanged())
            continue;
        node->GetData()->OnSourceChanged();
        node->GetData()->SetTopologyChanged(false);
    }
    dynamic_array<PlayableOutputStageCallback> pairs(kMemDirector);
    struct Row
    {
        PlayableOutputCallback callback;
        dynamic_array<PlayableOutput*> outputs;
    };
    for (int stage = 0; stage < kStageCount; ++stage)
    {
        dynamic_array<Row*> rows(kMemDirector);
        for (auto* node = outputs.begin(); node != outputs.end(); node = node->GetNext())
        {
            pairs.clear();
            node->GetData()->CollectEvaluationSteps(pairs);
            for (const PlayableOutputStageCallback& pair : pairs)
            {
                if (pair.stage != stage)
                    continue;
                Row* row = nullptr;
                for (Row* existing : rows)
                    if (existing->callback == pair.callback)
                        row = existing;
                if (row == nullptr)
                {
                    row = new Row {pair.callback, dynamic_array<PlayableOutput*>(kMemDirector)};
                    rows.push_back(row);
                }
                row->outputs.push_back(node->GetData());
            }
        }
        for (Row* row : rows)
        {
            row->callback(row->outputs.data(), row->outputs.size());
            delete row;
        }
    }
    // Clearing the flag makes RunDeferredEvaluations skip a handle still queued for this graph, so
    // one queued twice is evaluated once.
    graph.SetFlags(graph.GetFlags() & ~PlayableGraph::kDeferredEvaluation);
    graph.Cleanup();
    // Moves on again so that a later evaluation doesn't share this one's frame ID.
    graph.AdvanceFrameID();
}

void DirectorManager::RunDeferredEvaluations()
{
    // The list is taken over first. A graph queued during these evaluations lands in the fresh
    // m_Deferred and waits for the next run, and the array being looped over can't grow.
    dynamic_array<HPlayableGraph> deferred(std::move(m_Deferred));
    m_Deferred = dynamic_array<HPlayableGraph>(kMemDirector);
    for (const HPlayableGraph& handle : deferred)
    {
        PlayableGraph* graph = handle.Resolve();
        if (graph != nullptr && (graph->GetFlags() & PlayableGraph::kDeferredEvaluation) != 0)
            EvaluateImmediately(*graph, 0);
    }
    ProcessCommands();
}

// Outputs hear about it only in playing graphs, playables in stopped ones too. On resume the
// trackers reset, so the next update lines up with the audio clock instead of catching up on the
// pause.
void DirectorManager::SetPaused(bool paused)
{
    m_Paused = paused;
    for (auto* node = m_Playing.begin(); node != m_Playing.end(); node = node->GetNext())
    {
        List<PlayableOutput>& outputs = node->GetData()->GetOutputs();
        for (auto* outputNode = outputs.begin(); outputNode != outputs.end(); outputNode = outputNode->GetNext())
            outputNode->GetData()->OnPlayerPause(paused);
    }
    for (List<PlayableGraph>* graphs : {&m_Playing, &m_Stopped})
        for (auto* node = graphs->begin(); node != graphs->end(); node = node->GetNext())
            node->GetData()->NotifyPlayablesPaused(paused);
    if (!paused)
        ResetClockTrackers();
}

void DirectorManager::ResetClockTrackers()
{
    for (DirectorFrameTemplate* record : {&m_Frame, &m_FixedFrame})
    {
        const DirectorFrameTemplate times = *record;
        *record = DirectorFrameTemplate();
        record->timeScale = times.timeScale;
        record->gameDelta = times.gameDelta;
        record->unscaledDelta = times.unscaledDelta;
    }
    m_TrackerStarted = false;
}

void CreateDirectorManager()
{
    if (s_Director == nullptr)
        s_Director = new DirectorManager();
}

void DestroyDirectorManager()
{
    // The pointer is cleared after the destructor has finished, so code run by it can still find
    // the manager.
    delete s_Director;
    s_Director = nullptr;
}

// Valid only between creation and destruction; GetDirectorManagerPtr returns null outside that
// span.
DirectorManager& GetDirectorManager()
{
    return *s_Director;
}

DirectorManager* GetDirectorManagerPtr()
{
    return s_Director;
}
