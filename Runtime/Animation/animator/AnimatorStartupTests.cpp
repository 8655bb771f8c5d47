// The player on the default data set runs the garage signalman's animator: its script sets the
// float, the bool and the trigger on updates of its own, and each layer's state changes in the
// frame the parameter was set; every frame the states' clips are written to the torso and the
// arm at the states' times, and Walk carries the figure forward by root motion except while the arms'
// Waving behaviour takes the root motion over. Renaming the
// arm and rebinding leaves it alone; naming it back and rebinding animates it again; once
// destroyed it is skipped. A figure made here on the data set's arm clips goes on from the pose
// frozen where a fade was cut, and its behaviour hears a sub-state machine left and entered.
// Runs in a process of its own (the engine starts once).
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

namespace animator_startup_tests
{
// Behaviours whose messages take the parameters the animator passes, or others.
namespace behaviourchecks
{
using ZizavEngine::AnimatorStateInfo;
using ZizavEngine::Animations::AnimatorControllerPlayable;
using Animator = ZizavEngine::Animator;
class Fitting : public ZizavEngine::StateMachineBehaviour
{
    DO2RUR_CLASS(Fitting, ZizavEngine::StateMachineBehaviour)
public:
    void OnStateEnter(Animator*, AnimatorStateInfo, std::int32_t) {}
    DO2RUR_METHOD(OnStateEnter)
    void OnStateUpdate(Animator*, AnimatorStateInfo, std::int32_t, AnimatorControllerPlayable) {}
    DO2RUR_METHOD(OnStateUpdate)
    void OnStateExit(float) {}
    DO2RUR_METHOD(OnStateExit)
    void OnStateMachineEnter(Animator*, std::int32_t) {}
    DO2RUR_METHOD(OnStateMachineEnter)
    void OnStateMachineExit(Animator*, std::int32_t, AnimatorControllerPlayable) {}
    DO2RUR_METHOD(OnStateMachineExit)
    DO2RUR_END
};
class Misfitting : public ZizavEngine::StateMachineBehaviour
{
    DO2RUR_CLASS(Misfitting, ZizavEngine::StateMachineBehaviour)
public:
    void OnStateEnter(Animator*, float, std::int32_t) {}
    DO2RUR_METHOD(OnStateEnter)
    void OnStateUpdate(Animator*, AnimatorStateInfo, std::int32_t, float) {}
    DO2RUR_METHOD(OnStateUpdate)
    void OnStateMove(std::int32_t, AnimatorStateInfo, std::int32_t) {}
    DO2RUR_METHOD(OnStateMove)
    void OnStateMachineEnter(Animator*, float) {}
    DO2RUR_METHOD(OnStateMachineEnter)
    void OnStateMachineExit(Animator*, std::int32_t, std::int32_t) {}
    DO2RUR_METHOD(OnStateMachineExit)
    DO2RUR_END
};
// Tears its animator's game object down when told a sub-state machine is left.
class Demolisher : public ZizavEngine::StateMachineBehaviour
{
    DO2RUR_CLASS(Demolisher, ZizavEngine::StateMachineBehaviour)
public:
    static inline int calls = 0;
    static inline uint32_t restrictions = 0;
    void OnStateMachineExit(Animator* animator, std::int32_t)
    {
        ++calls;
        restrictions = GetExecutionRestrictions();
        if (animator != nullptr)
            ZizavEngine::Object::DestroyImmediate(animator->get_gameObject());
    }
    DO2RUR_METHOD(OnStateMachineExit)
    DO2RUR_END
};
// Destroys an object from its Awake, as a script's DestroyImmediate does: the controller whose
// copy it is, which empties the controller's list, or the animator's game object.
class ControllerBreaker : public ZizavEngine::StateMachineBehaviour
{
    DO2RUR_CLASS(ControllerBreaker, ZizavEngine::StateMachineBehaviour)
public:
    static inline int32_t victim = 0;
    static inline int32_t woken = 0;
    static inline uint32_t restrictions = 0;
    void Awake()
    {
        if (::Object* target = ::Object::IDToPointer(victim))
        {
            woken = GetInstanceID();
            victim = 0;
            restrictions = GetExecutionRestrictions();
            // The path of a script's DestroyImmediate.
            Scripting::DestroyObjectImmediateFromScript(target);
        }
    }
    DO2RUR_METHOD(Awake)
    DO2RUR_END
};
// The handler of a legacy clip's event: the first call adds events to the clip that is firing,
// or adds the clip again under the name of the state that plays it, which replaces that state.
class EventRelay : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(EventRelay, ZizavEngine::NuboBehaviour)
public:
    static inline int calls = 0;
    static inline int32_t animation = 0;
    static inline int32_t clip = 0;
    static inline bool replaceState = false;
    void Relay()
    {
        ++calls;
        auto* owner = dynamic_cast<::Animation*>(::Object::IDToPointer(animation));
        auto* played = dynamic_cast<::AnimationClip*>(::Object::IDToPointer(clip));
        animation = clip = 0;
        if (owner == nullptr || played == nullptr)
            return;
        if (replaceState)
        {
            owner->AddClip(played, played->GetName(), INT32_MIN, INT32_MAX, false);
            return;
        }
        for (int i = 0; i < 64; ++i)
        {
            ::AnimationEvent late;
            late.time = 5.0f + float(i);
            late.functionName = "Relay";
            played->InsertEvent(late);
        }
    }
    DO2RUR_METHOD(Relay)
    DO2RUR_END
};
// Destroys its controller, as a script's DestroyImmediate does, or gives its animator another
// controller, when first told its state plays.
class UpdateBreaker : public ZizavEngine::StateMachineBehaviour
{
    DO2RUR_CLASS(UpdateBreaker, ZizavEngine::StateMachineBehaviour)
public:
    static inline int32_t victim = 0;
    static inline int32_t replacement = 0;
    static inline int32_t owner = 0;
    static inline int calls = 0;
    void OnStateUpdate(Animator*, AnimatorStateInfo, std::int32_t)
    {
        ++calls;
        if (::Object* controller = ::Object::IDToPointer(victim))
        {
            victim = 0;
            Scripting::DestroyObjectImmediateFromScript(controller);
        }
        auto* other = dynamic_cast<::RuntimeAnimatorController*>(::Object::IDToPointer(replacement));
        if (auto* animator = dynamic_cast<::Animator*>(::Object::IDToPointer(owner)); other != nullptr && animator != nullptr)
        {
            replacement = 0;
            animator->SetRuntimeAnimatorController(other);
        }
    }
    DO2RUR_METHOD(OnStateUpdate)
    DO2RUR_END
};
}
DO2RUR_DEFINE(behaviourchecks::ControllerBreaker, "BehaviourChecks.dll", "Checks", "ControllerBreaker")
DO2RUR_DEFINE(behaviourchecks::EventRelay, "BehaviourChecks.dll", "Checks", "EventRelay")
DO2RUR_DEFINE(behaviourchecks::UpdateBreaker, "BehaviourChecks.dll", "Checks", "UpdateBreaker")
DO2RUR_DEFINE(behaviourchecks::Fitting, "BehaviourChecks.dll", "Checks", "Fitting")
DO2RUR_DEFINE(behaviourchecks::Misfitting, "BehaviourChecks.dll", "Checks", "Misfitting")
DO2RUR_DEFINE(behaviourchecks::Demolisher, "BehaviourChecks.dll", "Checks", "Demolisher")

