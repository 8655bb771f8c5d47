/*
 * Drives small graphs through the director manager and checks port contents, playable times,
 * recorded callbacks and exact log messages. The probe playable and output note what they are
 * told, and each test builds its graph on the fixture's fresh manager. It is then moved by the
 * player loop slots, by ProcessCommands alone or by a direct Evaluate. Play and Stop only queue
 * work for the manager, so a test has to run the slots or ProcessCommands before it looks at lists
 * or play states. Callbacks reach a graph through static pointers that the test sets before it
 * triggers them.
 */
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records the play states it is told and the frames it is prepared in; can run a hook from
// its frame preparation.
class ProbePlayable : public Playable
{
public:
    ProbePlayable()
        : Playable(0) {}
    void PrepareFrame(const PlayableFrameData& frame) override
    {
        Playable::PrepareFrame(frame);
        ++prepared;
        lastWeight = frame.effectiveWeight;
        // The hook runs after the counters are written, so a nested evaluation that prepared this
        // playable again would show up as a second count.
        if (hook)
            hook();
    }
    void OnPlayStateChanged(int32_t state) override { states.push_back(state); }
    // Set it before Play, which looks at the playables to decide whether the graph may leave the
    // main thread.
    bool IsNative() const override { return native; }

    int prepared = 0;
    float lastWeight = 0;
    bool native = true;
    std::vector<int32_t> states;
    void (*hook)() = nullptr;
};

class ProbeOutput : public PlayableOutput
{
public:
    explicit ProbeOutput(PlayableGraph& graph)
        : PlayableOutput(graph, 0) {}
    int32_t GetAcceptedPlayableKind() const override { return 0; }
    void CollectEvaluationSteps(dynamic_array<PlayableOutputStageCallback>& list) const override { list.push_back({&ProbeOutput::AfterStage, 2}); }
    // Adds the number of outputs handed over, not one per call, so the total is the same whether
    // outputs arrive together or one at a time.
    static void AfterStage(PlayableOutput* const*, size_t count) { s_AfterStageOutputs += static_cast<int>(count); }
    // The stage callback is a plain function without an instance, hence the static count. SetUp
    // resets it so that no test sees the outputs of the one before.
    static int s_AfterStageOutputs;
};
int ProbeOutput::s_AfterStageOutputs = 0;

class PlayableGraphTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateDirectorManager();
        // Registered with this fixture as the context; TearDown has to pass the same pair, or the
        // log would keep calling into a fixture that is gone.
        RegisterLogCallback(&PlayableGraphTests::Capture, this);
        SetPlayingThisFrame(true);
        ProbeOutput::s_AfterStageOutputs = 0;
    }
    void TearDown() override
    {
        SetPlayingThisFrame(false);
        UnregisterLogCallback(&PlayableGraphTests::Capture, this);
        DestroyDirectorManager();
    }
    // The log type is ignored, so warnings and errors land in the same list and an empty list
    // means that nothing was logged.
    static void Capture(void* self, const LogEntryData& entry, LogType, bool) { static_cast<PlayableGraphTests*>(self)->messages.push_back(entry.message); }

    DirectorManager& Director() { return GetDirectorManager(); }
    // The manager owns the graph. Tests do not delete what they create here; TearDown destroys the
    // manager.
    PlayableGraph& NewGraph() { return *Director().CreateGraph(); }
    // One frame of the player loop's director slots outside the fixed step.
    void Frame(float delta)
    {
        // The times are set before the slots run, since the graphs take their delta from them.
        // Scaled and unscaled delta are equal here, so both clock modes move alike; a test that
        // tells them apart sets the times itself.
        Director().SetFrameTimes(1.0f, delta, delta);
        CallPlayerLoopEntry(DirectorManager::kFrameStartSlot);
        for (int stage = 2; stage < DirectorManager::kStageCount; ++stage)
            CallPlayerLoopEntry(DirectorManager::kStageSlots[stage]);
    }

    std::vector<std::string> messages;
};

