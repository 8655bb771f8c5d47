// The player on the default data set with figures made on the garage signalman's controller: a
// physics figure's pose and body follow its curves in the physics step, each update mode runs on
// its own clock, culled figures follow their renderers' visibility, an added child, script fields,
// a rect transform, two script objects' curves and material values are animated through their
// bindings, damaged controllers and avatars are refused, and the animator's script calls answer
// what it has. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Animation.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Signalman.h"
#include "Content/Manifest/engine/Worker.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationState.h"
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
#include "Runtime/Nubo/NuboScript.h"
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
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/RectTransformPropertyBinding.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Scripts/Content/AnimationEventProbe.h"
#include "Scripts/Content/SignalmanDriver.h"
#include "Scripts/Engine/playables/AnimationPlayables.h"
#include "Runtime/Animation/animator/AnimatorStartupTesting.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace animator_figures_startup_tests
{
namespace
{
class AnimatorFiguresStartup : public AnimatorStartupBase
{
};
}

namespace
{
template<class T>
dynamic_array<uint8_t> Stored(T& asset)
{
    dynamic_array<uint8_t> bytes;
    BinaryWriteTransfer write(bytes, 0);
    asset.TransferWrite(write);
    return bytes;
}

template<class T>
T* ReadBack(const dynamic_array<uint8_t>& bytes, size_t length)
{
    T* copy = CreateObjectOfType<T>();
    BinaryReadTransfer read(bytes.data(), length, 0);
    copy->TransferRead(read);
    return copy;
}

// Two bobbing figures on the data set's controller, one animating physics: a system listening for
// animated changes, as the physics system does, hears of the physics figure's torso in the frames
// it moved, and never of the normal figure's.
TEST_F(AnimatorFiguresStartup, ThePhysicsFiguresPoseReachesTheAnimatedChangeListeners)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    Figure physics = MakeFigure("PhysicsFigure", controller, true, false, Hidden());
    Figure normal = MakeFigure("NormalFigure", controller, true, false, Hidden() + Vector3f(1, 0, 0));
    physics.animator->SetUpdateMode(Animator::kAnimatePhysics);
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int system = -1;
    ASSERT_TRUE(harness.Step([&] {
        system = dispatch.RegisterSystem("AnimatedWatch", TransformChangeDispatch::kAnimatedBit);
        for (Transform* torso : {physics.torso, normal.torso})
            dispatch.SetSystemInterested(*torso->GetHierarchyInternal(), torso->GetTransformRef().index, system, true);
    }));
    ASSERT_GE(system, 0);
    ASSERT_TRUE(harness.Frames(3));
    int heardPhysics = 0, heardNormal = 0, moved = 0;
    for (int frame = 0; frame < 20; ++frame)
    {
        const float before = physics.torso->GetLocalPosition().y;
        dynamic_array<TransformRef> changed;
        ASSERT_TRUE(harness.Step([&] { dispatch.GetChangedTransforms(system, changed); }));
        changed.clear();
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_TRUE(harness.Step([&] { dispatch.GetChangedTransforms(system, changed); }));
        bool heard = false;
        for (const TransformRef& ref : changed)
        {
            heard = heard || ref.hierarchy->transforms[ref.index] == physics.torso;
            heardNormal += ref.hierarchy->transforms[ref.index] == normal.torso ? 1 : 0;
        }
        const bool torsoMoved = physics.torso->GetLocalPosition().y != before;
        EXPECT_EQ(torsoMoved, heard) << "frame " << frame;
        heardPhysics += heard ? 1 : 0;
        moved += torsoMoved ? 1 : 0;
    }
    EXPECT_GT(moved, 10);
    EXPECT_EQ(moved, heardPhysics);
    EXPECT_EQ(0, heardNormal);
    ASSERT_TRUE(harness.Step([&] { dispatch.UnregisterSystem(system); }));
    DestroyGameObjectHierarchy(*physics.root);
    DestroyGameObjectHierarchy(*normal.root);
}

// A walking figure animating physics, its root carried by Walk's own curve (no root motion
// applied), on a kinematic body: each physics step moves the body to where the curve puts the
// root in that step, not where it stood a step before.
TEST_F(AnimatorFiguresStartup, APhysicsFiguresBodyFollowsItsRootCurveInTheSameStep)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    Figure figure = MakeFigure("BodyFigure", controller, true, false, Hidden());
    figure.animator->SetUpdateMode(Animator::kAnimatePhysics);
    figure.animator->SetApplyRootMotion(false);
    Rigidbody* body = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        body = static_cast<Rigidbody*>(AddComponent(*figure.root, TypeOf<Rigidbody>()));
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        figure.animator->SetFloat(Animator::StringToHash(S::kSpeed), 1);
    }));
    ASSERT_NE(nullptr, body);
    // Past Walk's fade in.
    ASSERT_TRUE(harness.Frames(30));
    Transform& root = figure.root->GetTransform();
    int moved = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        const float before = root.GetPosition().z;
        ASSERT_TRUE(harness.Frames(1));
        moved += root.GetPosition().z != before ? 1 : 0;
        Vector3f bodyAt;
        ASSERT_TRUE(harness.Step([&] { bodyAt = body->GetPosition(); }));
        ExpectAt(root.GetPosition(), bodyAt, frame, "body");
    }
    EXPECT_GT(moved, 10);
    DestroyGameObjectHierarchy(*figure.root);
}