namespace
{
DO2RUR_ASSEMBLY(RegisterBehaviourChecks, "BehaviourChecks.dll")
{
    a.Reg<behaviourchecks::Fitting>().Reg<behaviourchecks::Misfitting>().Reg<behaviourchecks::Demolisher>().Reg<behaviourchecks::ControllerBreaker>().Reg<behaviourchecks::EventRelay>().Reg<behaviourchecks::UpdateBreaker>();
}

class AnimatorStartup : public AnimatorStartupBase
{
};

// A state's normalized time in each frame it played (current or next), by frame number.
using StateTimes = std::map<int, float>;

void NoteTime(StateTimes& times, const LayerState& layer, int32_t state, int frame)
{
    if (layer.current == state)
        times[frame] = layer.time;
    else if (layer.inTransition && layer.next == state)
        times[frame] = layer.nextTime;
}

// The times in (before, now] of an event at `time` in each loop of a one-second state.
int Crossings(float time, float before, float now)
{
    int count = 0;
    for (float t = time; t <= now; t += 1.0f)
        count += t > before ? 1 : 0;
    return count;
}

// The state's time before the frame: that of the previous frame, 0 when it did not play then.
float TimeBefore(const StateTimes& times, int frame)
{
    auto at = times.find(frame - 1);
    return at != times.end() ? at->second : 0.0f;
}

// The signalman as the frame-by-frame probes share him: the running player, his animator,
// the states' hashes, the torso and the arm with its two heights, the script's note, and what
// the watched frames saw.
struct SignalmanWatch
{
    plat::testing::LifecycleHarness& harness;
    Animator* animator;
    GameObject* signalman;
    int32_t idle, walk, down, up, waving;
    Transform* torso;
    Transform* arm;
    Vector3f armAt, raised;
    const Garage::SignalmanNote& note;
    bool walked = false;
    int idleChecks = 0, waveChecks = 0, strideChecks = 0;
    bool sawSpeedFrame = false, sawWaveFrame = false;
    int firstFrame = 0;
    StateTimes walkTimes {}, wavingTimes {};
    // Per steady Walk frame: the stride Walk's time asks for, and how far the root went.
    std::map<int, std::pair<float, float>> strides {};
    std::map<int, int32_t> armsStates {};
};

// Waving's behaviour: the controller lists it once; the animator plays its own copy. Walk's
// is of a class shared between animators: the animator plays the controller's object.
void ProbeControllerBehaviours(Animator* animator, int32_t& sharedWalkWatch)
{
    RuntimeAnimatorController& controller = *animator->GetRuntimeAnimatorController();
    ASSERT_EQ(2u, controller.GetBehaviours().size());
    ASSERT_NE(nullptr, static_cast<NuboBehaviour*>(controller.GetBehaviours()[0]));
    EXPECT_EQ((std::vector<uint32_t> {0, 1}), std::vector<uint32_t>(controller.GetBehaviourDescription().m_StateMachineBehaviourIndices.begin(), controller.GetBehaviourDescription().m_StateMachineBehaviourIndices.end()));
    ASSERT_NE(nullptr, animator->GetControllerPlayable());
    ASSERT_TRUE(animator->GetControllerPlayable()->HasBehaviours());
    // The update pass delivers behaviour messages for this animator.
    EXPECT_TRUE(animator->HasStateMachineBehaviours());
    ASSERT_EQ(2u, animator->GetControllerPlayable()->GetBehaviours().size());
    const int32_t copyID = animator->GetControllerPlayable()->GetBehaviours()[0];
    auto* copy = dynamic_cast<NuboBehaviour*>(Object::IDToPointer(copyID));
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(controller.GetBehaviours()[0].GetInstanceID(), copyID);
    EXPECT_NE(nullptr, copy->GetInstance());
    EXPECT_TRUE(copy->GetEnabled());
    sharedWalkWatch = controller.GetBehaviours()[1].GetInstanceID();
    auto* sharedObject = dynamic_cast<NuboBehaviour*>(Object::IDToPointer(sharedWalkWatch));
    ASSERT_NE(nullptr, sharedObject);
    EXPECT_NE(nullptr, sharedObject->GetInstance());
    EXPECT_EQ(sharedWalkWatch, animator->GetControllerPlayable()->GetBehaviours()[1]);
    // The module's classifier marked both classes when their caches were made.
    ASSERT_NE(nullptr, sharedObject->GetScriptCache());
    EXPECT_TRUE(sharedObject->GetScriptCache()->isStateMachineBehaviour);
    EXPECT_TRUE(sharedObject->GetScriptCache()->sharedBetweenAnimators);
    ASSERT_NE(nullptr, copy->GetScriptCache());
    EXPECT_TRUE(copy->GetScriptCache()->isStateMachineBehaviour);
    EXPECT_FALSE(copy->GetScriptCache()->sharedBetweenAnimators);
    // The animation module's table finds every class of its assembly.
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    for (ScriptingClassPtr klass : {classes.animationEvent, classes.animationClipPlayable, classes.animationLayerMixerPlayable,
             classes.animationMixerPlayable, classes.animationMotionXToDeltaPlayable, classes.animationOffsetPlayable,
             classes.animationPlayableOutput, classes.animatorControllerPlayable, classes.animationState, classes.animator,
             classes.animatorClipInfo, classes.animatorControllerParameter, classes.animatorStateInfo, classes.animatorTransitionInfo,
             classes.humanBone, classes.sharedBetweenAnimatorsAttribute, classes.skeletonBone, classes.stateMachineBehaviour})
        EXPECT_NE(nullptr, klass);
    EXPECT_EQ(FindClass("ZizavEngine.AnimationModule.dll", "ZizavEngine", "Animator"), classes.animator);
}

// The clips ship with their compiled constants: the sampled curves, the range and the loop,
// in the streamed, dense and constant forms between them.
void ProbeStoredClips(Animator* animator)
{
    uint32_t formCurves[3] = {};
    for (const PPtr<AnimationClip>& stored : animator->GetRuntimeAnimatorController()->GetAnimationClipsRef())
    {
        AnimationClip* clip = stored;
        ASSERT_NE(nullptr, clip);
        ASSERT_TRUE(clip->HasMuscleConstant()) << clip->GetName();
        const vuzuriz::animation::ClipMuscleConstant& constant = *clip->MuscleConstant();
        ASSERT_NE(nullptr, constant.m_Clip.Get()) << clip->GetName();
        const vuzuriz::animation::Clip& curves = *constant.m_Clip;
        EXPECT_GT(curves.m_StreamedClip.curveCount + curves.m_DenseClip.m_CurveCount + curves.m_ConstantClip.dataSize, 0u) << clip->GetName();
        formCurves[0] += curves.m_StreamedClip.curveCount;
        formCurves[1] += curves.m_DenseClip.m_CurveCount;
        formCurves[2] += curves.m_ConstantClip.dataSize;
        EXPECT_EQ(0.0f, constant.m_StartTime) << clip->GetName();
        EXPECT_FLOAT_EQ(clip->ClipLength(), clip->QueryDuration()) << clip->GetName();
        EXPECT_TRUE(clip->QueryLooping()) << clip->GetName();
        // With the binding of each sampled curve group: one position curve.
        ASSERT_EQ(1u, clip->GetBindingConstant().genericBindings.size()) << clip->GetName();
        const GenericBinding& binding = clip->GetBindingConstant().genericBindings[0];
        EXPECT_EQ(vuzuriz::animation::kBindingPosition, binding.attribute) << clip->GetName();
        EXPECT_EQ(AnimationBindingHash(clip->GetPositionCurves()[0].path.c_str()), binding.path) << clip->GetName();
    }
    for (uint32_t count : formCurves)
        EXPECT_GT(count, 0u);
    // The animator samples those, not the curve lists.
    AnimationSetBindings* set = animator->GetRuntimeAnimatorController()->GetAnimationSetBindings();
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(set->clips.size(), set->clipData.size());
    for (size_t i = 0; i < set->clipData.size(); ++i)
    {
        ASSERT_NE(nullptr, set->clipData[i]) << i;
        EXPECT_TRUE(set->clipData[i]->IsStored()) << set->clips[i]->GetName();
        // A copy of the clip's own constant.
        const vuzuriz::animation::ClipMuscleConstant& own = *set->clips[i]->MuscleConstant();
        EXPECT_NE(&own, &set->clipData[i]->GetConstant());
        EXPECT_EQ(vuzuriz::animation::ClipCurveCount(*own.m_Clip), set->clipData[i]->GetCurveCount()) << set->clips[i]->GetName();
        EXPECT_EQ(own.m_Clip->m_DenseClip.m_FrameCount, set->clipData[i]->GetClip().m_DenseClip.m_FrameCount) << set->clips[i]->GetName();
        EXPECT_EQ(own.m_StopTime, set->clipData[i]->GetConstant().m_StopTime) << set->clips[i]->GetName();
    }
}

// The watched frames: each layer's state, the torso's bob, the root's stride and the arm's
// height follow the script's settings frame by frame.
void ProbeWatchedFrames(SignalmanWatch& w)
{
    LayerState previousBody;
    Vector3f previousRoot = w.signalman->GetTransform().GetLocalPosition();
    w.firstFrame = GetTimeManager().GetFrameCount() + 1;
    Garage::GetWaveWatchJournal().clear();
    Garage::GetWalkWatchJournal().clear();
    Garage::GetWalkWatchHearers().clear();
    for (int frame = 0; frame < 90; ++frame)
    {
        ASSERT_TRUE(w.harness.Frames(1));
        const int now = GetTimeManager().GetFrameCount();
        const LayerState body = Layer(*w.animator, 0);
        const LayerState arms = Layer(*w.animator, 1);
        NoteTime(w.walkTimes, body, w.walk, now);
        NoteTime(w.wavingTimes, arms, w.waving, now);
        w.armsStates[now] = arms.current;
        // Before the script sets the speed the body idles; from that very frame it fades to Walk.
        if (w.note.speedFrame < 0 || now < w.note.speedFrame)
        {
            EXPECT_TRUE(body.current == w.idle && !body.inTransition) << "frame " << now;
        }
        else if (now == w.note.speedFrame)
        {
            w.sawSpeedFrame = true;
            EXPECT_TRUE(body.current == w.idle && body.inTransition && body.next == w.walk) << "frame " << now;
        }
        w.walked = w.walked || (body.current == w.walk && !body.inTransition);
        // The torso bobs at Idle's time; Walk carries the root by its stride over the frame's
        // share of the loop, and the root's other axes stay where the scene put it.
        const Vector3f root = w.signalman->GetTransform().GetLocalPosition();
        if (body.current == w.idle && !body.inTransition)
        {
            ExpectAt(At(S::kTorsoPosition) + Vector3f(0, Triangle(body.time, S::kIdleBob), 0), w.torso->GetLocalPosition(), now, "torso");
            ++w.idleChecks;
        }
        if (body.current == w.walk && !body.inTransition && previousBody.current == w.walk && !previousBody.inTransition)
            w.strides[now] = {S::kWalkStride * (body.time - previousBody.time), root.z - previousRoot.z};
        EXPECT_NEAR(S::kPosition[0], root.x, kWriteTolerance);
        EXPECT_NEAR(S::kPosition[1], root.y, kWriteTolerance);
        previousBody = body, previousRoot = root;
        if (arms.current == w.down)
            ExpectAt(w.armAt, w.arm->GetLocalPosition(), now, "lowered arm");
        else if (arms.current == w.up)
            ExpectAt(w.raised, w.arm->GetLocalPosition(), now, "raised arm");
        else if (arms.current == w.waving)
        {
            ExpectAt(w.raised + Vector3f(Triangle(arms.time, S::kWaveSwing), 0, 0), w.arm->GetLocalPosition(), now, "waving arm");
            ++w.waveChecks;
        }
        if (w.note.raiseFrame < 0 || now < w.note.raiseFrame)
        {
            EXPECT_EQ(w.down, arms.current) << "frame " << now;
        }
        else if (w.note.waveFrame < 0 || now < w.note.waveFrame)
        {
            EXPECT_EQ(w.up, arms.current) << "frame " << now;
        }
        else if (now == w.note.waveFrame)
        {
            w.sawWaveFrame = true;
            EXPECT_EQ(w.waving, arms.current) << "frame " << now;
        }
        else if (now >= w.note.waveFrame + 61)
        {
            // Waving lasts its one second, then the arms go back up.
            EXPECT_EQ(w.up, arms.current) << "frame " << now;
        }
    }
    EXPECT_GT(w.note.speedFrame, 0);
    EXPECT_GT(w.note.raiseFrame, w.note.speedFrame);
    EXPECT_GT(w.note.waveFrame, w.note.raiseFrame);
    EXPECT_TRUE(w.note.waveReadBack);
    // The script's own state query on the update after the wave.
    EXPECT_EQ(w.waving, w.note.armsStateAfterWave);
    EXPECT_EQ(2, w.note.layerCount);
    EXPECT_TRUE(w.walked);
    EXPECT_GT(w.idleChecks, 0);
    EXPECT_GT(w.waveChecks, 0);
}

// Waving's behaviour moves its state in every frame Waving plays, which takes the root
// motion over: the signalman walks on the spot while he waves, and strides otherwise.
void ProbeRootMotionWhileWaving(SignalmanWatch& w)
{
    std::vector<int> moveFrames, wavingFrames;
    for (const Garage::WaveWatchEntry& entry : Garage::GetWaveWatchJournal())
        if (entry.message == "OnStateMove")
            moveFrames.push_back(entry.frame);
    for (const auto& [frame, time] : w.wavingTimes)
        wavingFrames.push_back(frame);
    EXPECT_EQ(wavingFrames, moveFrames);
    int stillChecks = 0;
    for (const auto& [frame, stride] : w.strides)
    {
        const bool moved = std::find(moveFrames.begin(), moveFrames.end(), frame) != moveFrames.end();
        EXPECT_NEAR(moved ? 0.0f : stride.first, stride.second, kWriteTolerance) << "frame " << frame;
        ++(moved ? stillChecks : w.strideChecks);
    }
    EXPECT_GT(w.strideChecks, 0);
    EXPECT_GT(stillChecks, 0);
    EXPECT_GT(w.signalman->GetTransform().GetLocalPosition().z, S::kPosition[2]);
    EXPECT_TRUE(w.sawSpeedFrame) << "speed set in frame " << w.note.speedFrame << ", watched from frame " << w.firstFrame;
    EXPECT_TRUE(w.sawWaveFrame);
}

// Walk's footfalls reached the script once each, in the frame Walk's time passed them,
// from its first frame as the next state through every loop.
void ProbeFootfalls(SignalmanWatch& w)
{
    std::map<int, std::vector<float>> expected;
    size_t total = 0;
    for (const auto& [frame, time] : w.walkTimes)
        for (int i = 0; i < 2; ++i)
            for (int n = Crossings(S::kStepTimes[i], TimeBefore(w.walkTimes, frame), time); n > 0; --n)
                expected[frame].push_back(S::kStepValues[i]), ++total;
    std::map<int, std::vector<float>> received;
    std::string heard;
    for (const Garage::SignalmanNote::Received& step : w.note.steps)
        received[step.frame].push_back(step.value), heard += " " + std::to_string(step.frame) + ":" + std::to_string(step.value);
    std::string walked;
    for (const auto& [frame, time] : w.walkTimes)
        walked += " " + std::to_string(frame) + ":" + std::to_string(time);
    EXPECT_GE(total, 3u) << "Walk played past its second loop's first footfall";
    EXPECT_EQ(expected, received) << "heard" << heard << "\nWalk's times" << walked;
}

// The script read the arms' one clip and added an event to it, which fired once when
// Waving passed its time; Waving's own event carried the whole record to its method.
void ProbeWaveEvents(SignalmanWatch& w)
{
    EXPECT_EQ(1, w.note.waveClipCount);
    EXPECT_EQ(S::kClips[4], w.note.waveClipName);
    EXPECT_NEAR(1.0f, w.note.waveClipWeight, 1e-5f);
    EXPECT_TRUE(w.note.waveEventAdded);
    {
        int expectedTops = 0, expectedPoses = 0, topFrame = -1, poseFrame = -1;
        for (const auto& [frame, time] : w.wavingTimes)
        {
            const float before = TimeBefore(w.wavingTimes, frame);
            if (before < S::kWaveTopTime && S::kWaveTopTime <= time)
                ++expectedTops, topFrame = frame;
            if (before < S::kPoseTime && S::kPoseTime <= time)
                ++expectedPoses, poseFrame = frame;
        }
        ASSERT_EQ(1, expectedTops);
        ASSERT_EQ(1u, w.note.waveTops.size());
        EXPECT_EQ(topFrame, w.note.waveTops[0].frame);
        EXPECT_FLOAT_EQ(S::kWaveTopValue, w.note.waveTops[0].value);
        ASSERT_EQ(1, expectedPoses);
        ASSERT_EQ(1u, w.note.poses.size());
        const Garage::SignalmanNote::Pose& pose = w.note.poses[0];
        EXPECT_EQ(poseFrame, pose.frame);
        EXPECT_TRUE(pose.firedByAnimator);
        EXPECT_FALSE(pose.firedByLegacy);
        EXPECT_EQ(S::kPoseEvent, pose.functionName);
        EXPECT_EQ(S::kPoseString, pose.stringParameter);
        EXPECT_EQ(S::kPoseInt, pose.intParameter);
        EXPECT_FLOAT_EQ(S::kPoseTime, pose.time);
        EXPECT_EQ(w.waving, pose.stateHash);
        EXPECT_EQ(S::kClips[4], pose.clipName);
        EXPECT_NEAR(1.0f, pose.clipWeight, 1e-5f);
    }
}

// The shared object on Walk heard Walk's Enter once, in the frame the body started its fade
// to Walk.
void ProbeWalkWatch(SignalmanWatch& w, int32_t sharedWalkWatch)
{
    ASSERT_EQ(1u, Garage::GetWalkWatchJournal().size());
    EXPECT_EQ(w.note.speedFrame, Garage::GetWalkWatchJournal()[0].frame);
    EXPECT_EQ(w.walk, Garage::GetWalkWatchJournal()[0].state);
    EXPECT_EQ(0, Garage::GetWalkWatchJournal()[0].layer);
    EXPECT_EQ((std::vector<int32_t> {sharedWalkWatch}), Garage::GetWalkWatchHearers());
}

// Waving's behaviour heard Enter in the frame the arms went to it, Update in each frame it
// played on, and Exit in the frame they left it, each with Waving's record on the arms
// layer.
void ProbeWaveBehaviourMessages(SignalmanWatch& w)
{
    std::vector<std::pair<std::string, int>> expected;
    int lastWaving = -1;
    for (const auto& [frame, state] : w.armsStates)
    {
        if (state == w.waving)
            expected.emplace_back(lastWaving < 0 ? "OnStateEnter" : "OnStateUpdate", frame), lastWaving = frame;
        else if (lastWaving >= 0 && lastWaving == frame - 1)
            expected.emplace_back("OnStateExit", frame);
    }
    ASSERT_GT(expected.size(), 2u);
    EXPECT_EQ("OnStateExit", expected.back().first) << "Waving ended within the watched frames";
    std::vector<std::pair<std::string, int>> heard;
    for (const Garage::WaveWatchEntry& entry : Garage::GetWaveWatchJournal())
    {
        if (entry.message == "OnStateMove")
            continue;
        heard.emplace_back(entry.message, entry.frame);
        EXPECT_EQ(w.waving, entry.state) << entry.message << " in frame " << entry.frame;
        EXPECT_EQ(1, entry.layer);
    }
    EXPECT_EQ(expected, heard);
}

// The trigger was used up by the transition it fired.
void ProbeTriggerUsed(SignalmanWatch& w)
{
    bool wave = true;
    EXPECT_EQ(Animator::kParameterDone, w.animator->GetBool(Animator::StringToHash(S::kWave), wave));
    EXPECT_FALSE(wave);
}

// The arms are up now. A renamed arm stays bound until the animator rebinds; then its path
// is missing and it is skipped, until it has its name back and the animator rebinds again.
void ProbeRenamedArm(SignalmanWatch& w)
{
    ASSERT_EQ(w.up, Layer(*w.animator, 1).current);
    const Vector3f moved(-1, -2, -3);
    w.arm->GetGameObject().SetName("Limb");
    w.arm->SetLocalPosition(moved);
    ASSERT_TRUE(w.harness.Frames(1));
    ExpectAt(w.raised, w.arm->GetLocalPosition(), GetTimeManager().GetFrameCount(), "renamed arm before rebinding");
    w.animator->Rebind();
    w.arm->SetLocalPosition(moved);
    ASSERT_TRUE(w.harness.Frames(2));
    ExpectAt(moved, w.arm->GetLocalPosition(), GetTimeManager().GetFrameCount(), "renamed arm after rebinding");
    EXPECT_EQ(w.up, Layer(*w.animator, 1).current);
    w.arm->GetGameObject().SetName(S::kArm);
    w.animator->Rebind();
    ASSERT_TRUE(w.harness.Frames(1));
    ExpectAt(w.raised, w.arm->GetLocalPosition(), GetTimeManager().GetFrameCount(), "arm named back");
    // A destroyed arm is skipped; the torso goes on.
    DestroyGameObjectHierarchy(w.arm->GetGameObject());
    ASSERT_TRUE(w.harness.Frames(3));
    EXPECT_EQ(nullptr, w.signalman->GetTransform().FindRelativeForPath(S::kArmPath, std::strlen(S::kArmPath)));
}

// With a rigid body on the figure Walk's root motion goes to the body instead of the
// transform: a kinematic body is carried by the stride, a dynamic one gets the stride as
// its velocity.
void ProbeRigidBody(SignalmanWatch& w)
{
    ASSERT_EQ(w.walk, Layer(*w.animator, 0).current);
    auto* body = static_cast<Rigidbody*>(AddComponent(*w.signalman, TypeOf<Rigidbody>()));
    ASSERT_NE(nullptr, body);
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    ASSERT_TRUE(w.harness.Frames(1));
    const Vector3f bodyAt = body->GetPosition();
    const float walkedFrom = Layer(*w.animator, 0).time;
    ASSERT_TRUE(w.harness.Frames(10));
    const float walkedTo = Layer(*w.animator, 0).time;
    EXPECT_NEAR(S::kWalkStride * (walkedTo - walkedFrom), body->GetPosition().z - bodyAt.z, kWriteTolerance);
    EXPECT_NEAR(bodyAt.x, body->GetPosition().x, kWriteTolerance);
    body->SetIsKinematic(false);
    ASSERT_TRUE(w.harness.Frames(3));
    EXPECT_NEAR(S::kWalkStride, body->GetVelocity().z, 0.05f);
    EXPECT_NEAR(0.0f, body->GetVelocity().x, 1e-3f);
}

// Gives the machine its exit selector "Leave", which goes on through its entry selector
// "Recover" to state 1; the transition returned leaves by it on the trigger "Leave".
vuzuriz::animation::TransitionDesc LeaveThroughSelectors(vuzuriz::animation::StateMachineDesc& machine)
{
    using namespace vuzuriz::animation;
    TransitionDesc leave;
    leave.destination = kSelectorStateEncoding + 0;
    leave.conditions = {{kConditionIf, "Leave"}};
    SelectorDesc exit;
    exit.name = "Leave";
    exit.isEntry = false;
    exit.transitions = {{kSelectorStateEncoding + 1, {}}};
    SelectorDesc entry;
    entry.name = "Recover";
    entry.transitions = {{1, {}}};
    machine.selectors = {exit, entry};
    return leave;
}

// A figure of its own on the data set's arm clips: Down fades to Up over a fixed time, and
// a fade to a second Down state cuts in half way. The arm goes on from the height it had
// reached; from Down or from the rest pose (both at the arm's place) it would drop at once.
void ProbeCutFigure(SignalmanWatch& w)
{
    using namespace vuzuriz::animation;
    ControllerDesc desc;
    desc.parameters = {{"Go", kTriggerType}, {"Cut", kTriggerType}, {"Leave", kTriggerType}};
    StateMachineDesc machine;
    machine.name = "Cut";
    auto state = [](const char* name, uint32_t clip) {
        StateDesc made;
        made.name = name;
        BlendNodeDesc leaf;
        leaf.clip = clip;
        made.motions = {{leaf}};
        return made;
    };
    constexpr float kFade = 0.5f;
    auto fade = [](uint32_t destination, const char* trigger) {
        TransitionDesc transition;
        transition.destination = destination;
        transition.conditions = {{kConditionIf, trigger}};
        transition.duration = kFade;
        transition.hasFixedDuration = true;
        transition.interruptionSource = 1;
        return transition;
    };
    StateDesc down = state("Down", 0);
    down.transitions = {fade(1, "Go")};
    // DownAgain leaves through the machine's exit selector, which goes on through its entry
    // selector to Up.
    StateDesc downAgain = state("DownAgain", 0);
    downAgain.transitions = {LeaveThroughSelectors(machine)};
    machine.states = {down, state("Up", 1), downAgain};
    machine.anyStateTransitions = {fade(2, "Cut")};
    desc.stateMachines = {machine};
    desc.layers = {LayerDesc {}};
    AnimatorController* cut = CreateObjectOfType<AnimatorController>();
    cut->SetName("CutController");
    cut->SetController(BuildControllerConstant(desc, cut->GetAllocator()), 0);
    const auto& clips = w.animator->GetRuntimeAnimatorController()->GetAnimationClipsRef();
    cut->GetAnimationClipsRef().push_back(clips[2]);
    cut->GetAnimationClipsRef().push_back(clips[3]);
    // The data set's Waving behaviour, attached to both selectors of the machine.
    cut->GetBehaviours().push_back(w.animator->GetRuntimeAnimatorController()->GetBehaviours()[0]);
    StateMachineBehaviourVectorDescription& attached = cut->GetBehaviourDescription();
    for (const char* selector : {"Cut.Leave", "Cut.Recover"})
    {
        StateMachineBehaviourVectorDescription::Entry range;
        range.first.m_StateID = StateNameID(selector);
        range.first.m_LayerIndex = 0;
        range.second.m_StartIndex = 0;
        range.second.m_Count = 1;
        attached.m_StateMachineBehaviourRanges.entries.push_back(range);
    }
    attached.m_StateMachineBehaviourIndices.push_back(0);
    std::sort(attached.m_StateMachineBehaviourRanges.entries.begin(), attached.m_StateMachineBehaviourRanges.entries.end(),
        [](const StateMachineBehaviourVectorDescription::Entry& a, const StateMachineBehaviourVectorDescription::Entry& b) { return a.first.m_StateID < b.first.m_StateID; });
    GameObject& figure = CreateGameObjectWithComponents("CutFigure", "Transform", nullptr);
    GameObject& figureTorso = CreateGameObjectWithComponents(S::kTorso, "Transform", nullptr);
    figureTorso.GetTransform().SetParent(&figure.GetTransform(), Transform::kKeepLocalValues);
    GameObject& figureArm = CreateGameObjectWithComponents(S::kArm, "Transform", nullptr);
    figureArm.GetTransform().SetParent(&figureTorso.GetTransform(), Transform::kKeepLocalValues);
    figureArm.GetTransform().SetLocalPosition(w.armAt);
    auto* cutAnimator = static_cast<Animator*>(AddComponent(figure, TypeOf<Animator>()));
    ASSERT_NE(nullptr, cutAnimator);
    cutAnimator->SetRuntimeAnimatorController(cut);
    ASSERT_TRUE(w.harness.Frames(2));
    ExpectAt(w.armAt, figureArm.GetTransform().GetLocalPosition(), GetTimeManager().GetFrameCount(), "cut figure before Go");
    cutAnimator->SetTrigger(Animator::StringToHash("Go"));
    // A fade shows no progress in its first frame, then each frame's time over the fade.
    float progress = -1, shownY = w.armAt.y, fromY = w.armAt.y, toY = w.raised.y;
    bool cutIn = false;
    int cutFrames = 0;
    for (int frame = 0; frame < 240 && !(cutIn && progress >= 1); ++frame)
    {
        if (!cutIn && progress >= 0.4f)
        {
            cutAnimator->SetTrigger(Animator::StringToHash("Cut"));
            cutIn = true;
            fromY = shownY, toY = w.armAt.y, progress = -1;
        }
        ASSERT_TRUE(w.harness.Frames(1));
        progress = progress < 0 ? 0.0f : std::min(1.0f, progress + GetTimeManager().GetDeltaTime() / kFade);
        shownY = fromY + (toY - fromY) * progress;
        const Vector3f shown = figureArm.GetTransform().GetLocalPosition();
        EXPECT_NEAR(shownY, shown.y, kWriteTolerance) << (cutIn ? "after the cut" : "before the cut") << " in frame " << GetTimeManager().GetFrameCount();
        if (cutIn && progress > 0 && progress < 1)
        {
            ++cutFrames;
            EXPECT_GT(shown.y, w.armAt.y + kWriteTolerance) << "frame " << GetTimeManager().GetFrameCount();
        }
    }
    EXPECT_TRUE(cutIn);
    EXPECT_GE(cutFrames, 4);
    EXPECT_EQ(PathHash("Cut", "DownAgain"), Layer(*cutAnimator, 0).current);
    EXPECT_FALSE(cutAnimator->IsInTransition(0));

    // Passing the selectors tells the behaviour: the machine is left, then entered again,
    // in the frame the trigger is used, and the figure goes on in Up.
    const size_t heardBefore = Garage::GetWaveWatchJournal().size();
    cutAnimator->SetTrigger(Animator::StringToHash("Leave"));
    ASSERT_TRUE(w.harness.Frames(1));
    const int leftIn = GetTimeManager().GetFrameCount();
    ASSERT_TRUE(w.harness.Frames(1));
    std::vector<std::tuple<std::string, int, int32_t>> heard;
    for (size_t i = heardBefore; i < Garage::GetWaveWatchJournal().size(); ++i)
    {
        const Garage::WaveWatchEntry& entry = Garage::GetWaveWatchJournal()[i];
        heard.emplace_back(entry.message, entry.frame, entry.state);
    }
    const std::vector<std::tuple<std::string, int, int32_t>> expectedHeard = {
        {"OnStateMachineExit", leftIn, int32_t(StateNameID("Cut.Leave"))}, {"OnStateMachineEnter", leftIn, int32_t(StateNameID("Cut.Recover"))}};
    EXPECT_EQ(expectedHeard, heard);
    EXPECT_EQ(PathHash("Cut", "Up"), Layer(*cutAnimator, 0).current);
    ExpectAt(w.raised, figureArm.GetTransform().GetLocalPosition(), GetTimeManager().GetFrameCount(), "cut figure back in Up");

    // A second node of the same controller in another graph on the figure tells its own
    // machine's selectors in its graph's frame: the behaviour is handed the figure's animator
    // (it notes nothing when handed none).
    PlayableGraph* graph = nullptr;
    AnimatorControllerPlayable* second = nullptr;
    ASSERT_TRUE(w.harness.Step([&] {
        graph = GetDirectorManager().CreateGraph();
        second = graph->CreatePlayable<AnimatorControllerPlayable>();
        second->SetOutputCount(1);
        second->SetController(cut);
        AnimationPlayableOutput* output = graph->CreateOutput<AnimationPlayableOutput>("Second");
        output->SetTarget(&figure);
        output->SetSourcePlayable(second);
        output->SetWeight(0.0f);
        graph->Play();
    }));
    ASSERT_TRUE(w.harness.Frames(2));
    ASSERT_EQ(2u, cutAnimator->GetControllerPlayables().size());
    ASSERT_TRUE(w.harness.Step([&] { second->CrossFade(PathHash("Cut", "DownAgain"), 0.0f, 0, 0.0f); }));
    ASSERT_TRUE(w.harness.Frames(2));
    AnimatorStateInfo secondState;
    ASSERT_TRUE(second->GetStateInfo(0, AnimatorControllerPlayable::kCurrentState, secondState));
    ASSERT_EQ(PathHash("Cut", "DownAgain"), secondState.fullPathHash);
    const size_t secondBefore = Garage::GetWaveWatchJournal().size();
    second->SetTrigger(Animator::StringToHash("Leave"));
    ASSERT_TRUE(w.harness.Frames(1));
    const int secondLeftIn = GetTimeManager().GetFrameCount();
    ASSERT_TRUE(w.harness.Frames(1));
    heard.clear();
    for (size_t i = secondBefore; i < Garage::GetWaveWatchJournal().size(); ++i)
    {
        const Garage::WaveWatchEntry& entry = Garage::GetWaveWatchJournal()[i];
        heard.emplace_back(entry.message, entry.frame, entry.state);
    }
    const std::vector<std::tuple<std::string, int, int32_t>> secondHeard = {
        {"OnStateMachineExit", secondLeftIn, int32_t(StateNameID("Cut.Leave"))}, {"OnStateMachineEnter", secondLeftIn, int32_t(StateNameID("Cut.Recover"))}};
    EXPECT_EQ(secondHeard, heard);
    EXPECT_EQ(nullptr, second->GetBehaviourAnimator()) << "named only while it tells";
    ASSERT_TRUE(w.harness.Step([&] { graph->Destroy(); }));
    ASSERT_TRUE(w.harness.Frames(1));
}

TEST_F(AnimatorStartup, TheSignalmansScriptDrivesItsLayersFrameByFrame)
{
    ASSERT_TRUE(s_Booted);
    plat::testing::LifecycleHarness& harness = *s_Harness;
    // The scene is in after the first frame; the script sets nothing before its eighth update.
    // After other cases ran frames the script is past that, so the scene starts again.
    if (FindSignalman() != nullptr)
        ASSERT_TRUE(ReloadSignalmansScene());
    else
        ASSERT_TRUE(harness.Frames(1));
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    ASSERT_NE(nullptr, scene);
    GameObject* signalman = scene->FindRoot(S::kObject);
    ASSERT_NE(nullptr, signalman);
    Animator* animator = signalman->QueryComponent<Animator>();
    ASSERT_NE(nullptr, animator);
    ASSERT_NE(nullptr, animator->GetRuntimeAnimatorController());
    EXPECT_STREQ(S::kController, animator->GetRuntimeAnimatorController()->GetName());
    EXPECT_EQ(2, animator->GetLayerCount());
    // Waving's behaviour: the controller lists it once; the animator plays its own copy. Walk's
    // is of a class shared between animators: the animator plays the controller's object.
    int32_t sharedWalkWatch = 0;
    ASSERT_NO_FATAL_FAILURE(ProbeControllerBehaviours(animator, sharedWalkWatch));
    ASSERT_NO_FATAL_FAILURE(ProbeStoredClips(animator));

    const int32_t idle = PathHash(S::kBody, S::kBodyStates[0]);
    const int32_t walk = PathHash(S::kBody, S::kBodyStates[1]);
    const int32_t down = PathHash(S::kArms, S::kArmsStates[0]);
    const int32_t up = PathHash(S::kArms, S::kArmsStates[1]);
    const int32_t waving = PathHash(S::kArms, S::kArmsStates[2]);
    Transform* torso = signalman->GetTransform().FindRelativeForPath(S::kTorso, std::strlen(S::kTorso));
    Transform* arm = signalman->GetTransform().FindRelativeForPath(S::kArmPath, std::strlen(S::kArmPath));
    ASSERT_NE(nullptr, torso);
    ASSERT_NE(nullptr, arm);
    const Vector3f armAt = At(S::kArmPosition), raised = armAt + Vector3f(0, S::kArmRaise, 0);
    const Garage::SignalmanNote& note = Garage::GetSignalmanNote();
    SignalmanWatch w {harness, animator, signalman, idle, walk, down, up, waving, torso, arm, armAt, raised, note};
    ASSERT_NO_FATAL_FAILURE(ProbeWatchedFrames(w));
    ASSERT_NO_FATAL_FAILURE(ProbeRootMotionWhileWaving(w));
    ASSERT_NO_FATAL_FAILURE(ProbeFootfalls(w));
    ASSERT_NO_FATAL_FAILURE(ProbeWaveEvents(w));
    ASSERT_NO_FATAL_FAILURE(ProbeWalkWatch(w, sharedWalkWatch));
    ASSERT_NO_FATAL_FAILURE(ProbeWaveBehaviourMessages(w));
    ASSERT_NO_FATAL_FAILURE(ProbeTriggerUsed(w));
    ASSERT_NO_FATAL_FAILURE(ProbeRenamedArm(w));
    ASSERT_NO_FATAL_FAILURE(ProbeRigidBody(w));
    ASSERT_NO_FATAL_FAILURE(ProbeCutFigure(w));
}

// A behaviour that destroys its animator's game object immediately from a sub-state machine's
// message, which the state machines' advance sends on the main thread, is refused as from any
// other behaviour message: the advance goes on with its animator alive and reaches Up.
TEST_F(AnimatorStartup, ASubStateMachinesMessageCannotDestroyTheAnimatorImmediately)
{
    ASSERT_TRUE(s_Booted);
    RegisterBehaviourChecks();
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* signalmans = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, signalmans);
    using namespace vuzuriz::animation;
    ControllerDesc desc;
    desc.parameters = {{"Leave", kTriggerType}};
    StateMachineDesc machine;
    machine.name = "Cut";
    StateDesc down;
    down.name = "Down";
    BlendNodeDesc leaf;
    leaf.clip = 0;
    down.motions = {{leaf}};
    StateDesc up = down;
    up.name = "Up";
    // Down leaves through the machine's exit selector, which goes on through its entry selector
    // to Up.
    down.transitions = {LeaveThroughSelectors(machine)};
    machine.states = {down, up};
    desc.stateMachines = {machine};
    desc.layers = {LayerDesc {}};
    AnimatorController* controller = CreateObjectOfType<AnimatorController>();
    controller->SetName("DemolishedController");
    controller->SetController(BuildControllerConstant(desc, controller->GetAllocator()), 0);
    controller->GetAnimationClipsRef().push_back(signalmans->GetAnimationClipsRef()[0]);
    ScriptingClassPtr klass = FindClass("BehaviourChecks.dll", "Checks", "Demolisher");
    ASSERT_NE(nullptr, klass);
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    behaviour->SetScriptFromClass(klass, nullptr);
    ASSERT_NE(nullptr, behaviour->GetInstance());
    controller->GetBehaviours().push_back(PPtr<NuboBehaviour>(behaviour));
    StateMachineBehaviourVectorDescription::Entry range;
    range.first.m_StateID = StateNameID("Cut.Leave");
    range.first.m_LayerIndex = 0;
    range.second.m_StartIndex = 0;
    range.second.m_Count = 1;
    controller->GetBehaviourDescription().m_StateMachineBehaviourRanges.entries.push_back(range);
    controller->GetBehaviourDescription().m_StateMachineBehaviourIndices.push_back(0);
    Figure figure;
    ASSERT_TRUE(harness.Step([&] { figure = MakeFigure("DemolishedFigure", controller, true, false, Hidden()); }));
    ASSERT_TRUE(harness.Frames(2));
    ASSERT_EQ(PathHash("Cut", "Down"), Layer(*figure.animator, 0).current);
    const int32_t id = figure.root->GetInstanceID();
    behaviourchecks::Demolisher::calls = 0;
    {
        ScopedLogCapture logs;
        figure.animator->SetTrigger(Animator::StringToHash("Leave"));
        ASSERT_TRUE(harness.Frames(2));
        EXPECT_EQ(1, behaviourchecks::Demolisher::calls);
        EXPECT_NE(0u, behaviourchecks::Demolisher::restrictions & kDisableImmediateDestruction);
        ASSERT_EQ(figure.root, Object::IDToPointer(id));
        EXPECT_EQ(PathHash("Cut", "Up"), Layer(*figure.animator, 0).current);
        const std::vector<std::string> messages = logs.Messages();
        EXPECT_NE(messages.end(), std::find_if(messages.begin(), messages.end(), [](const std::string& message) {
            return message.find("Destroying GameObjects immediately is not permitted") != std::string::npos;
        }));
    }
    ASSERT_TRUE(harness.Step([&] { DestroyGameObjectHierarchy(*figure.root); }));
}

