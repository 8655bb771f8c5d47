// The player on the default data set: the garage marker's bob clip, played through a playable
// graph (a clip playable into a mixer playable) into an animation playable output aimed at the
// marker, moves the marker frame by frame through the director's stages: at half weight
// halfway between the clip and where the marker stood, at full weight on the clip's keys, and
// not at all once the graph stops; the panel's open clip on a graph sends its two events to the
// panel's script. The garage's marker rig script builds the same graph through
// the script API: it moves the marker alike, its handles report their script types, and once
// the graph is gone they raise the handle errors. Runs in a process of its own.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Animation.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/playables/AnimationMixer.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/legacy/AnimationState.h"
#include "Runtime/Animation/clips/ClipSamplingBuilder.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Content/AnimationEventProbe.h"
#include "Scripts/Content/MarkerRig.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace animation_playable_startup_tests
{
namespace
{
namespace A = Manifest::Animation;
constexpr float kPlayableTolerance = 1e-4f;

GameObject* FindSceneRoot(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->FindRoot(name) : nullptr;
}

// The bob's keys have flat slopes: each half is the smooth step 3s^2 - 2s^3.
float BobHeight(double time)
{
    const float wrapped = static_cast<float>(std::fmod(time, double(A::kMarkerBobLength)));
    const float half = A::kMarkerBobLength * 0.5f;
    const float s = wrapped < half ? wrapped / half : (wrapped - half) / half;
    const float step = s * s * (3.0f - 2.0f * s);
    return A::kMarkerBobHeight * (wrapped < half ? step : 1.0f - step);
}

// The class name of the script exception the call raised, "" for none.
std::string ScriptRaised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return "";
}

// The panel's open clip through a graph of its own: both of its events reach the panel's
// script once.
static void CheckThePanelsEventsReachItsScriptOnceThroughAGraph(plat::testing::LifecycleHarness& harness)
{
    GameObject* panel = FindSceneRoot(A::kPanel);
    ASSERT_NE(nullptr, panel);
    AnimationState* openState = panel->QueryComponent<Animation>()->GetState(A::kPanelOpen);
    ASSERT_NE(nullptr, openState);
    std::vector<float>& journal = Garage::GetAnimationEventJournal();
    journal.clear();
    PlayableGraph* panelGraph = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        panelGraph = GetDirectorManager().CreateGraph();
        auto* open = panelGraph->CreatePlayable<AnimationClipPlayable>(openState->GetClip());
        auto* panelOutput = panelGraph->CreateOutput<AnimationPlayableOutput>("Panel");
        panelOutput->SetSourcePlayable(open);
        panelOutput->SetTarget(panel);
        panelGraph->Play();
    }));
    ASSERT_TRUE(harness.Frames(int(A::kPanelLength * 60.0f) + 10));
    ASSERT_EQ(2u, journal.size());
    EXPECT_EQ(A::kEventValues[0], journal[0]);
    EXPECT_EQ(A::kEventValues[1], journal[1]);
    EXPECT_NEAR(1.0f, panel->GetTransform().GetLocalScale().x, kPlayableTolerance);
    ASSERT_TRUE(harness.Step([&] { panelGraph->Destroy(); }));
    ASSERT_TRUE(harness.Frames(1));
}