// Figures on the data set's controller in each update mode: a frozen clock stops the normal
// and the physics figure while the unscaled one goes on by the frames' real time; on a running
// clock the normal figure follows the game time and the physics figure the fixed steps.
TEST_F(AnimatorFiguresStartup, EachUpdateModeRunsOnItsOwnClock)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    const int modes[3] = {Animator::kNormal, Animator::kUnscaledTime, Animator::kAnimatePhysics};
    Figure figures[3];
    for (int i = 0; i < 3; ++i)
    {
        figures[i] = MakeFigure("ClockFigure", controller, true, false, Hidden());
        figures[i].animator->SetUpdateMode(modes[i]);
    }
    // Each figure's first update takes no time.
    ASSERT_TRUE(harness.Frames(3));
    TimeManager& time = GetTimeManager();
    for (const float scale : {0.0f, 1.0f})
    {
        time.SetTimeScale(scale);
        float start[3];
        for (int i = 0; i < 3; ++i)
            start[i] = Layer(*figures[i].animator, 0).time;
        float game = 0, unscaled = 0;
        for (int frame = 0; frame < 20; ++frame)
        {
            ASSERT_TRUE(harness.Frames(1));
            game += time.GetDeltaTime();
            unscaled += time.GetUnscaledDeltaTime();
            // Every figure's torso is where its state's time puts it.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(TorsoHeight(Layer(*figures[i].animator, 0).time), figures[i].torso->GetLocalPosition().y, kWriteTolerance)
                    << "mode " << modes[i] << " frame " << frame;
        }
        float advance[3];
        for (int i = 0; i < 3; ++i)
            advance[i] = Layer(*figures[i].animator, 0).time - start[i];
        EXPECT_NEAR(game, advance[0], 1e-4f) << "time scale " << scale;
        EXPECT_NEAR(unscaled, advance[1], 1e-4f) << "time scale " << scale;
        EXPECT_GT(unscaled, 0.3f);
        // Whole fixed steps, as many as the game time holds give or take one.
        const float fixed = time.GetFixedDeltaTime();
        const float steps = advance[2] / fixed;
        EXPECT_NEAR(std::round(steps), steps, 1e-3f) << "time scale " << scale;
        EXPECT_NEAR(game, advance[2], fixed + 1e-4f) << "time scale " << scale;
        if (scale == 0)
        {
            EXPECT_EQ(0.0f, advance[2]);
        }
    }
    time.SetTimeScale(1);
    for (Figure& figure : figures)
        DestroyGameObjectHierarchy(*figure.root);
}