// The first of a state's two behaviours destroys the controller when told the state plays, or
// gives the animator another controller: the delivery stops there without reading the
// controller's description or machine records again; a destroyed controller leaves the
// animator unbound, a replaced one plays on the new controller.
TEST_F(AnimatorStartup, ABehaviourDestroyingOrReplacingItsControllerStopsTheDeliveryToTheOthers)
{
    ASSERT_TRUE(s_Booted);
    RegisterBehaviourChecks();
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* signalmans = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, signalmans);
    ScriptingClassPtr klass = FindClass("BehaviourChecks.dll", "Checks", "UpdateBreaker");
    ASSERT_NE(nullptr, klass);
    for (const bool replace : {false, true})
    {
        SCOPED_TRACE(replace ? "replaced" : "destroyed");
        AnimatorController* controller = OneStateController(replace ? "ReplacedFromUpdate" : "BrokenFromUpdate", "Still", "Still", signalmans->GetAnimationClipsRef()[0]);
        ASSERT_NE(nullptr, controller);
        for (uint32_t i = 0; i < 2; ++i)
        {
            NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
            behaviour->SetScriptFromClass(klass, nullptr);
            ASSERT_NE(nullptr, behaviour->GetInstance());
            controller->GetBehaviours().push_back(PPtr<NuboBehaviour>(behaviour));
            controller->GetBehaviourDescription().m_StateMachineBehaviourIndices.push_back(i);
        }
        StateMachineBehaviourVectorDescription::Entry range;
        range.first.m_StateID = uint32_t(PathHash("Still", "Still"));
        range.first.m_LayerIndex = 0;
        range.second.m_StartIndex = 0;
        range.second.m_Count = 2;
        controller->GetBehaviourDescription().m_StateMachineBehaviourRanges.entries.push_back(range);
        AnimatorController* other = OneStateController("ReplacingController", "Other", "Moving", signalmans->GetAnimationClipsRef()[0]);
        ASSERT_NE(nullptr, other);
        const int32_t controllerID = controller->GetInstanceID();
        behaviourchecks::UpdateBreaker::victim = replace ? 0 : controllerID;
        behaviourchecks::UpdateBreaker::replacement = replace ? other->GetInstanceID() : 0;
        behaviourchecks::UpdateBreaker::calls = 0;
        Figure figure;
        ASSERT_TRUE(harness.Step([&] {
            figure = MakeFigure(replace ? "ReplacedInUpdate" : "BrokenInUpdate", controller, true, false, Hidden());
            behaviourchecks::UpdateBreaker::owner = figure.animator->GetInstanceID();
        }));
        ASSERT_TRUE(harness.Frames(3));
        EXPECT_EQ(1, behaviourchecks::UpdateBreaker::calls);
        if (replace)
        {
            EXPECT_EQ(other, figure.animator->GetRuntimeAnimatorController());
            EXPECT_TRUE(figure.animator->IsBound());
            EXPECT_EQ(PathHash("Other", "Moving"), Layer(*figure.animator, 0).current);
        }
        else
        {
            EXPECT_EQ(nullptr, Object::IDToPointer(controllerID));
            EXPECT_FALSE(figure.animator->IsBound());
        }
        ASSERT_TRUE(harness.Step([&] { DestroyGameObjectHierarchy(*figure.root); }));
    }
}

