// The player on the default data set, with figures of the garage signalman's shape on its
// controller, and graphs of their own whose outputs target a figure: another graph's new clip
// puts the figure back at rest, its output blends with the figure's own by the outputs'
// weights (root travel too, once per frame of that graph), animates a figure without a
// controller, and parameter writes reach every controller node on the figure.
// Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Signalman.h"
#include "Content/Manifest/engine/Worker.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/playables/AnimationPlayable.h"
#include "Runtime/Animation/scripting/AnimationScriptingClasses.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/avatar/Avatar.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Animation/clips/ClipMuscleConstant.h"
#include "Runtime/Animation/clips/ClipSampling.h"
#include "Runtime/Animation/clips/ClipSamplingBuilder.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/controller/ControllerConstantBuilder.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScriptCache.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Scripts/Content/SignalmanDriver.h"
#include "Scripts/Engine/playables/AnimationPlayables.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include "Runtime/Animation/animator/AnimatorStartupTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace animator_outputs_startup_tests
{
namespace
{
class AnimatorOutputsStartup : public AnimatorStartupBase
{
};

// A graph of a script's own that gives the figure's game object a clip to play puts the figure
// back at rest first: the bobbing torso stands at its rest height when the clip is set, and the
// animator, bound again at once, keeps that height as the torso's rest value. No clip (a null
// source) moves nothing.
TEST_F(AnimatorOutputsStartup, AnotherGraphsNewClipPutsTheFigureBackAtRest)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    const AnimationClipVector clips = controller->GetAnimationClips();
    ASSERT_FALSE(clips.empty());
    Figure figure = MakeFigure("RestingFigure", controller, true, false, Hidden());
    const float rest = S::kTorsoPosition[1];
    // Until the bob has lifted the torso clear of its rest height.
    for (int frame = 0; frame < 60 && std::fabs(figure.torso->GetLocalPosition().y - rest) < 0.01f; ++frame)
        ASSERT_TRUE(harness.Frames(1));
    const float lifted = figure.torso->GetLocalPosition().y;
    ASSERT_GT(std::fabs(lifted - rest), 0.01f);

    PlayableGraph* graph = nullptr;
    AnimationClipPlayable* clip = nullptr;
    AnimationPlayableOutput* output = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        graph = GetDirectorManager().CreateGraph();
        clip = graph->CreatePlayable<AnimationClipPlayable>(clips[0]);
        clip->SetOutputCount(1);
        output = graph->CreateOutput<AnimationPlayableOutput>("Resting");
        output->SetTarget(figure.root);
        output->SetSourcePlayable(nullptr);
    }));
    ASSERT_NE(nullptr, graph);
    EXPECT_FLOAT_EQ(lifted, figure.torso->GetLocalPosition().y) << "no source";

    ASSERT_TRUE(harness.Step([&] { output->SetSourcePlayable(clip); }));
    ExpectAt(At(S::kTorsoPosition), figure.torso->GetLocalPosition(), GetTimeManager().GetFrameCount(), "torso when the clip is set");
    const AnimationOutputBinding* binding = figure.animator->GetOutput()->GetBinding();
    ASSERT_NE(nullptr, binding);
    const vuzuriz::animation::ValueArray& defaults = *binding->GetConstant().defaults;
    bool restKept = false;
    for (uint32_t i = 0; i < defaults.m_PositionCount; ++i)
        restKept = restKept || (std::fabs(defaults.m_PositionValues[i].y - rest) < 1e-5f && std::fabs(defaults.m_PositionValues[i].x - S::kTorsoPosition[0]) < 1e-5f);
    EXPECT_TRUE(restKept) << "the animator's rest value of the torso";
    for (uint32_t i = 0; i < defaults.m_PositionCount; ++i)
        EXPECT_GT(std::fabs(defaults.m_PositionValues[i].y - lifted), 1e-4f) << "position value " << i << " holds the lifted height";

    ASSERT_TRUE(harness.Step([&] { graph->Destroy(); }));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_NEAR(TorsoHeight(Layer(*figure.animator, 0).time), figure.torso->GetLocalPosition().y, kWriteTolerance);
    DestroyGameObjectHierarchy(*figure.root);
}

AnimationClip* ClipNamed(const AnimationClipVector& clips, const char* name)
{
    for (const PPtr<AnimationClip>& reference : clips)
        if (AnimationClip* clip = reference; clip != nullptr && std::strcmp(clip->GetName(), name) == 0)
            return clip;
    return nullptr;
}