// A drawn figure out of the camera's view: culling its pose it goes on through its states but
// leaves its torso alone; culled completely its states stand still too. Brought into view it
// is animated again from the frame its renderers are seen.
TEST_F(AnimatorFiguresStartup, CulledFiguresFollowTheirRenderersVisibility)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    // A renderer added to the animator's object is tracked at once; another component changes
    // nothing.
    {
        Figure bare = MakeFigure("BareFigure", controller, true, false, Hidden());
        bare.animator->SetCullingMode(Animator::kCullUpdateTransforms);
        EXPECT_TRUE(bare.animator->GetTrackedRenderers().empty());
        EXPECT_FALSE(bare.animator->IsVisible());
        AddComponent(*bare.root, TypeOf<Rigidbody>());
        EXPECT_TRUE(bare.animator->GetTrackedRenderers().empty());
        Object* added = AddComponent(*bare.root, TypeOf<SpriteRenderer>());
        ASSERT_NE(nullptr, added);
        ASSERT_EQ(1u, bare.animator->GetTrackedRenderers().size());
        EXPECT_EQ(added->GetInstanceID(), bare.animator->GetTrackedRenderers()[0]);
        DestroyGameObjectHierarchy(*bare.root);
    }
    Figure figure = MakeFigure("CulledFigure", controller, true, true, Hidden());
    Animator& animator = *figure.animator;
    animator.SetCullingMode(Animator::kCullUpdateTransforms);
    // The root has a renderer of its own, then the torso, then the arm: one each, in order.
    ASSERT_EQ(3u, animator.GetTrackedRenderers().size());
    EXPECT_EQ(figure.root->QueryComponent<Renderer>()->GetInstanceID(), animator.GetTrackedRenderers()[0]);
    ASSERT_TRUE(harness.Frames(3));
    EXPECT_FALSE(animator.IsVisible());
    const Vector3f away(0, 5, 0);
    figure.torso->SetLocalPosition(away);
    float before = Layer(animator, 0).time;
    float game = 0;
    for (int frame = 0; frame < 10; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        game += GetTimeManager().GetDeltaTime();
    }
    EXPECT_NEAR(game, Layer(animator, 0).time - before, 1e-4f);
    ExpectAt(away, figure.torso->GetLocalPosition(), GetTimeManager().GetFrameCount(), "torso of a figure whose pose is culled");

    animator.SetCullingMode(Animator::kCullCompletely);
    EXPECT_FALSE(animator.IsVisible());
    ASSERT_TRUE(harness.Frames(2));
    before = Layer(animator, 0).time;
    ASSERT_TRUE(harness.Frames(10));
    EXPECT_EQ(before, Layer(animator, 0).time);
    ExpectAt(away, figure.torso->GetLocalPosition(), GetTimeManager().GetFrameCount(), "torso of a figure culled completely");

    figure.root->GetTransform().SetPosition(InView());
    bool seen = false;
    for (int frame = 0; frame < 5 && !seen; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        seen = animator.IsVisible();
    }
    ASSERT_TRUE(seen);
    EXPECT_TRUE(figure.root->QueryComponent<Renderer>()->IsVisibleInScene());
    EXPECT_GT(Layer(animator, 0).time, before);
    EXPECT_NEAR(TorsoHeight(Layer(animator, 0).time), figure.torso->GetLocalPosition().y, kWriteTolerance);
    for (int frame = 0; frame < 5; ++frame)
    {
        const float last = Layer(animator, 0).time;
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_NEAR(GetTimeManager().GetDeltaTime(), Layer(animator, 0).time - last, 1e-4f);
        EXPECT_NEAR(TorsoHeight(Layer(animator, 0).time), figure.torso->GetLocalPosition().y, kWriteTolerance);
    }
    // A renderer that goes is no longer tracked.
    DestroyObjectImmediate(figure.root->QueryComponent<Renderer>());
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_EQ(2u, animator.GetTrackedRenderers().size());
    DestroyGameObjectHierarchy(*figure.root);
}

// A figure without its arm binds what it has; an arm added later is animated once the animator
// rebinds, not before.
TEST_F(AnimatorFiguresStartup, AnAddedChildIsAnimatedAfterRebinding)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    Figure figure = MakeFigure("GrowingFigure", controller, false, false, Hidden());
    ASSERT_TRUE(harness.Frames(3));
    EXPECT_NEAR(TorsoHeight(Layer(*figure.animator, 0).time), figure.torso->GetLocalPosition().y, kWriteTolerance);
    GameObject& arm = CreateGameObjectWithComponents(S::kArm, "Transform", nullptr);
    arm.GetTransform().SetParent(figure.torso, Transform::kKeepLocalValues);
    const Vector3f placed(7, 7, 7);
    arm.GetTransform().SetLocalPosition(placed);
    ASSERT_TRUE(harness.Frames(2));
    ExpectAt(placed, arm.GetTransform().GetLocalPosition(), GetTimeManager().GetFrameCount(), "added arm before rebinding");
    figure.animator->Rebind();
    ASSERT_TRUE(harness.Frames(1));
    ExpectAt(At(S::kArmPosition), arm.GetTransform().GetLocalPosition(), GetTimeManager().GetFrameCount(), "added arm after rebinding");
    EXPECT_NEAR(TorsoHeight(Layer(*figure.animator, 0).time), figure.torso->GetLocalPosition().y, kWriteTolerance);
    DestroyGameObjectHierarchy(*figure.root);
}

