/*
 * Tests the walk from an output down its source tree, and the output's rules for choosing a
 * source. The fixture creates a director manager, one graph and one output for each test; Walk
 * then runs a single traversal and returns its state. Probe playables record the frame they were
 * prepared with, so a test connects them, walks, and compares what arrived at each level. The last
 * test goes through the director manager instead of a walk.
 */
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Scripts/Engine/NuboBehaviour.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Keeps the frame values it was prepared with, whether it played or waited out a delay.
class WalkProbe : public Playable
{
public:
    WalkProbe()
        : Playable(0) {}
    void PrepareData(const PlayableFrameData& frame) override
    {
        Playable::PrepareData(frame);
        // Stored after the base handler has run, and as a copy, because the walk's frame for a
        // child is a local that ends with the recursion.
        seen = frame;
        ++visits;
    }
    void PrepareFrame(const PlayableFrameData& frame) override
    {
        Playable::PrepareFrame(frame);
        seen = frame;
        ++visits;
    }
    bool IsNative() const override { return native; }
    void OnPlayStateChanged(int32_t state) override { lastState = state; }
    void OnPlayerPaused(bool paused) override { pauses.push_back(paused); }

    PlayableFrameData seen;
    // Counts PrepareData and PrepareFrame alike, so 0 means that neither callback reached the
    // probe.
    int visits = 0;
    int32_t lastState = -1;
    // Cleared by a test to make the probe stand for a playable that needs the main thread.
    bool native = true;
    // Keeps the order of the notices, so a pause followed by a resume reads true, false.
    std::vector<bool> pauses;
};

// The smallest concrete output: it supplies the accepted kind, which the base leaves pure, and
// inherits the rest.
class WalkOutput : public PlayableOutput
{
public:
    explicit WalkOutput(PlayableGraph& graph)
        : PlayableOutput(graph, 0) {}
    int32_t GetAcceptedPlayableKind() const override { return 0; }
};

class PlayableWalkTests : public ::testing::Test
{
protected:
    // The manager has to exist first, since the graph is created through it and output handles
    // take their records from it.
    void SetUp() override
    {
        CreateDirectorManager();
        graph = GetDirectorManager().CreateGraph();
        output = graph->CreateOutput<WalkOutput>();
    }
    // The tests delete no graph, output or playable themselves; teardown goes through the manager
    // alone.
    void TearDown() override { DestroyDirectorManager(); }

    PlayableGraph* graph = nullptr;
    WalkOutput* output = nullptr;

    // One walk from the output, as the director starts it (no time passes).
    PlayableTraversalState Walk(bool inJob = false)
    {
        PlayableFrameData frame;
        // A fixture is built anew for each test, so the first walk is frame 101 and a second one
        // in the same test is 102.
        frame.frameID = ++m_Frame;
        frame.inJob = inJob ? 1 : 0;
        PlayableTraversalState traversal;
        output->WalkSourceTree(frame, traversal);
        // Returned by value, so a test can read the native flag and connectionsChanged after the
        // walk.
        return traversal;
    }

private:
    uint64_t m_Frame = 100;
};

TEST_F(PlayableWalkTests, SpeedsMultiplyDownTheTreeAndTheOutputsWeightStaysOutOfIt)
{
    WalkProbe* root = graph->CreatePlayable<WalkProbe>();
    WalkProbe* child = graph->CreatePlayable<WalkProbe>();
    WalkProbe* grandchild = graph->CreatePlayable<WalkProbe>();
    ASSERT_EQ(1, ConnectPlayables(child, root, 0, -1));
    ASSERT_EQ(1, ConnectPlayables(grandchild, child, 0, -1));
    root->SetInputWeight(0, 0.5f);
    child->SetInputWeight(0, 0.25f);
    child->SetSpeed(2.0);
    grandchild->SetSpeed(0.5);
    output->SetWeight(0.5f);
    ASSERT_TRUE(output->SetSourcePlayable(root));
    Walk();

    EXPECT_FLOAT_EQ(1.0f, root->seen.effectiveWeight);
    EXPECT_FLOAT_EQ(1.0f, root->seen.effectiveSpeed);
    EXPECT_FLOAT_EQ(2.0f, child->seen.effectiveSpeed);
    EXPECT_FLOAT_EQ(1.0f, child->seen.effectiveParentSpeed);
    EXPECT_FLOAT_EQ(1.0f, grandchild->seen.effectiveSpeed);
    EXPECT_FLOAT_EQ(2.0f, grandchild->seen.effectiveParentSpeed);
    EXPECT_FLOAT_EQ(0.125f, grandchild->seen.effectiveWeight);
    EXPECT_FLOAT_EQ(0.25f, grandchild->seen.weight);
}