// Another graph's output on a figure is blended with the figure's own by the two outputs'
// weights: the other graph holds the arm up while the controller holds it down and bobs the
// torso, and each value is the weighted sum of the two, made up from the rest value where the
// weights fall short (the clip has no torso). Once the graph is gone the controller alone
// animates again.
TEST_F(AnimatorOutputsStartup, TwoWeightedOutputsBlendOnOneFigure)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    AnimationClip* up = ClipNamed(controller->GetAnimationClips(), S::kClips[3]);
    ASSERT_NE(nullptr, up);
    Figure figure = MakeFigure("BlendedFigure", controller, true, false, Hidden());
    ASSERT_TRUE(harness.Frames(2));
    Transform& arm = figure.torso->GetChild(0);
    PlayableGraph* graph = nullptr;
    AnimationPlayableOutput* output = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        graph = GetDirectorManager().CreateGraph();
        auto* clip = graph->CreatePlayable<AnimationClipPlayable>(up);
        clip->SetOutputCount(1);
        output = graph->CreateOutput<AnimationPlayableOutput>("Blended");
        output->SetTarget(figure.root);
        output->SetTarget(figure.root);
        output->SetSourcePlayable(clip);
        graph->Play();
    }));
    ASSERT_NE(nullptr, output);
    const std::vector<AnimationPlayableOutput*>& bound = figure.animator->GetBoundOutputs();
    ASSERT_EQ(2u, bound.size()) << "the figure's own output and the other graph's, each once";
    EXPECT_EQ(figure.animator->GetOutput(), bound[0]);
    EXPECT_EQ(output, bound[1]);
    EXPECT_EQ(figure.animator, output->GetBoundAnimator());

    const float rest = S::kTorsoPosition[1], down = S::kArmPosition[1], lifted = S::kArmPosition[1] + S::kArmRaise;
    struct Case
    {
        float own, other;
    };
    for (const Case& weights : {Case {0.5f, 0.5f}, Case {1.0f, 0.0f}, Case {0.0f, 1.0f}, Case {0.25f, 0.5f}})
    {
        ASSERT_TRUE(harness.Step([&] {
            figure.animator->GetOutput()->SetWeight(weights.own);
            output->SetWeight(weights.other);
        }));
        ASSERT_TRUE(harness.Frames(2));
        const float torso = weights.own * TorsoHeight(Layer(*figure.animator, 0).time) + (1.0f - weights.own) * rest;
        const float armHeight = weights.own * down + weights.other * lifted + std::max(0.0f, 1.0f - weights.own - weights.other) * down;
        const std::string what = "weights " + std::to_string(weights.own) + " and " + std::to_string(weights.other);
        EXPECT_NEAR(torso, figure.torso->GetLocalPosition().y, kWriteTolerance) << "torso, " << what;
        EXPECT_NEAR(armHeight, arm.GetLocalPosition().y, kWriteTolerance) << "arm, " << what;
        EXPECT_NEAR(S::kArmPosition[0], arm.GetLocalPosition().x, kWriteTolerance) << "arm, " << what;
    }

    ASSERT_TRUE(harness.Step([&] {
        figure.animator->GetOutput()->SetWeight(1.0f);
        graph->Destroy();
    }));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(1u, figure.animator->GetBoundOutputs().size());
    EXPECT_NEAR(TorsoHeight(Layer(*figure.animator, 0).time), figure.torso->GetLocalPosition().y, kWriteTolerance);
    EXPECT_NEAR(down, arm.GetLocalPosition().y, kWriteTolerance);
    DestroyGameObjectHierarchy(*figure.root);
}