// An animator on the garage panel plays a state whose clip animates the panel script's fields:
// each frame the float field holds the clip's value at the state's time, the integer field
// that value rounded, and the object field the sprite keyed at or before that time.
TEST_F(AnimatorFiguresStartup, AnAnimatorWritesTheScriptFieldsItsClipAnimates)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeScene* scene = SignalmansScene();
    ASSERT_NE(nullptr, scene);
    GameObject* panel = scene->FindRoot(Manifest::Animation::kPanel);
    const GameObject* badge = scene->FindRoot(Manifest::Garage::kBadge);
    ASSERT_NE(nullptr, panel);
    ASSERT_NE(nullptr, badge);
    NuboBehaviour* probe = panel->QueryComponent<NuboBehaviour>();
    ASSERT_NE(nullptr, probe);
    auto* fields = plat::do2rur::As<Garage::AnimationEventProbe>(probe->GetInstance());
    ASSERT_NE(nullptr, fields);
    const int32_t sprite = badge->QueryComponent<SpriteRenderer>()->GetSpriteInstanceID();
    ASSERT_NE(0, sprite);

    // Two seconds: the fields rise from 0 to 4 over the first; the sprite shows from half way.
    constexpr float kShownFrom = 0.5f;
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName("PanelFieldsForAnimator");
    for (const char* attribute : {"glow", "steps"})
    {
        FloatCurve curve;
        curve.attribute = EngineString(attribute);
        curve.classID.Set(TypeOf<NuboBehaviour>());
        curve.script = PPtr<NuboScript>::FromInstanceID(probe->GetScriptInstanceID());
        Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 4.0f), Keyframe(2.0f, 4.0f)};
        keys[0].outSlope = keys[1].inSlope = 4.0f;
        curve.curve.Assign(keys, keys + 3);
        clip->GetFloatCurves().push_back(curve);
    }
    PPtrCurve shown;
    shown.attribute = EngineString("shown");
    shown.classID.Set(TypeOf<NuboBehaviour>());
    shown.script = PPtr<NuboScript>::FromInstanceID(probe->GetScriptInstanceID());
    for (const auto& [time, id] : {std::pair {0.0f, 0}, std::pair {kShownFrom, sprite}})
    {
        PPtrKeyframe key;
        key.time = time;
        key.value = PPtr<Object>::FromInstanceID(id);
        shown.curve.push_back(key);
    }
    clip->GetPPtrCurves().push_back(shown);
    clip->MarkRangeStale();
    vuzuriz::animation::StoreCompiledClip(*clip);

    AnimatorController* controller = OneStateController("PanelFieldsController", "Fields", "Play", clip);
    auto* animator = static_cast<Animator*>(AddComponent(*panel, TypeOf<Animator>()));
    ASSERT_NE(nullptr, animator);
    animator->SetRuntimeAnimatorController(controller);

    int checked = 0, shownFrames = 0;
    for (int frame = 0; frame < 200; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        // The state is two seconds long: normalized time 0.5 is the clip's first second.
        const float t = 2.0f * Layer(*animator, 0).time;
        if (t >= 1.0f)
            break;
        EXPECT_NEAR(4.0f * t, fields->glow, kWriteTolerance) << "at " << t;
        EXPECT_EQ(int(std::floor(4.0f * t + 0.5f)), fields->steps) << "at " << t;
        // On a key's time the clip's own rounding decides.
        if (std::fabs(t - kShownFrom) > 1e-4f)
        {
            const int32_t held = fields->shown != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(reinterpret_cast<ScriptingObjectPtr>(fields->shown)) : 0;
            EXPECT_EQ(t >= kShownFrom ? sprite : 0, held) << "at " << t;
            shownFrames += held != 0 ? 1 : 0;
        }
        ++checked;
    }
    EXPECT_GT(checked, 10);
    EXPECT_GT(shownFrames, 0);
    DestroyObjectImmediate(animator);
    ASSERT_TRUE(harness.Frames(1));
}

// An animator on a rect transform plays a clip of the rect's size and pivot: the curves reach
// the rect through its custom binding, which the animation module registered at start-up.
TEST_F(AnimatorFiguresStartup, AnAnimatorSizesARectTransformThroughItsBinding)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    ASSERT_NE(nullptr, UI::GetRectTransformAnimationBinding());
    GameObject& box = CreateGameObjectWithComponents("AnimatedRect", "RectTransform", nullptr);
    auto& rect = static_cast<UI::RectTransform&>(box.GetTransform());
    rect.SetSizeDelta(Vector2f(5, 6));
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName("RectGrows");
    for (const char* attribute : {"m_SizeDelta.x", "m_Pivot.y"})
    {
        FloatCurve curve;
        curve.attribute = EngineString(attribute);
        curve.classID.Set(TypeOf<UI::RectTransform>());
        Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 40.0f), Keyframe(2.0f, 40.0f)};
        keys[0].outSlope = keys[1].inSlope = 40.0f;
        curve.curve.Assign(keys, keys + 3);
        clip->GetFloatCurves().push_back(curve);
    }
    clip->MarkRangeStale();
    AnimatorController* controller = OneStateController("RectGrowsController", "Grow", "Play", clip);
    auto* animator = static_cast<Animator*>(AddComponent(box, TypeOf<Animator>()));
    ASSERT_NE(nullptr, animator);
    animator->SetRuntimeAnimatorController(controller);
    ASSERT_TRUE(harness.Frames(1));
    const ControllerBindings& bindings = animator->GetControllerBindingSet().bindings;
    ASSERT_EQ(2u, bindings.floatCurves.size());
    for (const ControllerBindings::CurveEntry& entry : bindings.floatCurves)
    {
        EXPECT_EQ(UI::GetRectTransformAnimationBinding(), entry.bound.customBinding) << "through the rect's own binding";
        EXPECT_EQ(&rect, entry.bound.targetObject);
    }
    int checked = 0;
    for (int frame = 0; frame < 200; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        const float t = 2.0f * Layer(*animator, 0).time;
        if (t >= 1.0f)
            break;
        EXPECT_NEAR(40.0f * t, rect.GetSizeDelta().x, 1e-3f) << "at " << t;
        EXPECT_FLOAT_EQ(6.0f, rect.GetSizeDelta().y) << "the other component stays";
        EXPECT_NEAR(40.0f * t, rect.GetPivot().y, 1e-3f) << "at " << t;
        ++checked;
    }
    EXPECT_GT(checked, 10);
    DestroyObjectImmediate(animator);
    DestroyGameObjectHierarchy(box);
    ASSERT_TRUE(harness.Frames(1));
}