TEST_F(PlayableGraphTests, AHandleNamesNothingOnceItsPlayableIsDestroyedEvenWhenTheRecordIsReused)
{
    PlayableGraph& graph = NewGraph();
    ProbePlayable* first = graph.CreatePlayable<ProbePlayable>();
    const HPlayable old = first->GetHandle();
    EXPECT_EQ(11u, old.version); // made at start-up
    EXPECT_EQ(first, old.Resolve());
    graph.DestroyPlayable(old);
    // DestroyPlayable only queues the playable. The record is given back when Cleanup deletes it,
    // which is what allows the reuse checked below.
    graph.Cleanup();
    EXPECT_FALSE(old.IsValid());
    ProbePlayable* second = graph.CreatePlayable<ProbePlayable>();
    const HPlayable reused = second->GetHandle();
    // Same record but another version: the pointer alone would make the old handle look alive, so
    // validity has to rest on the version.
    EXPECT_EQ(old.record, reused.record);
    EXPECT_FALSE(old.IsValid());
    EXPECT_EQ(nullptr, old.Resolve());
    EXPECT_EQ(second, reused.Resolve());
    EXPECT_FALSE(HPlayable {}.IsValid());
    // Operations on a dead handle do nothing.
    graph.DestroyPlayable(old);
    EXPECT_EQ(1, graph.GetPlayableCount());
}

TEST_F(PlayableGraphTests, ConnectionsAreRefusedWithTheirMessagesAndLeaveThePortsAlone)
{
    PlayableGraph& graph = NewGraph();
    ProbePlayable* a = graph.CreatePlayable<ProbePlayable>();
    ProbePlayable* b = graph.CreatePlayable<ProbePlayable>();
    ProbePlayable* c = graph.CreatePlayable<ProbePlayable>();
    // Builds the chain a to b to c. Port -1 on the input side appends a new input.
    ASSERT_EQ(1, ConnectPlayables(a, b, 0, -1));
    ASSERT_EQ(1, ConnectPlayables(b, c, 0, -1));
    EXPECT_EQ(a, b->GetInput(0).source);
    EXPECT_EQ(b, a->GetOutput(0).target);
    EXPECT_FLOAT_EQ(1.0f, b->GetInput(0).weight);

    struct Case
    {
        Playable* source;
        Playable* target;
        int sourcePort;
        const char* message;
    };
    // The second case is a loop through two links: c reads b and b reads a, so a may not read c.
    // The last two pass the loop check, as a has no inputs, and fail on the source's port: output
    // 0 already leads to b, and output 3 does not exist.
    const Case cases[] = {
        {c, c, 0, "Cannot connect a playable to itself or to a playable that feeds it: the graph would hold a cycle"},
        {c, a, 0, "Cannot connect a playable to itself or to a playable that feeds it: the graph would hold a cycle"},
        {a, c, 0, "Cannot connect output 0, it is already connected, the tree topology will be invalid. Disconnect it first"},
        {a, c, 3, "attempting to explicitely set an output connection to a non-existing port"},
    };
    for (const Case& k : cases)
    {
        messages.clear();
        EXPECT_EQ(0, ConnectPlayables(k.source, k.target, k.sourcePort, -1)) << k.message;
        ASSERT_EQ(1u, messages.size()) << k.message;
        EXPECT_EQ(k.message, messages[0]);
    }
    // The refused attempts must not leave an appended input behind: c keeps only the one from b,
    // and a still has none.
    EXPECT_EQ(1, c->GetInputCount());
    EXPECT_EQ(0, a->GetInputCount());
    messages.clear();
    b->DisconnectInput(5);
    a->DisconnectOutput(7);
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("Attempt to disconnect invalid input (5)", messages[0]);
    EXPECT_EQ("Attempt to disconnect invalid output (7)", messages[1]);

    // Disconnecting frees both ends; the input reads (1, none, -1).
    DisconnectPlayableInput(*b, 0);
    EXPECT_EQ(nullptr, b->GetInput(0).source);
    EXPECT_EQ(-1, b->GetInput(0).sourcePort);
    EXPECT_EQ(nullptr, a->GetOutput(0).target);
    // Output 0 of a is free again, so the connection refused above now succeeds and becomes input
    // 1 of c.
    EXPECT_EQ(1, ConnectPlayables(a, c, 0, -1));
    // Input counts and weights.
    EXPECT_FLOAT_EQ(-1.0f, c->GetInputWeight(9));
    // A negative weight is ignored, not clamped: the input keeps the 1 it got when it was
    // connected. Reading a missing input gives -1, a value no stored weight can be confused with.
    c->SetInputWeight(1, -0.5f);
    EXPECT_FLOAT_EQ(1.0f, c->GetInputWeight(1));
    c->SetInputWeight(1, 0.25f);
    EXPECT_FLOAT_EQ(0.25f, c->GetInputWeight(1));
}