// Each row sets up a root and a child, walks once and compares the state the child was told of.
// The rows cover a playing, a paused and a delayed parent.
TEST_F(PlayableWalkTests, PlayStatesCombineWithTheParentsAndDelaysAccumulateAtTheParentsSpeed)
{
    struct Case
    {
        bool rootPaused;
        double rootDelay;
        bool childPaused;
        double childDelay;
        int32_t childState;
    };
    const Case cases[] = {
        {false, 0, false, 0, Playable::kPlaying},
        {false, 0, true, 0, Playable::kPaused},
        {false, 0, false, 1, Playable::kDelayed},
        {true, 0, false, 0, Playable::kPaused},
        {true, 0, false, 1, Playable::kDelayed},  // a delayed playable under a paused parent
        {false, 1, false, 0, Playable::kDelayed}, // whatever a delayed parent's child holds
        {false, 1, true, 0, Playable::kDelayed},
    };
    for (const Case& c : cases)
    {
        // Every row gets a fresh pair, so visits and states start clean. Earlier pairs stay in the
        // graph, but the output no longer points at them.
        WalkProbe* root = graph->CreatePlayable<WalkProbe>();
        WalkProbe* child = graph->CreatePlayable<WalkProbe>();
        ASSERT_EQ(1, ConnectPlayables(child, root, 0, -1));
        if (c.rootPaused)
            root->Pause();
        if (c.childPaused)
            child->Pause();
        root->SetDelay(c.rootDelay);
        // A speed other than 1 makes the scaling of the delay visible: a root delay of 1 must
        // reach the child as 2.
        root->SetSpeed(2.0);
        child->SetDelay(c.childDelay);
        output->SetSourcePlayable(root);
        Walk();
        // Names the failing row by its inputs; the fifth one prints true0false1.
        SCOPED_TRACE(testing::Message() << c.rootPaused << c.rootDelay << c.childPaused << c.childDelay);
        EXPECT_EQ(c.childState, child->lastState);
        if (c.childState == Playable::kDelayed)
        {
            ASSERT_EQ(1, child->visits);
            EXPECT_DOUBLE_EQ(2.0 * c.rootDelay, child->seen.effectiveParentDelay);
        }
    }
}

// The same tree is walked twice, as a job and then on the main thread. The job walk stops at the
// scripted probe, so the one below it is not reached although it is native itself.
TEST_F(PlayableWalkTests, InAJobAPlayableThatNeedsTheMainThreadIsNeitherPreparedNorDescended)
{
    WalkProbe* root = graph->CreatePlayable<WalkProbe>();
    WalkProbe* scripted = graph->CreatePlayable<WalkProbe>();
    WalkProbe* below = graph->CreatePlayable<WalkProbe>();
    ASSERT_EQ(1, ConnectPlayables(scripted, root, 0, -1));
    ASSERT_EQ(1, ConnectPlayables(below, scripted, 0, -1));
    scripted->native = false;
    output->SetSourcePlayable(root);

    EXPECT_FALSE(Walk(true).native);
    EXPECT_EQ(1, root->visits);
    EXPECT_EQ(0, scripted->visits);
    EXPECT_EQ(0, below->visits);

    // The flag is false again because the scripted probe is still in the tree, but outside a job
    // that does not stop the walk. The counts of 1 below come from this walk alone.
    EXPECT_FALSE(Walk(false).native);
    EXPECT_EQ(1, scripted->visits);
    EXPECT_EQ(1, below->visits);
}

