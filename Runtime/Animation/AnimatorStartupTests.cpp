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
#include "Content/Manifest/Animation.h"
#include "Content/Manifest/Garage.h"
#include "Content/Manifest/Signalman.h"
#include "Content/Manifest/Worker.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/AnimationOutput.h"
#include "Runtime/Animation/AnimationPlayable.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Animation/ClipMuscleConstant.h"
#include "Runtime/Animation/ClipSampling.h"
#include "Runtime/Animation/ClipSamplingBuilder.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/ControllerConstantBuilder.h"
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
#include "Scripts/Engine/AnimationPlayables.h"
#include "Runtime/Animation/AnimatorStartupTesting.h"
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
TEST_F(AnimatorStartup, ThePhysicsFiguresPoseReachesTheAnimatedChangeListeners)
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
TEST_F(AnimatorStartup, APhysicsFiguresBodyFollowsItsRootCurveInTheSameStep)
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
TEST_F(AnimatorStartup, EachUpdateModeRunsOnItsOwnClock)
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
TEST_F(AnimatorStartup, CulledFiguresFollowTheirRenderersVisibility)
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
TEST_F(AnimatorStartup, AnAddedChildIsAnimatedAfterRebinding)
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
TEST_F(AnimatorStartup, AnAnimatorWritesTheScriptFieldsItsClipAnimates)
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
TEST_F(AnimatorStartup, AnAnimatorSizesARectTransformThroughItsBinding)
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
TEST_F(AnimatorStartup, CurvesOfTwoScriptObjectsOfOneClassShareTheSetsValue)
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
TEST_F(AnimatorStartup, AnimatedMaterialValuesLeaveWithTheAnimatorsDeactivation)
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
TEST_F(AnimatorStartup, DamagedControllersAndAvatarsAreRefused)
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
TEST_F(AnimatorStartup, TheAnimatorsScriptCallsAnswerWhatTheAnimatorHas)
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