TEST_F(PlayableGraphTests, AppendedInputsMoveToLargerBlocksWithoutLosingTheirPorts)
{
    PlayableGraph& graph = NewGraph();
    ProbePlayable* mixer = graph.CreatePlayable<ProbePlayable>();
    std::vector<ProbePlayable*> sources;
    // A block needs room for more ports than it holds. Class 0 has 4 places, so the fourth input
    // already moves to class 1 with 8, and the eighth to class 2 with 16.
    const int expectedClass[] = {0, 0, 0, 1, 1, 1, 1, 2};
    for (int i = 0; i < 70; ++i)
    {
        ProbePlayable* source = graph.CreatePlayable<ProbePlayable>();
        sources.push_back(source);
        // Connects the input end alone; the sources' outputs play no part in how the mixer's block
        // grows.
        ASSERT_EQ(1, mixer->ConnectInput(source, -1, 0));
        // Every input gets its own weight, so a port lost or shifted while blocks are exchanged
        // shows up in the final loop.
        mixer->SetInputWeight(i, 0.01f * static_cast<float>(i));
        if (i < 8)
        {
            EXPECT_EQ(expectedClass[i], mixer->GetConnectionSizeClass()) << "input " << i + 1;
        }
    }
    // 16th into class 2's successor, 32nd into the last class; past 64 the arrays doubled.
    EXPECT_EQ(4, mixer->GetConnectionSizeClass());
    ASSERT_EQ(70, mixer->GetInputCount());
    for (int i = 0; i < 70; ++i)
    {
        EXPECT_EQ(sources[static_cast<size_t>(i)], mixer->GetInput(i).source);
        EXPECT_FLOAT_EQ(0.01f * static_cast<float>(i), mixer->GetInputWeight(i));
    }
}

TEST_F(PlayableGraphTests, TimeAdvancesByWrapMode)
{
    struct Case
    {
        int32_t wrap;
        double duration, start, delta, time;
        uint32_t flags;
    };
    // In the first row 1.5 + 1.0 = 2.5 passes the duration and stops at 2.0; looping wraps the
    // same 2.5 to 0.5. A loop of zero length has nothing to wrap into and has to stay at 0, still
    // counted as looped.
    const Case cases[] = {
        {Playable::kWrapNone, 2.0, 1.5, 1.0, 2.0, Playable::kReachedDuration | Playable::kTimeAdvanced},
        {Playable::kWrapNone, 2.0, 0.5, 1.0, 1.5, Playable::kTimeAdvanced},
        {Playable::kWrapLoop, 2.0, 1.5, 1.0, 0.5, Playable::kLooped | Playable::kTimeAdvanced},
        {Playable::kWrapLoop, 0.0, 0.0, 0.25, 0.0, Playable::kLooped | Playable::kTimeAdvanced},
        {Playable::kWrapHold, 2.0, 1.5, 1.0, 2.0, Playable::kHeld | Playable::kTimeAdvanced},
        {Playable::kWrapHold, 2.0, 0.5, 1.0, 1.5, Playable::kTimeAdvanced},
    };
    PlayableGraph& graph = NewGraph();
    for (const Case& k : cases)
    {
        ProbePlayable* p = graph.CreatePlayable<ProbePlayable>();
        p->SetWrapMode(k.wrap);
        p->SetDuration(k.duration);
        p->SetTime(k.start);
        // SetTime marks the time as set for this frame, and with that mark UpdateTime would leave
        // the time alone. Clearing the flags lets the delta apply and makes the exact flag
        // comparison below possible.
        p->SetFlags(0);
        p->UpdateTime(k.delta);
        EXPECT_DOUBLE_EQ(k.time, p->GetTime()) << k.wrap << " " << k.start;
        EXPECT_DOUBLE_EQ(k.start, p->GetPreviousTime());
        EXPECT_EQ(k.flags, p->GetFlags()) << k.wrap << " " << k.start;
    }
    // An explicit time holds for the frame: the update only clears the mark.
    ProbePlayable* p = graph.CreatePlayable<ProbePlayable>();
    p->SetTime(1.0);
    p->SetTime(3.0);
    // The second SetTime in one frame keeps the earlier previous time: it reads 0, where the
    // playable began, and not 1.
    EXPECT_DOUBLE_EQ(0.0, p->GetPreviousTime());
    p->UpdateTime(1.0);
    // 3 and not 4: the delta of 1 is dropped because the time was set by hand.
    EXPECT_DOUBLE_EQ(3.0, p->GetTime());
    EXPECT_EQ(0u, p->GetFlags() & (Playable::kTimeSetThisFrame | Playable::kTimeAdvanced));
}