// A figure standing in Idle, which moves no root, with another graph walking it at half weight:
// the figure is carried by half of Walk's stride over the clip's time, along z only.
TEST_F(AnimatorOutputsStartup, AnotherGraphsWalkCarriesTheFigureByItsWeight)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    AnimationClip* walk = ClipNamed(controller->GetAnimationClips(), S::kClips[1]);
    ASSERT_NE(nullptr, walk);
    Figure figure = MakeFigure("WalkedFigure", controller, true, false, Hidden());
    figure.animator->SetApplyRootMotion(true);
    ASSERT_TRUE(harness.Frames(2));
    PlayableGraph* graph = nullptr;
    AnimationClipPlayable* clip = nullptr;
    AnimationPlayableOutput* output = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        graph = GetDirectorManager().CreateGraph();
        clip = graph->CreatePlayable<AnimationClipPlayable>(walk);
        clip->SetOutputCount(1);
        output = graph->CreateOutput<AnimationPlayableOutput>("Walker");
        output->SetTarget(figure.root);
        output->SetSourcePlayable(clip);
        output->SetWeight(0.5f);
        graph->Play();
    }));
    ASSERT_TRUE(harness.Frames(2));
    Transform& root = figure.root->GetTransform();
    for (const float weight : {0.5f, 1.0f})
    {
        ASSERT_TRUE(harness.Step([&] { output->SetWeight(weight); }));
        ASSERT_TRUE(harness.Frames(1));
        const Vector3f from = root.GetPosition();
        const double clipFrom = clip->GetTime();
        ASSERT_TRUE(harness.Frames(10));
        const float walked = float(clip->GetTime() - clipFrom);
        EXPECT_GT(walked, 0.1f);
        EXPECT_NEAR(weight * S::kWalkStride * walked, root.GetPosition().z - from.z, kWriteTolerance) << "weight " << weight;
        EXPECT_NEAR(from.x, root.GetPosition().x, kWriteTolerance) << "weight " << weight;
        EXPECT_NEAR(from.y, root.GetPosition().y, kWriteTolerance) << "weight " << weight;
    }
    ASSERT_TRUE(harness.Step([&] { graph->Destroy(); }));
    ASSERT_TRUE(harness.Frames(2));
    const Vector3f still = root.GetPosition();
    ASSERT_TRUE(harness.Frames(5));
    EXPECT_NEAR(still.z, root.GetPosition().z, kWriteTolerance) << "Idle alone moves no root";
    DestroyGameObjectHierarchy(*figure.root);
}

// A figure that animates physics walked by another graph at twenty frames a second, two or
// three fixed steps each: it travels Walk's stride over the clip's time once (a frame behind at
// most), not once for every fixed step.
TEST_F(AnimatorOutputsStartup, AnotherGraphsWalkCountsOnceAcrossTheFixedSteps)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    AnimationClip* walk = ClipNamed(controller->GetAnimationClips(), S::kClips[1]);
    ASSERT_NE(nullptr, walk);
    Figure figure = MakeFigure("FixedWalkedFigure", controller, true, false, Hidden());
    figure.animator->SetApplyRootMotion(true);
    figure.animator->SetUpdateMode(Animator::kAnimatePhysics);
    ASSERT_TRUE(harness.Frames(2));
    PlayableGraph* graph = nullptr;
    AnimationClipPlayable* clip = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        graph = GetDirectorManager().CreateGraph();
        clip = graph->CreatePlayable<AnimationClipPlayable>(walk);
        clip->SetOutputCount(1);
        auto* output = graph->CreateOutput<AnimationPlayableOutput>("FixedWalker");
        output->SetTarget(figure.root);
        output->SetSourcePlayable(clip);
        graph->Play();
    }));
    constexpr double kFrame = 0.05;
    ASSERT_TRUE(harness.Frames(3, kFrame));
    Transform& root = figure.root->GetTransform();
    const float from = root.GetPosition().z;
    const double clipFrom = clip->GetTime();
    ASSERT_TRUE(harness.Frames(12, kFrame));
    const float walked = float(clip->GetTime() - clipFrom);
    EXPECT_GT(walked, 0.4f);
    const float travelled = root.GetPosition().z - from;
    EXPECT_NEAR(S::kWalkStride * walked, travelled, S::kWalkStride * float(kFrame) + kWriteTolerance);
    ASSERT_TRUE(harness.Step([&] { graph->Destroy(); }));
    ASSERT_TRUE(harness.Frames(1));
    DestroyGameObjectHierarchy(*figure.root);
}