// Two clips animate one field of the panel script through two script objects of the same class:
// the animation set holds one value for it, which both clips' curves map onto; a script of
// another class would be a value of its own.
TEST_F(AnimatorFiguresStartup, CurvesOfTwoScriptObjectsOfOneClassShareTheSetsValue)
{
    ASSERT_TRUE(s_Booted);
    RuntimeScene* scene = SignalmansScene();
    ASSERT_NE(nullptr, scene);
    GameObject* panel = scene->FindRoot(Manifest::Animation::kPanel);
    ASSERT_NE(nullptr, panel);
    NuboBehaviour* probe = panel->QueryComponent<NuboBehaviour>();
    ASSERT_NE(nullptr, probe);
    auto* original = dynamic_cast<NuboScript*>(Object::IDToPointer(probe->GetScriptInstanceID()));
    ASSERT_NE(nullptr, original);
    ASSERT_NE(nullptr, original->GetScriptClass());
    NuboScript* copy = CreateObjectOfType<NuboScript>();
    copy->InitFromClass(original->GetScriptClass());
    copy->Rebuild();
    ASSERT_EQ(original->GetScriptClass(), copy->GetScriptClass());
    ASSERT_NE(original->GetInstanceID(), copy->GetInstanceID());

    auto clipOf = [](const char* name, int32_t script) {
        AnimationClip* clip = CreateObjectOfType<AnimationClip>();
        clip->SetName(name);
        FloatCurve curve;
        curve.attribute = EngineString("glow");
        curve.classID.Set(TypeOf<NuboBehaviour>());
        curve.script = PPtr<NuboScript>::FromInstanceID(script);
        Keyframe keys[] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 4.0f)};
        curve.curve.Assign(keys, keys + 2);
        clip->GetFloatCurves().push_back(curve);
        clip->MarkRangeStale();
        return clip;
    };
    AnimationClip* first = clipOf("GlowByTheScript", original->GetInstanceID());
    AnimationClip* second = clipOf("GlowByItsTwin", copy->GetInstanceID());
    vuzuriz::memory::VuzurizAllocator memory(kMemAnimation);
    AnimationSetBindingsPtr set(BuildAnimationSetBindings({first, second}, memory));
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(1u, set->floatBindings.size()) << "one value for one field of one class";
    EXPECT_EQ(original->GetInstanceID(), set->floatBindings[0]->script);
    ASSERT_EQ(2u, set->clipTable.size());
    for (uint32_t c = 0; c < 2; ++c)
        EXPECT_GE(set->clipTable[c].bindings.floats[0], 0) << c;
    set.reset();
    DestroyObjectImmediate(first);
    DestroyObjectImmediate(second);
    DestroyObjectImmediate(copy);
}