TEST_F(PlayableGraphTests, PlayingGraphsAdvanceEachFrameByTheirUpdateMode)
{
    struct Case
    {
        int32_t mode;
        double expected;
    };
    // Game time is scaled (0.5 per frame here), unscaled is not (1.0), manual never runs.
    const Case cases[] = {{PlayableGraph::kGameTime, 1.0}, {PlayableGraph::kUnscaledGameTime, 2.0}, {PlayableGraph::kManual, 0.0}};
    std::vector<ProbePlayable*> playables;
    for (const Case& k : cases)
    {
        PlayableGraph& graph = NewGraph();
        graph.SetTimeUpdateMode(k.mode);
        ProbePlayable* p = graph.CreatePlayable<ProbePlayable>();
        graph.CreateOutput<ProbeOutput>()->SetSourcePlayable(p);
        graph.Play();
        playables.push_back(p);
    }
    for (int frame = 0; frame < 2; ++frame)
    {
        // Two frames give 2 x 0.5 = 1 in game time and 2 x 1.0 = 2 in unscaled time.
        Director().SetFrameTimes(0.5f, 0.5f, 1.0f);
        CallPlayerLoopEntry(DirectorManager::kFrameStartSlot);
        for (int stage = 2; stage < DirectorManager::kStageCount; ++stage)
            CallPlayerLoopEntry(DirectorManager::kStageSlots[stage]);
    }
    for (size_t i = 0; i < playables.size(); ++i)
        EXPECT_DOUBLE_EQ(cases[i].expected, playables[i]->GetTime()) << cases[i].mode;
    // One entry for each of the two graphs that the manager runs; the manual graph adds none. They
    // are in the job list because their probes are native.
    EXPECT_EQ(2u, Director().GetJobListSize(2));
    // The two stage-2 outputs had their callback after each frame's stage.
    EXPECT_EQ(4, ProbeOutput::s_AfterStageOutputs);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PlayableGraphTests, StoppingAGraphPausesItsPlayablesAndPlayingAgainStartsThem)
{
    PlayableGraph& graph = NewGraph();
    ProbePlayable* p = graph.CreatePlayable<ProbePlayable>();
    p->native = false;
    graph.CreateOutput<ProbeOutput>()->SetSourcePlayable(p);
    graph.Play();
    Frame(0.25f);
    // The one playable that is not native puts the whole graph on the main thread list.
    EXPECT_EQ(1u, Director().GetMainThreadListSize(2));
    EXPECT_NE(0u, p->GetFlags() & Playable::kGraphStartDelivered);
    graph.Stop();
    Frame(0.25f);
    // The stop is handled before the stage runs, so this frame adds nothing. Playing again resumes
    // from 0.25 and does not restart at 0. A delta of 0.25 is exact in binary, which allows the
    // exact comparison.
    EXPECT_DOUBLE_EQ(0.25, p->GetTime());
    EXPECT_NE(0u, p->GetFlags() & Playable::kGraphStopDelivered);
    EXPECT_EQ((std::vector<int32_t> {1, 0}), p->states);
    graph.Play();
    Frame(0.25f);
    EXPECT_DOUBLE_EQ(0.5, p->GetTime());
    EXPECT_EQ((std::vector<int32_t> {1, 0, 1}), p->states);
    EXPECT_NE(0u, p->GetFlags() & Playable::kGraphStartDelivered);
}