TEST_F(PlayableWalkTests, ForgettingTheSourceAnswersTrueWithoutMarkingTheOutputChanged)
{
    WalkProbe* root = graph->CreatePlayable<WalkProbe>();
    EXPECT_EQ(-1, output->GetSourceOutputPort());
    EXPECT_TRUE(output->SetSourcePlayable(nullptr));
    EXPECT_FALSE(output->IsTopologyChanged());
    EXPECT_TRUE(output->SetSourcePlayable(root));
    EXPECT_TRUE(output->IsTopologyChanged());
    // Cleared by hand, as SetSourcePlayable only ever raises the flag.
    output->SetTopologyChanged(false);

    // A source being destroyed is no source, though the unchecked query still names it.
    graph->DestroyPlayable(root->GetHandle());
    EXPECT_EQ(nullptr, output->GetSourcePlayable());
    EXPECT_EQ(root, output->GetSourcePlayableUnchecked());
    EXPECT_EQ(0, Walk().connectionsChanged);
    // The probe can still be read here: DestroyPlayable has marked it, but its handle still
    // resolves, as the unchecked query showed.
    EXPECT_EQ(0, root->visits);
}

TEST_F(PlayableWalkTests, TheSourceOutputPortIsSetApartFromTheSource)
{
    WalkProbe* root = graph->CreatePlayable<WalkProbe>();
    output->SetSourceOutputPort(2);
    EXPECT_EQ(2, output->GetSourceOutputPort());
    // Changing the source keeps the port; the base output ignores objects being destroyed.
    EXPECT_TRUE(output->SetSourcePlayable(root));
    EXPECT_EQ(2, output->GetSourceOutputPort());
    output->OnObjectDestroyed(nullptr);
    EXPECT_EQ(root, output->GetSourcePlayable());
    EXPECT_TRUE(output->SetSourcePlayable(nullptr));
    EXPECT_EQ(2, output->GetSourceOutputPort());
}

// The output accepts kind 0, so the probe of kind 7 is refused while the one of kind 3 passes as a
// source for any output.
TEST_F(PlayableWalkTests, AnOutputTakesPlayablesOfItsKindAndOfKindThreeOnly)
{
    WalkProbe* taken = graph->CreatePlayable<WalkProbe>();
    WalkProbe* other = graph->CreatePlayable<WalkProbe>();
    WalkProbe* any = graph->CreatePlayable<WalkProbe>();
    other->SetKind(7);
    any->SetKind(3);
    EXPECT_TRUE(output->SetSourcePlayable(taken));
    // Cleared so that a mark left by the accepted source cannot be mistaken for one made by the
    // refused call.
    output->SetTopologyChanged(false);
    // Refused: the source and the changed flag stay.
    EXPECT_FALSE(output->SetSourcePlayable(other));
    EXPECT_EQ(taken, output->GetSourcePlayable());
    EXPECT_FALSE(output->IsTopologyChanged());
    EXPECT_TRUE(output->SetSourcePlayable(any));
    EXPECT_EQ(any, output->GetSourcePlayable());
}

TEST_F(PlayableWalkTests, TheBaseOutputStandsForTheCoreModulesPlayableOutputClass)
{
    // The module is registered first, because GetScriptClass gives null while the script runtime
    // lacks the class.
    RegisterZizavEngineCoreModule();
    ScriptingClassPtr klass = output->GetScriptClass();
    ASSERT_NE(klass, nullptr);
    EXPECT_STREQ(scripting_class_get_name(klass), "PlayableOutput");
    EXPECT_STREQ(scripting_class_get_namespace(klass), "ZizavEngine.Playables");
    EXPECT_TRUE(output->IsOfScriptClass(klass));
    EXPECT_FALSE(output->IsOfScriptClass(nullptr));
    EXPECT_FALSE(output->IsOfScriptClass(FindClass("ZizavEngine.CoreModule.dll", "ZizavEngine.Playables", "PlayableHandle")));
}

// One probe sits in the fixture's graph, which is never played, and two in a graph that is. All
// three must hear both notices, once each and in order.
TEST_F(PlayableWalkTests, EveryPlayableOfEveryGraphHearsThePlayersPause)
{
    WalkProbe* stopped = graph->CreatePlayable<WalkProbe>();
    PlayableGraph& playing = *GetDirectorManager().CreateGraph();
    WalkProbe* first = playing.CreatePlayable<WalkProbe>();
    WalkProbe* second = playing.CreatePlayable<WalkProbe>();
    playing.Play();
    GetDirectorManager().SetPaused(true);
    GetDirectorManager().SetPaused(false);
    // The extra parentheses around the expected vector keep the comma in its braces from splitting
    // the macro's arguments.
    for (WalkProbe* probe : {stopped, first, second})
        EXPECT_EQ((std::vector<bool> {true, false}), probe->pauses);
}
}