// A legacy clip's event handler may add events to the clip that is firing, or replace the state
// that plays it by adding the clip again under its name: the dispatch goes on over what it
// holds, the replaced state stays alive until the component's update is done with it, and the
// clip keeps every event added.
TEST_F(AnimatorStartup, ALegacyEventHandlerMayChangeTheFiringClipAndReplaceItsState)
{
    ASSERT_TRUE(s_Booted);
    RegisterBehaviourChecks();
    plat::testing::LifecycleHarness& harness = *s_Harness;
    // The scene arrives with the first frames: what is made before goes with the boot scene.
    ASSERT_NE(nullptr, SignalmansScene());
    for (const bool replace : {false, true})
    {
        SCOPED_TRACE(replace ? "state replaced" : "events added");
        GameObject* holder = nullptr;
        ::Animation* animation = nullptr;
        AnimationClip* clip = nullptr;
        ASSERT_TRUE(harness.Step([&] {
            holder = &CreateGameObjectWithComponents("EventRelayHolder", "Transform", nullptr);
            auto* wrapper = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(holder));
            wrapper->AddComponent(ZizavEngine::SystemTypeOfClass(behaviourchecks::EventRelay::StaticClass()));
            clip = CreateObjectOfType<AnimationClip>();
            clip->SetName("Relayed");
            clip->SetLegacy(true);
            clip->OnLoaded(4);
            Vector3Curve rise;
            const KeyframeTpl<Vector3f> keys[] = {KeyframeTpl<Vector3f>(0.0f, Vector3f(0, 0, 0)), KeyframeTpl<Vector3f>(1.0f, Vector3f(0, 1, 0))};
            rise.curve.Assign(keys, keys + 2);
            clip->GetPositionCurves().push_back(rise);
            ::AnimationEvent relay;
            relay.time = 0.05f;
            relay.functionName = "Relay";
            clip->InsertEvent(relay);
            clip->MarkRangeStale();
            animation = static_cast<::Animation*>(AddComponent(*holder, TypeOf<::Animation>()));
            animation->SetPlayAutomatically(false);
            animation->AddClip(clip, clip->GetName(), INT32_MIN, INT32_MAX, false);
            behaviourchecks::EventRelay::calls = 0;
            behaviourchecks::EventRelay::animation = animation->GetInstanceID();
            behaviourchecks::EventRelay::clip = clip->GetInstanceID();
            behaviourchecks::EventRelay::replaceState = replace;
            animation->Play("Relayed", 0);
        }));
        ASSERT_NE(nullptr, holder);
        ASSERT_TRUE(harness.Frames(20));
        EXPECT_EQ(1, behaviourchecks::EventRelay::calls);
        EXPECT_EQ(replace ? 1u : 65u, clip->GetEvents().size());
        ASSERT_NE(nullptr, animation->GetState("Relayed"));
        EXPECT_EQ(1, animation->GetStateCount());
        ASSERT_TRUE(harness.Step([&] { DestroyGameObjectHierarchy(*holder); }));
    }
}