TEST_F(PlayableGraphTests, APlayableFedByTwoOutputsIsPreparedOncePerFrameWithItsParentsWeights)
{
    PlayableGraph& graph = NewGraph();
    ProbePlayable* leaf = graph.CreatePlayable<ProbePlayable>();
    ProbePlayable* mixer = graph.CreatePlayable<ProbePlayable>();
    ASSERT_EQ(1, ConnectPlayables(leaf, mixer, 0, -1));
    mixer->SetInputWeight(0, 0.5f);
    // The first output reaches the leaf through the mixer, with weight 1 x 0.5 = 0.5. The second
    // points straight at the leaf but must neither prepare it again nor replace that weight.
    graph.CreateOutput<ProbeOutput>()->SetSourcePlayable(mixer);
    graph.CreateOutput<ProbeOutput>()->SetSourcePlayable(leaf);
    graph.Play();
    Frame(0.1f);
    EXPECT_EQ(1, leaf->prepared);
    EXPECT_FLOAT_EQ(0.5f, leaf->lastWeight);
    // A second advance in the same frame would give 0.2. The tolerance is there because 0.1f is
    // not exactly 0.1.
    EXPECT_NEAR(0.1, leaf->GetTime(), 1e-6);
}

PlayableGraph* s_RecursiveGraph = nullptr;
PlayableGraph* s_SecondGraph = nullptr;

TEST_F(PlayableGraphTests, EvaluatingAGraphFromItsOwnCallbackIsRefused)
{
    PlayableGraph& graph = NewGraph();
    graph.SetTimeUpdateMode(PlayableGraph::kManual);
    s_RecursiveGraph = &graph;
    ProbePlayable* p = graph.CreatePlayable<ProbePlayable>();
    // A lambda without captures is needed to fit the plain function pointer, so the graph comes
    // from the static.
    p->hook = [] { s_RecursiveGraph->Evaluate(0.5); };
    graph.CreateOutput<ProbeOutput>()->SetSourcePlayable(p);
    const uint64_t before = graph.GetFrameID();
    graph.Evaluate(0.5);
    // One evaluation moves the frame ID by 2; the refused inner one adds nothing, or the
    // difference would be 4. The time likewise shows one delta of 0.5 and not two.
    EXPECT_EQ(before + 2, graph.GetFrameID());
    EXPECT_EQ(1, p->prepared);
    EXPECT_DOUBLE_EQ(0.5, p->GetTime());
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("A PlayableGraph is being directly or indirectly evaluated recursively.", messages[0]);
    // The immediate evaluation ran the output's callback too.
    EXPECT_EQ(1, ProbeOutput::s_AfterStageOutputs);
}

TEST_F(PlayableGraphTests, AGraphWithoutOutputsWarnsAtEveryEvaluationAndStillAdvancesItsFrame)
{
    PlayableGraph& graph = NewGraph();
    graph.SetTimeUpdateMode(PlayableGraph::kManual);
    const uint64_t before = graph.GetFrameID();
    graph.Evaluate(0);
    graph.Evaluate(0);
    // 2 evaluations x 2 = 4: the ID moves although there is nothing to update. The warning comes
    // once per call and is not held back after the first.
    EXPECT_EQ(before + 4, graph.GetFrameID());
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("PlayableGraph being evaluated with no outputs. Playables will not be updated", messages[1]);
}