// A state whose clip animates a shader property of the animator's own renderer: the value goes
// into the renderer's property block, the animator lists the renderer once however often it
// binds, and deactivating the animator drops that animated block.
TEST_F(AnimatorFiguresStartup, AnimatedMaterialValuesLeaveWithTheAnimatorsDeactivation)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    ASSERT_NE(nullptr, SignalmansScene());
    AnimationClip* clip = CreateObjectOfType<AnimationClip>();
    clip->SetName("GlossForAnimator");
    FloatCurve curve;
    curve.attribute = EngineString("material._Glossiness");
    curve.classID.Set(TypeOf<SpriteRenderer>());
    Keyframe keys[] = {Keyframe(0.0f, 0.5f), Keyframe(2.0f, 0.5f)};
    curve.curve.Assign(keys, keys + 2);
    clip->GetFloatCurves().push_back(curve);
    clip->MarkRangeStale();
    vuzuriz::animation::StoreCompiledClip(*clip);

    GameObject& plate = CreateGameObjectWithComponents("GlossyPlate", "Transform", "SpriteRenderer", nullptr);
    plate.GetTransform().SetPosition(Hidden());
    auto* renderer = plate.QueryComponent<SpriteRenderer>();
    ASSERT_NE(nullptr, renderer);
    auto* animator = static_cast<Animator*>(AddComponent(plate, TypeOf<Animator>()));
    ASSERT_NE(nullptr, animator);
    animator->SetRuntimeAnimatorController(OneStateController("GlossController", "Gloss", "Shine", clip));
    ASSERT_TRUE(harness.Frames(3));
    ASSERT_NE(nullptr, renderer->GetPropertyBlock());
    EXPECT_EQ(std::vector<int32_t> {renderer->GetInstanceID()}, animator->GetAnimatedMaterialRenderers());
    animator->Rebind();
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(std::vector<int32_t> {renderer->GetInstanceID()}, animator->GetAnimatedMaterialRenderers());

    plate.SetActive(false);
    EXPECT_EQ(nullptr, renderer->GetPropertyBlock());
    EXPECT_TRUE(animator->GetAnimatedMaterialRenderers().empty());
    DestroyGameObjectHierarchy(plate);
    ASSERT_TRUE(harness.Frames(1));
}

// The data set's controller and avatar, damaged in their stored form, are refused when read
// with their fault; a figure on the refused controller says once that it is not valid, answers
// so to its parameters and animates nothing, and one given the refused avatar animates its
// transforms without it.
TEST_F(AnimatorFiguresStartup, DamagedControllersAndAvatarsAreRefused)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    auto* controller = dynamic_cast<AnimatorController*>(SignalmansController(SignalmansScene()));
    ASSERT_NE(nullptr, controller);
    AnimatorController* damaged = nullptr;
    {
        AnimatorController* sound = ReadBack<AnimatorController>(Stored(*controller), Stored(*controller).size());
        ASSERT_NE(nullptr, sound->GetAsset());
        sound->GetAsset()->m_LayerArray[1]->m_StateMachineIndex = 7;
        ScopedLogCapture logs;
        damaged = ReadBack<AnimatorController>(Stored(*sound), Stored(*sound).size());
        EXPECT_EQ(nullptr, damaged->GetAsset());
        ASSERT_EQ(1u, logs.Errors().size());
        EXPECT_EQ(std::string("The animator controller '") + S::kController + "' is damaged (layer 1 plays state machine 7 of 2); it is not used.", logs.Errors()[0]);
        DestroySingleObject(sound);
    }
    {
        ScopedLogCapture logs;
        Figure figure = MakeFigure("RefusedFigure", damaged, true, false, Hidden());
        const Vector3f away(0, 5, 0);
        figure.torso->SetLocalPosition(away);
        ASSERT_TRUE(harness.Frames(3));
        EXPECT_EQ(Animator::kControllerNotValid, figure.animator->SetFloat(Animator::StringToHash(S::kSpeed), 1));
        EXPECT_EQ(0, figure.animator->GetLayerCount());
        AnimatorStateInfo info;
        EXPECT_FALSE(figure.animator->GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, info));
        ExpectAt(away, figure.torso->GetLocalPosition(), GetTimeManager().GetFrameCount(), "torso under a refused controller");
        const std::vector<std::string> messages = logs.Messages();
        EXPECT_EQ(1, std::count(messages.begin(), messages.end(), std::string("The Animator Controller (") + S::kController + ") you have used is not valid. Animations will not play"));
        DestroyGameObjectHierarchy(*figure.root);
    }

    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    GameObject* worker = scene->FindRoot(Manifest::Worker::kObject);
    ASSERT_NE(nullptr, worker);
    Avatar* avatar = worker->QueryComponent<Animator>()->GetAvatar();
    ASSERT_NE(nullptr, avatar);
    const dynamic_array<uint8_t> bytes = Stored(*avatar);
    ScopedLogCapture logs;
    Avatar* cut = ReadBack<Avatar>(bytes, bytes.size() / 2);
    EXPECT_EQ(nullptr, cut->GetAsset());
    ASSERT_EQ(1u, logs.Errors().size());
    EXPECT_EQ(std::string("The avatar '") + Manifest::Worker::kAvatar + "' is damaged (its stored data ends early); it is not used.", logs.Errors()[0]);
    Figure figure = MakeFigure("AvatarlessFigure", controller, true, false, Hidden());
    figure.animator->SetAvatar(cut);
    ASSERT_TRUE(harness.Frames(3));
    EXPECT_EQ(nullptr, figure.animator->GetAvatarConstant());
    EXPECT_TRUE(figure.animator->IsBound());
    EXPECT_NEAR(TorsoHeight(Layer(*figure.animator, 0).time), figure.torso->GetLocalPosition().y, kWriteTolerance);
    DestroyGameObjectHierarchy(*figure.root);
    DestroySingleObject(cut);
    DestroySingleObject(damaged);
}