// A behaviour's Awake runs while the animator binds: its immediate destruction of the animator's
// game object is refused, and the animator binds and plays on.
TEST_F(AnimatorStartup, ABehavioursAwakeCannotDestroyTheAnimatorImmediately)
{
    ASSERT_TRUE(s_Booted);
    RegisterBehaviourChecks();
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* signalmans = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, signalmans);
    AnimatorController* controller = OneStateController("AwakeBreaksFigure", "Still", "Still", signalmans->GetAnimationClipsRef()[0]);
    ScriptingClassPtr klass = FindClass("BehaviourChecks.dll", "Checks", "ControllerBreaker");
    ASSERT_NE(nullptr, klass);
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    behaviour->SetScriptFromClass(klass, nullptr);
    ASSERT_NE(nullptr, behaviour->GetInstance());
    controller->GetBehaviours().push_back(PPtr<NuboBehaviour>(behaviour));
    behaviourchecks::ControllerBreaker::woken = 0;
    behaviourchecks::ControllerBreaker::restrictions = 0;
    Figure figure;
    ScopedLogCapture logs;
    ASSERT_TRUE(harness.Step([&] {
        figure = MakeFigure("AwakeBrokenFigure", controller, true, false, Hidden());
        behaviourchecks::ControllerBreaker::victim = figure.root->GetInstanceID();
    }));
    const int32_t id = figure.root->GetInstanceID();
    ASSERT_TRUE(harness.Frames(2));
    ASSERT_NE(0, behaviourchecks::ControllerBreaker::woken);
    EXPECT_NE(0u, behaviourchecks::ControllerBreaker::restrictions & kDisableImmediateDestruction);
    ASSERT_EQ(figure.root, Object::IDToPointer(id));
    EXPECT_TRUE(figure.animator->IsBound());
    EXPECT_EQ(PathHash("Still", "Still"), Layer(*figure.animator, 0).current);
    const std::vector<std::string> messages = logs.Messages();
    EXPECT_NE(messages.end(), std::find_if(messages.begin(), messages.end(), [](const std::string& message) {
        return message.find("Destroying GameObjects immediately is not permitted") != std::string::npos;
    }));
    ASSERT_TRUE(harness.Step([&] { DestroyGameObjectHierarchy(*figure.root); }));
}