// The signal's sprite swap through a graph, from its curve lists and then compiled: the
// object curve's key at or before the clip's time names the sprite drawn.
static void CheckTheSignalsSpriteSwapNamesTheSpriteDrawn(plat::testing::LifecycleHarness& harness)
{
    GameObject* signal = FindSceneRoot(A::kSignal);
    ASSERT_NE(nullptr, signal);
    SpriteRenderer* signalRenderer = signal->QueryComponent<SpriteRenderer>();
    Animation* signalAnimation = signal->QueryComponent<Animation>();
    ASSERT_NE(nullptr, signalRenderer);
    ASSERT_NE(nullptr, signalAnimation);
    AnimationClip* swap = signalAnimation->GetState(A::kSignalSwap)->GetClip();
    ASSERT_NE(nullptr, swap);
    ASSERT_EQ(1u, swap->GetPPtrCurves().size());
    const PPtrCurve& swapCurve = swap->GetPPtrCurves()[0];
    ASSERT_EQ(3u, swapCurve.curve.size());
    ASSERT_TRUE(harness.Step([&] { signalAnimation->Stop(); }));
    for (const bool compiled : {false, true})
    {
        PlayableGraph* swapGraph = nullptr;
        AnimationClipPlayable* swapNode = nullptr;
        ASSERT_TRUE(harness.Step([&] {
            if (compiled)
                vuzuriz::animation::StoreCompiledClip(*swap);
            swapGraph = GetDirectorManager().CreateGraph();
            swapNode = swapGraph->CreatePlayable<AnimationClipPlayable>(swap);
            auto* swapOutput = swapGraph->CreateOutput<AnimationPlayableOutput>("Signal");
            swapOutput->SetSourcePlayable(swapNode);
            swapOutput->SetTarget(signal);
            swapGraph->Play();
        }));
        if (compiled)
        {
            ASSERT_EQ(1u, swap->GetBindingConstant().genericBindings.size());
            EXPECT_TRUE(swap->GetBindingConstant().genericBindings[0].isPPtrCurve);
            EXPECT_EQ(3u, swap->GetBindingConstant().pptrCurveMapping.size());
        }
        int seen[3] = {};
        const float length = swap->ClipLength();
        for (int frame = 0; frame < 100; ++frame)
        {
            ASSERT_TRUE(harness.Frames(1));
            const float t = static_cast<float>(std::fmod(swapNode->GetTime(), double(length)));
            // Frames land on the keys' times; there the clip's own rounding decides.
            if (std::fabs(t - A::kSignalKeyTimes[1]) < 1e-4f || std::fabs(t - A::kSignalKeyTimes[2]) < 1e-4f)
                continue;
            const int expected = t >= A::kSignalKeyTimes[2] ? 2 : t >= A::kSignalKeyTimes[1] ? 1
                                                                                             : 0;
            ASSERT_EQ(swapCurve.curve[size_t(expected)].value.GetInstanceID(), signalRenderer->GetSpriteInstanceID())
                << (compiled ? "compiled" : "curve lists") << " at " << t;
            ++seen[expected];
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_GT(seen[i], 0) << (compiled ? "compiled " : "curve lists ") << i;
        ASSERT_TRUE(harness.Step([&] { swapGraph->Destroy(); }));
        ASSERT_TRUE(harness.Frames(1));
    }
}

TEST(AnimationPlayableStartup, AClipPlayedThroughAGraphMovesTheMarkerAtItsWeight)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
    ASSERT_TRUE(harness.Frames(2));
    GameObject* marker = FindSceneRoot(A::kMarker);
    ASSERT_NE(nullptr, marker);
    Animation* legacy = marker->QueryComponent<Animation>();
    ASSERT_NE(nullptr, legacy);
    AnimationState* bobState = legacy->GetState(A::kMarkerBob);
    ASSERT_NE(nullptr, bobState);
    AnimationClip* bob = bobState->GetClip();
    ASSERT_NE(nullptr, bob);
    // The legacy component lets go of the marker; the graph takes it from where it stopped.
    ASSERT_TRUE(harness.Step([&] { legacy->Stop(); }));
    ASSERT_TRUE(harness.Frames(1));
    Transform& transform = marker->GetTransform();
    const Vector3f rest = transform.GetLocalPosition();

    PlayableGraph* graph = nullptr;
    AnimationMixerPlayable* mixer = nullptr;
    AnimationClipPlayable* clip = nullptr;
    AnimationPlayableOutput* output = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        graph = GetDirectorManager().CreateGraph();
        mixer = graph->CreatePlayable<AnimationMixerPlayable>(1);
        clip = graph->CreatePlayable<AnimationClipPlayable>(bob);
        clip->SetOutputCount(1);
        ASSERT_EQ(1, ConnectPlayables(clip, mixer, 0, 0));
        mixer->SetInputWeight(0, 0.5f);
        output = graph->CreateOutput<AnimationPlayableOutput>("Marker");
        output->SetSourcePlayable(mixer);
        output->SetTarget(marker);
        graph->Play();
    }));
    ASSERT_NE(nullptr, graph);
    for (int frame = 0; frame < 40; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        const float y = 0.5f * (A::kMarkerPosition[1] + BobHeight(clip->GetTime())) + 0.5f * rest.y;
        ASSERT_NEAR(y, transform.GetLocalPosition().y, kPlayableTolerance) << "frame " << frame;
        ASSERT_NEAR(0.5f * (A::kMarkerPosition[0] + rest.x), transform.GetLocalPosition().x, kPlayableTolerance);
    }
    // Game time moved the clip past its end: it loops.
    EXPECT_GT(clip->GetTime(), 0.5);

    ASSERT_TRUE(harness.Step([&] { mixer->SetInputWeight(0, 1.0f); }));
    for (int frame = 0; frame < 40; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_NEAR(A::kMarkerPosition[1] + BobHeight(clip->GetTime()), transform.GetLocalPosition().y, kPlayableTolerance) << "frame " << frame;
    }
    EXPECT_GT(clip->GetTime(), double(A::kMarkerBobLength));

    // Stopped, the graph leaves the marker where it is.
    ASSERT_TRUE(harness.Step([&] { graph->Stop(); }));
    ASSERT_TRUE(harness.Frames(1));
    const Vector3f held = transform.GetLocalPosition();
    ASSERT_TRUE(harness.Frames(10));
    EXPECT_EQ(held.y, transform.GetLocalPosition().y);
    ASSERT_TRUE(harness.Step([&] { graph->Destroy(); }));
    ASSERT_TRUE(harness.Frames(1));

    ASSERT_NO_FATAL_FAILURE(CheckThePanelsEventsReachItsScriptOnceThroughAGraph(harness));

    ASSERT_NO_FATAL_FAILURE(CheckTheSignalsSpriteSwapNamesTheSpriteDrawn(harness));

    // The same graph from the marker's rig script.
    const Vector3f scriptRest = transform.GetLocalPosition();
    Garage::MarkerRig rig {};
    ASSERT_TRUE(harness.Step([&] {
        auto* markerWrapper = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(marker));
        auto* clipWrapper = static_cast<ZizavEngine::AnimationClip*>(Scripting::ScriptingWrapperFor(bob));
        rig = Garage::BuildMarkerRig(markerWrapper, clipWrapper, 0.5f);
    }));
    ASSERT_TRUE(harness.Frames(1));
    for (int frame = 0; frame < 20; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        double time = 0;
        ASSERT_TRUE(harness.Step([&] { time = rig.clip.GetHandle().GetTime(); }));
        const float y = 0.5f * (A::kMarkerPosition[1] + BobHeight(time)) + 0.5f * scriptRest.y;
        ASSERT_NEAR(y, transform.GetLocalPosition().y, kPlayableTolerance) << "script frame " << frame;
    }
    ASSERT_TRUE(harness.Step([&] {
        EXPECT_TRUE(rig.clip.GetHandle().IsValid());
        EXPECT_TRUE(rig.output.GetHandle().IsValid());
        EXPECT_EQ(static_cast<void*>(bob->GetCachedScriptingObject()), static_cast<void*>(rig.clip.GetAnimationClip()));
        EXPECT_EQ(static_cast<void*>(Scripting::ScriptingWrapperFor(marker)), static_cast<void*>(rig.output.GetTarget()));
        ScriptingClassPtr clipClass = FindClass("ZizavEngine.AnimationModule.dll", "ZizavEngine.Animations", "AnimationClipPlayable");
        ASSERT_NE(nullptr, clipClass);
        EXPECT_EQ(static_cast<void*>(scripting_class_get_object(clipClass)), static_cast<void*>(rig.clip.GetHandle().GetPlayableType()));
        EXPECT_EQ("ArgumentException", ScriptRaised([&] { ZizavEngine::Animations::AnimationMixerPlayable::Create(rig.graph, -1); }));
        // A mixer's handle is not a clip playable's.
        ZizavEngine::Animations::AnimationClipPlayable wrong {};
        std::memcpy(static_cast<void*>(&wrong), &rig.mixer, sizeof wrong);
        EXPECT_EQ("InvalidOperationException", ScriptRaised([&] { wrong.SetSpeed(2.0f); }));
        Garage::SetMarkerRigWeight(rig, 1.0f);
    }));
    ASSERT_TRUE(harness.Frames(2));
    {
        double time = 0;
        ASSERT_TRUE(harness.Step([&] { time = rig.clip.GetHandle().GetTime(); }));
        EXPECT_NEAR(A::kMarkerPosition[1] + BobHeight(time), transform.GetLocalPosition().y, kPlayableTolerance);
    }
    ASSERT_TRUE(harness.Step([&] { Garage::TearDownMarkerRig(rig); }));
    ASSERT_TRUE(harness.Frames(1));
    ASSERT_TRUE(harness.Step([&] {
        const ZizavEngine::Playables::PlayableHandle stale = rig.mixer.GetHandle();
        EXPECT_FALSE(stale.IsValid());
        EXPECT_FALSE(rig.graph.IsValid());
        EXPECT_EQ("InvalidOperationException", ScriptRaised([&] { stale.SetInputWeight(0, 1.0f); }));
        ZizavEngine::Playables::PlayableHandle empty {};
        EXPECT_FALSE(empty.IsValid());
        EXPECT_EQ("ArgumentException", ScriptRaised([&] { empty.GetPlayableType(); }));
        ZizavEngine::Playables::PlayableHandle nowhere {};
        nowhere.version = 5;
        EXPECT_EQ("ArgumentNullException", ScriptRaised([&] { nowhere.GetPlayableType(); }));
        EXPECT_EQ("InvalidOperationException", ScriptRaised([&] { rig.graph.Play(); }));
    }));
    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
}
}
}