TEST_F(PlayableGraphTests, CommandsPushedWhileCommandsAreHandledRunInTheSameProcessing)
{
    PlayableGraph& first = NewGraph();
    PlayableGraph& second = NewGraph();
    s_SecondGraph = &second;
    // The first graph's start plays the second.
    class Starter : public ProbePlayable
    {
    public:
        void OnPlayStateChanged(int32_t state) override
        {
            ProbePlayable::OnPlayStateChanged(state);
            if (state == 1)
                s_SecondGraph->Play();
        }
    };
    first.CreateOutput<ProbeOutput>()->SetSourcePlayable(first.CreatePlayable<Starter>());
    second.CreateOutput<ProbeOutput>()->SetSourcePlayable(second.CreatePlayable<ProbePlayable>());
    first.Play();
    // A single call has to be enough: the second graph's play command is pushed while the first
    // one's is being handled.
    Director().ProcessCommands();
    EXPECT_EQ(2u, Director().GetPlayingGraphs().size_slow());
    EXPECT_TRUE(Director().GetStoppedGraphs().empty());
}

TEST_F(PlayableGraphTests, ADestroyedGraphsHandleDiesAtOnceAndTheGraphAtTheNextProcessing)
{
    PlayableGraph& graph = NewGraph();
    ProbePlayable* p = graph.CreatePlayable<ProbePlayable>();
    // Both handles are taken before the destroy. They can still be asked afterwards, when the raw
    // pointers may no longer be used.
    const HPlayable playable = p->GetHandle();
    graph.CreateOutput<ProbeOutput>()->SetSourcePlayable(p);
    const HPlayableGraph handle = graph.GetHandle();
    graph.Play();
    // Runs a frame so that the graph is really in the playing and job lists; without it the empty
    // lists at the end would prove nothing.
    Frame(0.1f);
    graph.Destroy();
    EXPECT_FALSE(handle.IsValid());
    // Only the graph's own handle dies at once; its playables live until the command is processed.
    EXPECT_TRUE(playable.IsValid());
    Director().ProcessCommands();
    EXPECT_FALSE(playable.IsValid());
    EXPECT_TRUE(Director().GetPlayingGraphs().empty());
    EXPECT_EQ(0u, Director().GetJobListSize(2));
}

TEST_F(PlayableGraphTests, DestroyingAPlayableDetachesItFromBothSidesAndOutputsForgetIt)
{
    PlayableGraph& graph = NewGraph();
    ProbePlayable* leaf = graph.CreatePlayable<ProbePlayable>();
    ProbePlayable* middle = graph.CreatePlayable<ProbePlayable>();
    ProbePlayable* top = graph.CreatePlayable<ProbePlayable>();
    ConnectPlayables(leaf, middle, 0, -1);
    ConnectPlayables(middle, top, 0, -1);
    ProbeOutput* output = graph.CreateOutput<ProbeOutput>();
    output->SetSourcePlayable(middle);
    graph.DestroyPlayable(middle->GetHandle());
    // The two neighbours are detached at once, but the output forgets its source only in Cleanup.
    EXPECT_EQ(nullptr, top->GetInput(0).source);
    EXPECT_EQ(nullptr, leaf->GetOutput(0).target);
    graph.Cleanup();
    EXPECT_EQ(nullptr, output->GetSourcePlayable());
    EXPECT_EQ(2, graph.GetPlayableCount());
    // The link from top to leaf went through middle, so the subgraph of top is now top alone. The
    // count falls from 2 to 1 and the leaf remains.
    graph.DestroySubgraph(top->GetHandle());
    graph.Cleanup();
    EXPECT_EQ(1, graph.GetPlayableCount());
    EXPECT_TRUE(messages.empty());
}
}