// The class and message of the script exception the call raised, "" for none.
std::string ScriptRaised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        System::String* message = e.Get()->get_Message();
        return std::string(do2rur_class_get_name(do2rur_object_get_class(e.Get()))) + ": " + (message != nullptr ? message->ToUtf8() : std::string());
    }
    return "";
}

bool IsZeroed(const ZizavEngine::AnimatorStateInfo& info)
{
    const ZizavEngine::AnimatorStateInfo zero {};
    return std::memcmp(&info, &zero, sizeof info) == 0;
}

// The Animator through the script API, as a behaviour calls it: a figure on the data set's
// controller reports its layers and states; an invalid layer gives a zeroed record; a trigger by
// a name that is no parameter changes nothing and is reported by name; an animator without a
// controller, or a disabled one, answers what it lacks; a wrapper with no animator behind it
// raises first.
TEST_F(AnimatorFiguresStartup, TheAnimatorsScriptCallsAnswerWhatTheAnimatorHas)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    ASSERT_TRUE(harness.Frames(1));
    RuntimeAnimatorController* controller = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, controller);
    Figure figure = MakeFigure("ScriptedFigure", controller, true, false, Hidden());
    Figure bare = MakeFigure("UncontrolledFigure", nullptr, true, false, Hidden());
    ASSERT_TRUE(harness.Frames(3));
    ASSERT_TRUE(harness.Step([&] {
        auto* api = static_cast<ZizavEngine::Animator*>(Scripting::ScriptingWrapperFor(figure.animator));
        auto* none = static_cast<ZizavEngine::Animator*>(Scripting::ScriptingWrapperFor(bare.animator));
        auto* orphan = static_cast<ZizavEngine::Animator*>(do2rur_object_new(ZizavEngine::Animator::StaticClass()));
        ASSERT_NE(nullptr, api);
        ASSERT_NE(nullptr, none);
        auto text = [](const char* value) { return System::String::New(value); };

        EXPECT_EQ(2, api->get_layerCount());
        EXPECT_TRUE(api->get_hasBoundPlayables());
        EXPECT_EQ(S::kArmsWeight, api->GetLayerWeight(1));
        const ZizavEngine::AnimatorStateInfo body = api->GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(PathHash(S::kBody, S::kBodyStates[0]), body.get_fullPathHash());
        EXPECT_EQ(Animator::StringToHash(S::kBodyStates[0]), body.get_shortNameHash());
        EXPECT_GT(body.get_normalizedTime(), 0.0f);
        EXPECT_TRUE(body.get_loop());
        EXPECT_TRUE(IsZeroed(api->GetNextAnimatorStateInfo(0)));
        EXPECT_EQ(0, api->GetNextAnimatorClipInfo(0)->Length());
        {
            ScopedLogCapture logs;
            EXPECT_TRUE(IsZeroed(api->GetCurrentAnimatorStateInfo(9)));
            EXPECT_EQ(0, api->GetCurrentAnimatorClipInfo(9)->Length());
            const std::vector<std::string> messages = logs.Messages();
            EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), std::string("Invalid Layer Index '9'")));
        }

        // A trigger of a name that is no parameter leaves every parameter as it was.
        const int32_t speed = Animator::StringToHash(S::kSpeed), raised = Animator::StringToHash(S::kRaised), wave = Animator::StringToHash(S::kWave);
        float speedBefore = -1;
        bool raisedBefore = true, waveBefore = true;
        ASSERT_EQ(Animator::kParameterDone, figure.animator->GetFloat(speed, speedBefore));
        ASSERT_EQ(Animator::kParameterDone, figure.animator->GetBool(raised, raisedBefore));
        ASSERT_EQ(Animator::kParameterDone, figure.animator->GetBool(wave, waveBefore));
        EXPECT_FALSE(waveBefore);
        {
            ScopedLogCapture logs;
            api->SetTrigger(text("NoSuchParameter"));
            api->ResetTrigger(text("NoSuchParameter"));
            EXPECT_EQ(2u, logs.Count());
            for (const CapturedLog& entry : logs.Logs())
            {
                EXPECT_EQ("Parameter 'NoSuchParameter' does not exist.", entry.message);
                EXPECT_EQ(kLogModeWarning, entry.mode);
                EXPECT_EQ(figure.animator->GetInstanceID(), entry.instanceID);
            }
        }
        float speedAfter = -1;
        bool raisedAfter = true, waveAfter = true;
        figure.animator->GetFloat(speed, speedAfter);
        figure.animator->GetBool(raised, raisedAfter);
        figure.animator->GetBool(wave, waveAfter);
        EXPECT_EQ(speedBefore, speedAfter);
        EXPECT_EQ(raisedBefore, raisedAfter);
        EXPECT_EQ(waveBefore, waveAfter);
        // The trigger by its own name is set and reset by the script's calls, unreported.
        {
            ScopedLogCapture logs;
            api->SetTrigger(text(S::kWave));
            EXPECT_TRUE(api->GetBool(text(S::kWave)));
            api->ResetTrigger(text(S::kWave));
            EXPECT_FALSE(api->GetBool(text(S::kWave)));
            EXPECT_EQ(0u, logs.Count());
        }

        // Without a controller the animator's own output has no source, so nothing is bound,
        // and there are no layers: the layer weight is -1, not 0. A script animator without its
        // engine object raises.
        EXPECT_EQ(0, none->get_layerCount());
        EXPECT_FALSE(none->get_hasBoundPlayables());
        EXPECT_EQ(-1.0f, none->GetLayerWeight(0));
        EXPECT_TRUE(IsZeroed(none->GetCurrentAnimatorStateInfo(0)));
        EXPECT_EQ(0, none->GetCurrentAnimatorClipInfo(0)->Length());

        const std::pair<const char*, std::function<void()>> orphanCalls[] = {
            {"layer count", [&] { orphan->get_layerCount(); }},
            {"layer weight", [&] { orphan->GetLayerWeight(0); }},
            {"state info", [&] { orphan->GetCurrentAnimatorStateInfo(0); }},
            {"clip info", [&] { orphan->GetNextAnimatorClipInfo(0); }},
            {"trigger", [&] { orphan->SetTrigger(text(S::kWave)); }},
            {"bound playables", [&] { orphan->get_hasBoundPlayables(); }},
        };
        for (const auto& [what, call] : orphanCalls)
            EXPECT_EQ("NullReferenceException: ", ScriptRaised(call)) << what;
    }));

    // A disabled animator only stops its graph: it stays bound, its parameters take calls, and
    // it stands still until enabled again, when it goes on with what it was given meanwhile.
    auto* api = static_cast<ZizavEngine::Animator*>(Scripting::ScriptingWrapperFor(figure.animator));
    const int32_t speedHash = Animator::StringToHash(S::kSpeed);
    float speedBefore = -1;
    ASSERT_EQ(Animator::kParameterDone, figure.animator->GetFloat(speedHash, speedBefore));
    const AnimationPlayableOutput* ownOutput = figure.animator->GetOutput();
    ASSERT_TRUE(harness.Step([&] { figure.animator->SetEnabled(false); }));
    ASSERT_TRUE(harness.Frames(1));
    const Vector3f still = figure.torso->GetLocalPosition();
    ASSERT_TRUE(harness.Step([&] {
        EXPECT_EQ(ownOutput, figure.animator->GetOutput());
        EXPECT_FALSE(ownOutput->GetGraph().IsPlaying());
        EXPECT_TRUE(api->get_hasBoundPlayables());
        EXPECT_EQ(2, api->get_layerCount());
        EXPECT_EQ(Animator::kParameterDone, figure.animator->SetFloat(speedHash, speedBefore + 0.5f));
        ScopedLogCapture logs;
        api->SetTrigger(System::String::New(S::kWave));
        api->ResetTrigger(System::String::New(S::kWave));
        EXPECT_EQ(0u, logs.Count());
    }));
    for (int frame = 0; frame < 4; ++frame)
    {
        ASSERT_TRUE(harness.Frames(1));
        ExpectAt(still, figure.torso->GetLocalPosition(), GetTimeManager().GetFrameCount(), "torso of a disabled animator");
    }
    float speedKept = -1;
    ASSERT_EQ(Animator::kParameterDone, figure.animator->GetFloat(speedHash, speedKept));
    EXPECT_EQ(speedBefore + 0.5f, speedKept);
    ASSERT_TRUE(harness.Step([&] { figure.animator->SetEnabled(true); }));
    ASSERT_TRUE(harness.Frames(2));
    ASSERT_TRUE(harness.Step([&] {
        EXPECT_TRUE(api->get_hasBoundPlayables());
        EXPECT_EQ(2, api->get_layerCount());
        EXPECT_EQ(ownOutput, figure.animator->GetOutput());
        EXPECT_TRUE(ownOutput->GetGraph().IsPlaying());
        float speedNow = -1;
        EXPECT_EQ(Animator::kParameterDone, figure.animator->GetFloat(speedHash, speedNow));
        EXPECT_EQ(speedBefore + 0.5f, speedNow);
    }));
    DestroyGameObjectHierarchy(*figure.root);
    DestroyGameObjectHierarchy(*bare.root);
    ASSERT_TRUE(harness.Frames(1));
}
}
}