// A figure whose animator has no controller is animated by another graph's output through the
// animator: the clip lifts the arm; with the animator gone the output writes alone.
TEST_F(AnimatorOutputsStartup, AnotherGraphAnimatesAFigureWithoutAController)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    AnimationClip* up = ClipNamed(controller->GetAnimationClips(), S::kClips[3]);
    ASSERT_NE(nullptr, up);
    Figure figure = MakeFigure("UncontrolledBlendFigure", nullptr, true, false, Hidden());
    ASSERT_TRUE(harness.Frames(2));
    Transform& arm = figure.torso->GetChild(0);
    EXPECT_NEAR(S::kArmPosition[1], arm.GetLocalPosition().y, kWriteTolerance);
    PlayableGraph* graph = nullptr;
    AnimationPlayableOutput* output = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        graph = GetDirectorManager().CreateGraph();
        auto* clip = graph->CreatePlayable<AnimationClipPlayable>(up);
        clip->SetOutputCount(1);
        output = graph->CreateOutput<AnimationPlayableOutput>("Lifting");
        output->SetTarget(figure.root);
        output->SetSourcePlayable(clip);
        graph->Play();
    }));
    ASSERT_TRUE(harness.Frames(2));
    // The animator's own output has no source, so only the other graph's is bound.
    ASSERT_EQ(1u, figure.animator->GetBoundOutputs().size());
    EXPECT_EQ(output, figure.animator->GetBoundOutputs()[0]);
    EXPECT_TRUE(figure.animator->GetControllerPlayables().empty());
    EXPECT_EQ(Animator::kNoControllerPlayable, figure.animator->SetTrigger(Animator::StringToHash(S::kWave)));
    EXPECT_NEAR(S::kArmPosition[1] + S::kArmRaise, arm.GetLocalPosition().y, kWriteTolerance);
    EXPECT_NEAR(S::kTorsoPosition[1], figure.torso->GetLocalPosition().y, kWriteTolerance) << "the clip has no torso";

    // Without the animator the output writes alone.
    ASSERT_TRUE(harness.Step([&] {
        DestroyObjectImmediate(figure.animator);
        arm.SetLocalPosition(Vector3f(7, 7, 7));
    }));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(nullptr, output->GetBoundAnimator());
    EXPECT_NEAR(S::kArmPosition[1] + S::kArmRaise, arm.GetLocalPosition().y, kWriteTolerance) << "without the animator";
    ASSERT_TRUE(harness.Step([&] { graph->Destroy(); }));
    ASSERT_TRUE(harness.Frames(2));
    DestroyGameObjectHierarchy(*figure.root);
}

// A second controller node, in another graph on the figure, takes every parameter write with
// the figure's own, the results ORed; queries answer from the first node, the figure's own.
TEST_F(AnimatorOutputsStartup, ParameterWritesReachEveryControllerNodeOnTheFigure)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    Figure figure = MakeFigure("TwiceControlledFigure", controller, true, false, Hidden());
    ASSERT_TRUE(harness.Frames(2));
    const int32_t speed = Animator::StringToHash(S::kSpeed), wave = Animator::StringToHash(S::kWave);
    ASSERT_EQ(Animator::kParameterDone, figure.animator->SetFloat(speed, 0.0f));
    ASSERT_EQ(1u, figure.animator->GetControllerPlayables().size());

    PlayableGraph* graph = nullptr;
    AnimatorControllerPlayable* second = nullptr;
    AnimationPlayableOutput* output = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        graph = GetDirectorManager().CreateGraph();
        second = graph->CreatePlayable<AnimatorControllerPlayable>();
        second->SetOutputCount(1);
        second->SetController(controller);
        output = graph->CreateOutput<AnimationPlayableOutput>("Second");
        output->SetTarget(figure.root);
        output->SetSourcePlayable(second);
        output->SetWeight(0.0f);
    }));
    ASSERT_NE(nullptr, second);
    const std::vector<AnimatorControllerPlayable*> nodes = figure.animator->GetControllerPlayables();
    ASSERT_EQ(2u, nodes.size());
    EXPECT_EQ(figure.animator->GetControllerPlayable(), nodes[0]);
    EXPECT_EQ(second, nodes[1]);
    EXPECT_EQ(2, figure.animator->GetMaxLayerCount());

    EXPECT_EQ(Animator::kParameterDone, figure.animator->SetFloat(speed, 0.75f));
    float own = 0, other = 0;
    EXPECT_EQ(Animator::kParameterDone, figure.animator->GetControllerPlayable()->GetFloat(speed, own));
    EXPECT_EQ(Animator::kParameterDone, second->GetFloat(speed, other));
    EXPECT_FLOAT_EQ(0.75f, own);
    EXPECT_FLOAT_EQ(0.75f, other);
    EXPECT_EQ(Animator::kParameterDone, figure.animator->SetTrigger(wave));
    EXPECT_EQ(Animator::kParameterNotFound, figure.animator->SetTrigger(Animator::StringToHash("NoSuchParameter")));
    // Only the second node's parameter changes: the query still reads the figure's own.
    ASSERT_EQ(Animator::kParameterDone, second->SetFloat(speed, 0.25f));
    float asked = 0;
    EXPECT_EQ(Animator::kParameterDone, figure.animator->GetFloat(speed, asked));
    EXPECT_FLOAT_EQ(0.75f, asked);
    EXPECT_EQ(2, figure.animator->GetLayerCount());

    ASSERT_TRUE(harness.Step([&] { graph->Destroy(); }));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(1u, figure.animator->GetControllerPlayables().size());
    EXPECT_EQ(2, figure.animator->GetMaxLayerCount()) << "never lowered";
    EXPECT_EQ(Animator::kParameterDone, figure.animator->SetFloat(speed, 0.0f));

    // Disabled, the animator keeps its own output bound while its graph stops; enabled again it
    // plays the same one.
    AnimationPlayableOutput* ownOutput = figure.animator->GetOutput();
    ASSERT_TRUE(harness.Step([&] { figure.animator->SetEnabled(false); }));
    ASSERT_TRUE(harness.Frames(2));
    ASSERT_EQ(1u, figure.animator->GetBoundOutputs().size());
    EXPECT_EQ(ownOutput, figure.animator->GetBoundOutputs()[0]);
    EXPECT_FALSE(ownOutput->GetGraph().IsPlaying());
    EXPECT_EQ(Animator::kParameterDone, figure.animator->SetTrigger(wave));
    ASSERT_TRUE(harness.Step([&] { figure.animator->SetEnabled(true); }));
    ASSERT_TRUE(harness.Frames(2));
    ASSERT_EQ(1u, figure.animator->GetBoundOutputs().size());
    EXPECT_EQ(ownOutput, figure.animator->GetOutput());
    EXPECT_EQ(ownOutput, figure.animator->GetBoundOutputs()[0]);
    EXPECT_TRUE(ownOutput->GetGraph().IsPlaying());
    EXPECT_EQ(Animator::kParameterDone, figure.animator->SetTrigger(wave));
    DestroyGameObjectHierarchy(*figure.root);
}