// A behaviour whose Awake destroys the controller while the animator's node makes its copies
// empties the controller's list under the loop: the node reports the reset with the class
// name, lets go of the copies made so far and of its memory, and the animator stays unbound.
TEST_F(AnimatorStartup, AControllerDestroyedFromABehavioursAwakeIsReportedAsAReset)
{
    ASSERT_TRUE(s_Booted);
    RegisterBehaviourChecks();
    plat::testing::LifecycleHarness& harness = *s_Harness;
    RuntimeAnimatorController* signalmans = SignalmansController(SignalmansScene());
    ASSERT_NE(nullptr, signalmans);
    using namespace vuzuriz::animation;
    ControllerDesc desc;
    StateMachineDesc machine;
    machine.name = "Still";
    StateDesc still;
    still.name = "Still";
    BlendNodeDesc leaf;
    leaf.clip = 0;
    still.motions = {{leaf}};
    machine.states = {still};
    desc.stateMachines = {machine};
    desc.layers = {LayerDesc {}};
    AnimatorController* controller = CreateObjectOfType<AnimatorController>();
    controller->SetName("BrokenFromAwake");
    controller->SetController(BuildControllerConstant(desc, controller->GetAllocator()), 0);
    controller->GetAnimationClipsRef().push_back(signalmans->GetAnimationClipsRef()[0]);
    ScriptingClassPtr klass = FindClass("BehaviourChecks.dll", "Checks", "ControllerBreaker");
    ASSERT_NE(nullptr, klass);
    // Two entries: the second is reached after the first copy's Awake emptied the list.
    for (int i = 0; i < 2; ++i)
    {
        NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
        behaviour->SetScriptFromClass(klass, nullptr);
        ASSERT_NE(nullptr, behaviour->GetInstance());
        controller->GetBehaviours().push_back(PPtr<NuboBehaviour>(behaviour));
    }
    const int32_t controllerID = controller->GetInstanceID();
    behaviourchecks::ControllerBreaker::victim = controllerID;
    behaviourchecks::ControllerBreaker::woken = 0;
    Figure figure;
    {
        ScopedLogCapture logs;
        ASSERT_TRUE(harness.Step([&] { figure = MakeFigure("BrokenFigure", controller, true, false, Hidden()); }));
        ASSERT_TRUE(harness.Frames(2));
        EXPECT_EQ(nullptr, Object::IDToPointer(controllerID));
        ASSERT_NE(0, behaviourchecks::ControllerBreaker::woken);
        EXPECT_EQ(nullptr, Object::IDToPointer(behaviourchecks::ControllerBreaker::woken));
        const std::vector<std::string> messages = logs.Messages();
        EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), std::string("An animator Reset was caused during ControllerBreaker::Awake. This will lead to undefined behaviour")));
        AnimatorControllerPlayable* node = figure.animator->GetControllerPlayable();
        if (node != nullptr)
        {
            EXPECT_FALSE(node->IsValid());
            EXPECT_FALSE(node->HasBehaviours());
        }
        EXPECT_FALSE(figure.animator->IsBound());
    }
    ASSERT_TRUE(harness.Step([&] { DestroyGameObjectHierarchy(*figure.root); }));
}