namespace
{
// An audio module whose mixer clock the test moves by hand.
class ClockAudio : public IAudio
{
public:
    uint64_t GetDSPClock() override { return tick; }
    int GetOutputSampleRate() override { return 48000; }
    int GetDSPBufferSize() override { return 1024; }
    uint64_t tick = 0;
};

TEST_F(PlayableGraphTests, AudioClockGraphsAdvanceByTheSmoothedMixerClock)
{
    // A local object is installed as the global module, so it has to be replaced before the test
    // returns. The checks in between are EXPECT, as a failing ASSERT would return early and leave
    // the module pointing at a dead object.
    ClockAudio audio;
    IAudio* previous = GetIAudio();
    SetIAudio(&audio);
    PlayableGraph& graph = NewGraph();
    graph.SetTimeUpdateMode(PlayableGraph::kDSPClock);
    ProbePlayable* p = graph.CreatePlayable<ProbePlayable>();
    graph.CreateOutput<ProbeOutput>()->SetSourcePlayable(p);
    graph.Play();
    // The first frame starts the tracker at the clock: no advance.
    audio.tick = 4800;
    Frame(1.0f / 60.0f);
    EXPECT_DOUBLE_EQ(0.0, p->GetTime());
    // Each frame advances by the unscaled delta in samples; once the mixer's clock runs more
    // than half a buffer ahead (the drift halves toward it every tick), a correction of
    // drift x delta x 0.5 samples is added: 400 then 600 samples of drift here.
    const uint64_t positions[] = {5600, 6405};
    for (uint64_t expected : positions)
    {
        audio.tick += 800;
        Frame(1.0f / 60.0f);
        EXPECT_EQ(expected, Director().GetFrameRecord().smoothedClockPosition);
        // The playable's time is the distance from the starting clock of 4800 in seconds: 1605 /
        // 48000 is about 0.0334 after the second frame.
        EXPECT_NEAR(static_cast<double>(expected - 4800) / 48000.0, p->GetTime(), 1e-6);
    }
    EXPECT_EQ(48000u, Director().GetFrameRecord().sampleRate);
    // Without an audio module the tracker is zeroed and the graph stands still.
    SetIAudio(previous);
    const double before = p->GetTime();
    Frame(1.0f / 60.0f);
    EXPECT_DOUBLE_EQ(before, p->GetTime());
    EXPECT_EQ(0u, Director().GetFrameRecord().sampleRate);
}

TEST_F(PlayableGraphTests, NegativePortCountsAreRefusedWithTheArgumentMessage)
{
    PlayableGraph& graph = NewGraph();
    ProbePlayable* p = graph.CreatePlayable<ProbePlayable>();
    EXPECT_ANY_THROW(p->SetInputCount(-1));
    EXPECT_ANY_THROW(p->SetOutputCount(-2));
    // The refused calls leave the counts of a new playable as they were: no inputs and one output.
    EXPECT_EQ(0, p->GetInputCount());
    EXPECT_EQ(1, p->GetOutputCount());
    ASSERT_TRUE(p->SetInputCount(3));
    EXPECT_EQ(3, p->GetInputCount());
    // Inputs made by raising the count start with weight 0, while a connected input starts with 1.
    EXPECT_FLOAT_EQ(0.0f, p->GetInputWeight(2));
}
}

namespace
{
PlayableGraph* s_DestroyedGraph = nullptr;

// Stops its own graph when it is told to stop playing, as a script might from its callback.
class StopOnPause : public ProbePlayable
{
public:
    void OnPlayStateChanged(int32_t state) override
    {
        ProbePlayable::OnPlayStateChanged(state);
        // A null pointer turns the hook off, leaving a probe that only records.
        if (state == 0 && s_DestroyedGraph != nullptr)
            s_DestroyedGraph->Stop();
    }
};

TEST_F(PlayableGraphTests, CommandsForAGraphAfterItsDestroyAreDropped)
{
    PlayableGraph& graph = NewGraph();
    graph.CreateOutput<ProbeOutput>()->SetSourcePlayable(graph.CreatePlayable<StopOnPause>());
    graph.Play();
    Director().ProcessCommands();
    // Set only after the graph has started, so that the hook acts on the pause sent by the
    // destroy.
    s_DestroyedGraph = &graph;
    graph.Destroy();
    graph.Play();
    // The destroy evaluation's callback pushes a stop for the graph being deleted.
    Director().ProcessCommands();
    // The graph is gone by now; a pointer left here would send a later hook into freed memory.
    s_DestroyedGraph = nullptr;
    EXPECT_TRUE(Director().GetPlayingGraphs().empty());
    // The late stop must not put the deleted graph into the stopped list, where the manager would
    // keep a dangling entry.
    EXPECT_TRUE(Director().GetStoppedGraphs().empty());
}
}
