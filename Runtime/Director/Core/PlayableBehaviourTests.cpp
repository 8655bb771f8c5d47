/*
 * Tests how a playable hands its life cycle and its frames to a script behaviour, and how the
 * method cache decides which callbacks are made. Recorder appends one text per callback to the
 * list behind Calls(), so a test drives a graph and then checks that list. The fixture makes a new
 * director manager for each test and empties the list, NewPlayable() wires playable, output and
 * behaviour together, and Frame() runs a player loop by hand. Setup steps make callbacks too, so
 * they appear in the list unless a test clears it.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/Playable.h"
#include "Runtime/Director/Core/PlayableBindings.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Director/Core/PlayableOutput.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/playables/Playables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace behaviourtest
{
using ZizavEngine::Playables::FrameData;
using ZizavEngine::Playables::Playable;

// One list serves all recorders, since the engine calls the behaviours and a test has no other
// path to what they heard. It outlives each test, which is why SetUp() clears it.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

std::string Describe(const char* name, const FrameData& info)
{
    // Two decimals keep the texts stable for exact comparison: a delta of 0.25f reads "dt=0.25".
    // snprintf cuts a longer text off at the buffer's size.
    char text[160];
    std::snprintf(text, sizeof(text), "%s frame dt=%.2f w=%.2f ew=%.2f speed=%.2f flags=%d", name, info.m_DeltaTime, info.m_Weight, info.m_EffectiveWeight,
        info.m_EffectiveSpeed, info.m_Flags);
    return text;
}

// Notes every callback the engine makes, with the frame information it was given.
class Recorder : public ZizavEngine::Playables::PlayableBehaviour
{
    DO2RUR_CLASS(Recorder, ZizavEngine::Playables::PlayableBehaviour)
public:
    void OnGraphStart(Playable) override { Calls().push_back("OnGraphStart"); }
    DO2RUR_METHOD(OnGraphStart)
    void OnGraphStop(Playable) override { Calls().push_back("OnGraphStop"); }
    DO2RUR_METHOD(OnGraphStop)
    void OnPlayableCreate(Playable playable) override
    {
        // Notes whether the handle was already usable inside the callback, so a behaviour attached
        // before its playable has a handle shows up as a different text.
        Calls().push_back(playable.GetHandle().pointer.m_value != nullptr ? "OnPlayableCreate" : "OnPlayableCreate without handle");
    }
    DO2RUR_METHOD(OnPlayableCreate)
    void OnPlayableDestroy(Playable) override { Calls().push_back("OnPlayableDestroy"); }
    DO2RUR_METHOD(OnPlayableDestroy)
    void OnBehaviourPlay(Playable, FrameData info) override { Calls().push_back(Describe("OnBehaviourPlay", info)); }
    DO2RUR_METHOD(OnBehaviourPlay)
    void OnBehaviourPause(Playable, FrameData info) override { Calls().push_back(Describe("OnBehaviourPause", info)); }
    DO2RUR_METHOD(OnBehaviourPause)
    void PrepareFrame(Playable, FrameData info) override { Calls().push_back(Describe("PrepareFrame", info)); }
    DO2RUR_METHOD(PrepareFrame)
    void ProcessFrame(Playable, FrameData info, System::Object* userData) override
    {
        Calls().push_back(Describe("ProcessFrame", info) + (userData != nullptr ? " with data" : " without data"));
    }
    DO2RUR_METHOD(ProcessFrame)
    DO2RUR_END
};

// Overrides only what a derived class adds to: the engine must find a base's override too.
class RecorderChild : public Recorder
{
    DO2RUR_CLASS(RecorderChild, Recorder)
    DO2RUR_END
};

// Overrides none of the callbacks.
class Silent : public ZizavEngine::Playables::PlayableBehaviour
{
    DO2RUR_CLASS(Silent, ZizavEngine::Playables::PlayableBehaviour)
    DO2RUR_END
};

namespace
{
DO2RUR_ASSEMBLY(RegisterBehaviourTestAssembly, "PlayableBehaviourTests.dll")
{
    // A further test class needs an entry here and a DO2RUR_DEFINE with the same assembly name
    // below.
    a.Reg<Recorder>().Reg<RecorderChild>().Reg<Silent>();
}
}
}

DO2RUR_DEFINE(behaviourtest::Recorder, "PlayableBehaviourTests.dll", "", "Recorder")
DO2RUR_DEFINE(behaviourtest::RecorderChild, "PlayableBehaviourTests.dll", "", "RecorderChild")
DO2RUR_DEFINE(behaviourtest::Silent, "PlayableBehaviourTests.dll", "", "Silent")

namespace
{
using behaviourtest::Calls;

class QuietOutput : public PlayableOutput
{
public:
    explicit QuietOutput(PlayableGraph& graph)
        : PlayableOutput(graph, 0) {}
    // Matches the kind 0 a playable has at creation, so a plain playable can be this output's
    // source without a SetKind() call.
    int32_t GetAcceptedPlayableKind() const override { return 0; }
};

class PlayableBehaviourTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine module comes before the test assembly, whose classes derive from an engine
        // class. The director manager must exist before a test asks it for a graph.
        RegisterZizavEngineCoreModule();
        behaviourtest::RegisterBehaviourTestAssembly();
        CreateDirectorManager();
        SetPlayingThisFrame(true);
        Calls().clear();
    }
    void TearDown() override
    {
        SetPlayingThisFrame(false);
        DestroyDirectorManager();
    }

    // A playable fed to an output, with a new behaviour of the class.
    ::Playable& NewPlayable(PlayableGraph& graph, ScriptingClassPtr klass)
    {
        ::Playable* playable = graph.CreatePlayable<::Playable>(0);
        // The output gives the graph's traversal a way to reach the playable; the bare playable of
        // the type test has none and is never prepared.
        graph.CreateOutput<QuietOutput>()->SetSourcePlayable(playable);
        // Attaching makes the "OnPlayableCreate" call at once, so a Recorder has one entry in the
        // list before the graph is played.
        playable->SetScriptBehaviour(scripting_object_new(klass));
        return *playable;
    }
    void Frame(float delta)
    {
        // The times are set before the frame-start entry runs, so that the stages called after it
        // work with this delta.
        GetDirectorManager().SetFrameTimes(1.0f, delta, delta);
        CallPlayerLoopEntry(DirectorManager::kFrameStartSlot);
        // The loop begins at stage 2; stages 0 and 1 are not run by this helper.
        for (int stage = 2; stage < DirectorManager::kStageCount; ++stage)
            CallPlayerLoopEntry(DirectorManager::kStageSlots[stage]);
    }
};

TEST_F(PlayableBehaviourTests, ABehaviourHearsItsLifeFromCreationToDestructionWithTheFrameItIsIn)
{
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    ::Playable& playable = NewPlayable(graph, behaviourtest::Recorder::StaticClass());
    EXPECT_FALSE(playable.IsNative());
    graph.Play();
    EXPECT_EQ(0, graph.GetFlags() & PlayableGraph::kAllNative) << "script code keeps the graph on the main thread";
    Frame(0.5f);
    // Speed reaches the behaviour as a separate value: the next frame is expected with dt=0.25 and
    // speed=2.00, not with a delta of 0.50.
    playable.SetSpeed(2.0);
    Frame(0.25f);
    // An evaluation by hand with no time passing still prepares the playable, and is told apart
    // from a loop frame by flags=1 in the expected text.
    graph.Evaluate(0.0);
    graph.Stop();
    // A frame after the stop must add neither a "PrepareFrame" entry nor any time.
    Frame(0.25f);
    // Called directly with a default frame, so the expected speed=1.00 comes from that frame and
    // not from the playable, whose speed is still 2.
    playable.ProcessFrame(PlayableFrameData {}, nullptr);
    // The first frame adds 0.5 at speed 1, the second 0.25 at speed 2, which makes 1.0. The zero
    // evaluation and the frame after the stop add nothing.
    EXPECT_DOUBLE_EQ(0.5 + 0.25 * 2.0, playable.GetTime());
    // The reference is not to be used from here on; the destroy callback is checked after
    // Cleanup() has run as well.
    graph.DestroyPlayable(playable.GetHandle());
    graph.Cleanup();

    const std::vector<std::string> expected = {
        "OnPlayableCreate",
        "OnGraphStart",
        "OnBehaviourPlay frame dt=0.00 w=1.00 ew=1.00 speed=1.00 flags=0",
        "PrepareFrame frame dt=0.50 w=1.00 ew=1.00 speed=1.00 flags=0",
        "PrepareFrame frame dt=0.25 w=1.00 ew=1.00 speed=2.00 flags=0",
        "PrepareFrame frame dt=0.00 w=1.00 ew=1.00 speed=2.00 flags=1",
        "OnBehaviourPause frame dt=0.00 w=1.00 ew=1.00 speed=2.00 flags=0",
        "OnGraphStop",
        "ProcessFrame frame dt=0.00 w=1.00 ew=1.00 speed=1.00 flags=0 without data",
        "OnPlayableDestroy",
    };
    // Comparing whole lists checks the order and also that no extra callback was made, such as a
    // second "OnGraphStart".
    EXPECT_EQ(expected, Calls());
}

TEST_F(PlayableBehaviourTests, OverridesAreFoundOnBaseClassesAndAClassWithoutAnyCallsNothing)
{
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    PlayableMethodCache& cache = GetDirectorManager().GetMethodCache();
    // RecorderChild declares no callback itself, so a method found under this ID must come from
    // Recorder.
    const int16_t child = cache.Lookup(behaviourtest::RecorderChild::StaticClass());
    EXPECT_NE(nullptr, cache.Method(child, kPlayablePrepareFrame));
    EXPECT_EQ(nullptr, cache.Method(child, kPlayablePrepareData)) << "the base's own empty method is not an override";
    // Asking again for the same class must give the same ID, not a second entry.
    EXPECT_EQ(child, cache.Lookup(behaviourtest::RecorderChild::StaticClass()));
    EXPECT_EQ(PlayableMethodCache::kNoCallbacks, cache.Lookup(behaviourtest::Silent::StaticClass()));

    ::Playable& silent = NewPlayable(graph, behaviourtest::Silent::StaticClass());
    // IsNative() tests the script entry against 0, so even a behaviour without callbacks must
    // leave a nonzero entry on its playable.
    EXPECT_FALSE(silent.IsNative());
    graph.Play();
    Frame(0.5f);
    // This covers "OnPlayableCreate" as well, because the list has not been cleared since the
    // behaviour was attached.
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(behaviourtest::Silent::StaticClass(), scripting_object_get_class(silent.GetScriptBehaviour()));
}

// A playable's type is its behaviour's exact class; one without a behaviour is of the default
// behaviour class.
TEST_F(PlayableBehaviourTests, APlayableIsOfItsBehavioursClassOrElseOfTheDefaultBehaviourClass)
{
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    ::Playable& child = NewPlayable(graph, behaviourtest::RecorderChild::StaticClass());
    ::Playable& bare = *graph.CreatePlayable<::Playable>(0);
    const ScriptingClassPtr defaultClass = ZizavEngine::Playables::PlayableBehaviour::StaticClass();
    // With a null default class the rows below could not tell "default" from "nothing", so the
    // test stops here.
    ASSERT_NE(nullptr, defaultClass);
    struct Case
    {
        const char* what;
        ::Playable* playable;
        ScriptingClassPtr klass;
        bool is;
    };
    // The match is exact in both directions of doubt: a RecorderChild is not of type Recorder, and
    // null matches neither playable.
    const Case cases[] = {
        {"child as child", &child, behaviourtest::RecorderChild::StaticClass(), true},
        {"child as its base", &child, behaviourtest::Recorder::StaticClass(), false},
        {"child as the default", &child, defaultClass, false},
        {"child as nothing", &child, nullptr, false},
        {"bare as the default", &bare, defaultClass, true},
        {"bare as another", &bare, behaviourtest::Silent::StaticClass(), false},
        {"bare as nothing", &bare, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.is, c.playable->IsOfType(c.klass)) << c.what;
    EXPECT_EQ(behaviourtest::RecorderChild::StaticClass(), child.GetPlayableType());
    EXPECT_EQ(defaultClass, bare.GetPlayableType());
}

TEST_F(PlayableBehaviourTests, InvalidatedMethodLookupsMakeEveryCachedIDStale)
{
    PlayableGraph& graph = *GetDirectorManager().CreateGraph();
    ::Playable& playable = NewPlayable(graph, behaviourtest::Recorder::StaticClass());
    PlayableMethodCache& cache = GetDirectorManager().GetMethodCache();
    const int16_t before = cache.Lookup(behaviourtest::Recorder::StaticClass());
    // Shows that the ID worked before the invalidation, so the null expected after it can only
    // come from the invalidation.
    ASSERT_NE(nullptr, cache.Method(before, kPlayablePrepareFrame));

    GlobalCallbacks::Get().methodLookupsInvalidated.Invoke();
    EXPECT_EQ(nullptr, cache.Method(before, kPlayablePrepareFrame));
    // Drops the "OnPlayableCreate" entry made while the ID was still good.
    Calls().clear();
    graph.Play();
    Frame(0.5f);
    EXPECT_TRUE(Calls().empty()) << "a stale ID is used as an entry without methods";
    const int16_t after = cache.Lookup(behaviourtest::Recorder::StaticClass());
    // The playable keeps the ID it got when the behaviour was attached. A new lookup must not hand
    // out that number again, or the stale ID would come back to life.
    EXPECT_NE(before, after);
    EXPECT_NE(nullptr, cache.Method(after, kPlayablePrepareFrame));
    (void)playable;
}
}