// The behaviours of a second controller node, in another graph on the figure, hear of its
// states through the figure's animator, which they are told is theirs; the figure's own node,
// which does not wave, tells nothing of Waving.
TEST_F(AnimatorOutputsStartup, ASecondControllerNodesBehavioursHearOfItsStates)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    Figure figure = MakeFigure("TwiceWatchedFigure", controller, true, false, Hidden());
    ASSERT_TRUE(harness.Frames(2));
    const int32_t waving = PathHash(S::kArms, S::kArmsStates[2]);

    PlayableGraph* graph = nullptr;
    AnimatorControllerPlayable* second = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        graph = GetDirectorManager().CreateGraph();
        second = graph->CreatePlayable<AnimatorControllerPlayable>();
        second->SetOutputCount(1);
        second->SetController(controller);
        AnimationPlayableOutput* output = graph->CreateOutput<AnimationPlayableOutput>("Second");
        output->SetTarget(figure.root);
        output->SetSourcePlayable(second);
        output->SetWeight(0.0f);
        graph->Play();
    }));
    ASSERT_TRUE(harness.Frames(2));
    ASSERT_EQ(2u, figure.animator->GetControllerPlayables().size());
    ASSERT_TRUE(second->HasBehaviours());
    // The behaviours' callbacks need the main thread: the graph is not run on the workers.
    EXPECT_FALSE(second->CanRunMultithreaded());
    EXPECT_EQ(0, graph->GetFlags() & PlayableGraph::kAllNative);
    Garage::GetWaveWatchJournal().clear();
    ASSERT_TRUE(harness.Step([&] { second->CrossFade(waving, 0.0f, 1, 0.0f); }));
    bool entered = false, moved = false;
    for (int frame = 0; frame < 4; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        for (const Garage::WaveWatchEntry& entry : Garage::GetWaveWatchJournal())
        {
            EXPECT_EQ(waving, entry.state) << entry.message;
            entered = entered || (entry.message == "OnStateEnter" && entry.layer == 1);
            moved = moved || entry.message == "OnStateMove";
        }
    }
    AnimatorStateInfo own;
    ASSERT_TRUE(figure.animator->GetControllerPlayable()->GetStateInfo(1, AnimatorControllerPlayable::kCurrentState, own));
    EXPECT_NE(waving, own.fullPathHash);
    EXPECT_TRUE(entered);
    EXPECT_TRUE(moved);
    // Outside the animator's delivery the node names no animator.
    EXPECT_EQ(nullptr, second->GetBehaviourAnimator());
    ASSERT_TRUE(harness.Step([&] { graph->Destroy(); }));
    ASSERT_TRUE(harness.Frames(2));
    DestroyGameObjectHierarchy(*figure.root);
}
}
}