// A behaviour's message methods are resolved and checked once for its class, against the
// animator's script classes: a method taking other parameters is refused with the expected
// types and never called; a count the animator does not pass is kept unchecked.
TEST_F(AnimatorStartup, BehaviourMessageMethodsAreCheckedOncePerScriptClass)
{
    ASSERT_TRUE(s_Booted);
    RegisterBehaviourChecks();
    struct Case
    {
        const char* className;
        int message;
        bool kept;
    };
    const Case cases[] = {
        {"Fitting", 0, true},
        {"Fitting", 1, true}, // one parameter: not a count the animator passes, kept unchecked
        {"Fitting", 2, true},
        {"Fitting", 3, false},
        {"Fitting", 5, true},
        {"Fitting", 6, true},
        {"Misfitting", 0, false},
        {"Misfitting", 2, false},
        {"Misfitting", 3, false},
        {"Misfitting", 5, false},
        {"Misfitting", 6, false},
    };
    std::map<std::string, std::vector<std::string>> refusals;
    std::map<std::string, NuboScriptCache*> caches;
    for (const char* name : {"Fitting", "Misfitting"})
    {
        ScriptingClassPtr klass = FindClass("BehaviourChecks.dll", "Checks", name);
        ASSERT_NE(nullptr, klass) << name;
        ScopedLogCapture logs;
        caches[name] = CreateScriptCache(klass, nullptr, 0);
        refusals[name] = logs.Messages();
    }
    for (const Case& c : cases)
    {
        const int slot = StateMachineBehaviourSlot(1u << c.message);
        ASSERT_EQ(kFirstStateMachineBehaviourSlot + c.message, slot);
        EXPECT_EQ(c.kept, caches[c.className]->methods[slot] != nullptr) << c.className << " message " << c.message;
    }
    EXPECT_EQ(std::vector<std::string> {}, refusals["Fitting"]);
    ASSERT_EQ(5u, refusals["Misfitting"].size());
    EXPECT_NE(std::string::npos, refusals["Misfitting"][0].find("The function parameters have to be of type: Animator and AnimatorStateInfo and Int32."))
        << refusals["Misfitting"][0];
    for (auto& [name, cache] : caches)
        cache->Release();
}
}
}
