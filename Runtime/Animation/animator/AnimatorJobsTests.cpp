#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/playables/AnimationPlayable.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/animator/AnimatorJobsTesting.h"
#include "Runtime/Animation/avatar/AvatarTesting.h"
#include "Runtime/Animation/controller/ControllerConstant.h"
#include "Runtime/Animation/controller/ControllerConstantBuilder.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Director/Core/DirectorManager.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <mutex>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace A = vuzuriz::animation;

// "OnAnimatorIK" calls in the order they came: the animator's game object and the layer.
std::vector<std::pair<int32_t, int>>& IKCalls()
{
    static std::vector<std::pair<int32_t, int>> calls;
    return calls;
}

// A transform whose local height each "OnAnimatorIK" call notes, when set.
Transform*& WatchedInIK()
{
    static Transform* watched = nullptr;
    return watched;
}
std::vector<float>& HeightsSeenInIK()
{
    static std::vector<float> heights;
    return heights;
}

void RecordIK(Object* receiver, int, MessageData& data)
{
    IKCalls().emplace_back(static_cast<Zizav::Component*>(receiver)->GetGameObject().GetInstanceID(), static_cast<int>(data.data));
    if (WatchedInIK() != nullptr)
        HeightsSeenInIK().push_back(WatchedInIK()->GetLocalPosition().y);
}

class AnimatorJobsTest : public AvatarTest
{
protected:
    void RegisterTestClasses() override
    {
        AvatarTest::RegisterTestClasses();
        Behaviour::RegisterClass();
        RuntimeAnimatorController::RegisterClass();
        AnimatorController::RegisterClass();
        Animator::RegisterClass();
    }
    void RegisterMessageCallbacks() override
    {
        AvatarTest::RegisterMessageCallbacks();
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kAnimatorIK, &RecordIK, nullptr);
    }
    void SetUp() override
    {
        AvatarTest::SetUp();
        CurrentThread::SetAsMainThread();
        SetPlayingThisFrame(true);
    }
    void TearDown() override
    {
        WatchedInIK() = nullptr;
        SetPlayingThisFrame(false);
        StopWorkers();
        AvatarTest::TearDown();
    }

    void StartWorkers()
    {
        if (GetJobQueueWorkerCount() == 0)
            CreateJobQueue("Animator Test Jobs", "Animator Worker", 4);
    }
    static void StopWorkers()
    {
        if (GetJobQueueWorkerCount() == 0)
            return;
        StopJobWorkers();
        CleanupJobSystems();
    }

    // One state playing clip 0 on two layers, the second with an IK pass.
    AnimatorController& Controller(AnimationClip& clip)
    {
        A::ControllerDesc desc;
        for (const char* name : {"Base", "Upper"})
        {
            A::StateMachineDesc machine;
            machine.name = name;
            A::StateDesc state;
            state.name = "Play";
            A::BlendNodeDesc leaf;
            leaf.clip = 0;
            state.motions = {{leaf}};
            machine.states = {state};
            desc.stateMachines.push_back(machine);
        }
        desc.layers = {A::LayerDesc {0, 0, 1.0f}, A::LayerDesc {1, 0, 1.0f}};
        AnimatorController* controller = CreateObjectOfType<AnimatorController>();
        controller->SetController(A::BuildControllerConstant(desc, controller->GetAllocator()), 4096);
        controller->GetAsset()->m_LayerArray[0]->m_IKPass = true;
        controller->GetAsset()->m_LayerArray[1]->m_IKPass = true;
        controller->GetAnimationClipsRef().push_back(PPtr<AnimationClip>(&clip));
        return *controller;
    }

    // Every frame through the director's stages: each animator's root and every transform
    // of its rig, and the "OnAnimatorIK" calls; and what the change dispatch tells: the order
    // the rigs' hierarchies were queued in and the transforms changed (animator, entry).
    struct Frames
    {
        std::vector<std::vector<float>> values;
        std::vector<std::pair<int32_t, int>> ik;
        std::vector<std::vector<int>> queued;
        std::vector<std::vector<std::pair<int, int>>> changed;
    };
    static void Capture(Transform& transform, std::vector<float>& out)
    {
        const Vector3f p = transform.GetLocalPosition();
        const Quaternionf q = transform.GetLocalRotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        for (int i = 0; i < transform.GetChildCount(); ++i)
            Capture(transform.GetChild(i), out);
    }
    static TransformHierarchy* HierarchyOf(const Animator& animator) { return animator.GetGameObject().GetTransform().GetTransformRef().hierarchy; }
    static Frames Run(const std::vector<Animator*>& animators, int frames)
    {
        Frames result;
        IKCalls().clear();
        TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
        int system = dispatch.RegisterSystem("Animated", TransformChangeDispatch::kTRSBits);
        for (const Animator* animator : animators)
        {
            TransformHierarchy& h = *HierarchyOf(*animator);
            for (int entry = 0; entry != -1; entry = h.nextIndex[entry])
                dispatch.SetSystemInterested(h, entry, system, true);
        }
        dynamic_array<TransformRef> refs;
        dispatch.GetChangedTransforms(system, refs);
        auto animatorOf = [&](const TransformHierarchy* h) {
            for (size_t i = 0; i < animators.size(); ++i)
                if (HierarchyOf(*animators[i]) == h)
                    return int(i);
            return -1;
        };
        DirectorManager& director = GetDirectorManager();
        for (int frame = 0; frame < frames; ++frame)
        {
            director.SetFrameTimes(0.5f, 0.1f, 0.1f);
            director.RunStage(3);
            director.RunStage(4);
            std::vector<float> values;
            for (Animator* animator : animators)
            {
                Capture(animator->GetGameObject().GetTransform(), values);
                const Vector3f d = animator->GetDeltaPosition();
                values.insert(values.end(), {d.x, d.y, d.z});
            }
            result.values.push_back(values);
            std::vector<int> queued;
            for (const TransformHierarchy* h : dispatch.GetPendingHierarchies())
                queued.push_back(animatorOf(h));
            result.queued.push_back(queued);
            refs.clear();
            dispatch.GetChangedTransforms(system, refs);
            std::vector<std::pair<int, int>> changed;
            for (const TransformRef& ref : refs)
                changed.emplace_back(animatorOf(ref.hierarchy), ref.index);
            // The collection's own jobs hand their blocks over in any order.
            std::sort(changed.begin(), changed.end());
            result.changed.push_back(changed);
        }
        dispatch.UnregisterSystem(system);
        result.ik = IKCalls();
        return result;
    }
};
}

// The same batch with the job workers running and without: the same poses, roots, root
// motion and "OnAnimatorIK" calls, in the same order.
TEST_F(AnimatorJobsTest, TheBatchGivesTheSamePosesRootMotionAndMessagesWithJobWorkersAsWithout)
{
    Avatar& human = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    // Generic: the hips climb, the root travels z by 2 each one-second loop.
    AnimationClip* generic = CreateObjectOfType<AnimationClip>();
    generic->SetWrapMode(2);
    generic->GetPositionCurves().push_back(Line("Hips", Vector3f(0, 1, 0), Vector3f(0, 2, 0)));
    generic->GetPositionCurves().push_back(Line("", Vector3f(0, 0, 0), Vector3f(0, 0, 2)));
    generic->MarkRangeStale();
    // Humanoid: a bent knee while the body walks 1 along x each loop.
    AnimationClip* walk = CreateObjectOfType<AnimationClip>();
    walk->SetWrapMode(2);
    walk->GetFloatCurves().push_back(Muscle("Left Lower Leg Stretch", 0.0f, 0.5f));
    walk->GetFloatCurves().push_back(Muscle("RootT.y", 0.9f, 0.9f));
    walk->GetFloatCurves().push_back(Muscle("RootT.x", 0.0f, 1.0f));
    walk->MarkRangeStale();
    struct Case
    {
        const char* name;
        AnimationClip* clip;
        Avatar* avatar;
        bool rootMotion;
    };
    const Case cases[] = {{"normal", generic, nullptr, false}, {"root motion", generic, nullptr, true}, {"humanoid", walk, &human, true}};
    constexpr int kAnimators = 12;
    constexpr int kFrames = 8;
    for (const Case& c : cases)
    {
        Frames runs[2];
        for (const bool workers : {false, true})
        {
            if (workers)
                StartWorkers();
            AnimatorController& controller = Controller(*c.clip);
            std::vector<Animator*> animators;
            for (int i = 0; i < kAnimators; ++i)
            {
                GameObject& rig = MakeRig();
                // Apart and turned, so that each root moves its own way.
                rig.GetTransform().SetLocalPosition(Vector3f(float(i), 0, 0));
                rig.GetTransform().SetLocalRotation(Quaternionf(0, std::sin(0.1f * float(i)), 0, std::cos(0.1f * float(i))));
                AddComponentOf<RecordingComponent>(rig);
                Animator& animator = AddComponentOf<Animator>(rig);
                animator.SetRuntimeAnimatorController(&controller);
                animator.SetAvatar(c.avatar);
                animator.SetApplyRootMotion(c.rootMotion);
                animators.push_back(&animator);
            }
            runs[workers ? 1 : 0] = Run(animators, kFrames);
            // The object IDs differ between the runs; the calls' order by animator does not.
            for (auto& [object, layer] : runs[workers ? 1 : 0].ik)
                for (int i = 0; i < kAnimators; ++i)
                    if (animators[size_t(i)]->GetGameObject().GetInstanceID() == object)
                        object = i;
            for (Animator* animator : animators)
                DestroyGameObjectHierarchy(animator->GetGameObject());
            StopWorkers();
        }
        for (int frame = 0; frame < kFrames; ++frame)
        {
            EXPECT_EQ(runs[0].values[size_t(frame)], runs[1].values[size_t(frame)]) << c.name << ", frame " << frame;
            EXPECT_EQ(runs[0].queued[size_t(frame)], runs[1].queued[size_t(frame)]) << c.name << ", frame " << frame;
            EXPECT_EQ(runs[0].changed[size_t(frame)], runs[1].changed[size_t(frame)]) << c.name << ", frame " << frame;
        }
        // Every rig moved and was queued, in the batch's order.
        std::vector<int> inOrder(kAnimators);
        std::iota(inOrder.begin(), inOrder.end(), 0);
        EXPECT_EQ(inOrder, runs[1].queued.back()) << c.name;
        EXPECT_EQ(runs[0].ik, runs[1].ik) << c.name;
        const size_t expectedIK = c.avatar != nullptr ? size_t(kAnimators * kFrames * 2) : 0u;
        EXPECT_EQ(expectedIK, runs[1].ik.size()) << c.name;
        // Something moved: the runs are not equal by standing still.
        EXPECT_NE(runs[1].values.front(), runs[1].values.back()) << c.name;
    }
}

// Another graph's clip on each animator: with a graph of its own per animator, the
// evaluations are jobs the workers take; with one graph shared by all, they are one job, run on
// one thread, and give the same poses.
TEST_F(AnimatorJobsTest, EvaluationsRunOnTheJobWorkersAndOnlyOneJobEvaluatesASharedGraph)
{
    AnimationClip* rest = LoopedLineClip("Hips", Vector3f(0, 1, 0), Vector3f(0, 1, 0));
    AnimationClip* climb = LoopedLineClip("Hips/Spine", Vector3f(0, 0, 0), Vector3f(0, 1, 0));
    constexpr int kAnimators = 16;
    std::vector<float> poses[2];
    for (const bool shared : {false, true})
    {
        SCOPED_TRACE(shared ? "one shared graph" : "a graph each");
        StartWorkers();
        AnimatorController& controller = Controller(*rest);
        std::vector<Animator*> animators;
        std::vector<PlayableGraph*> graphs;
        for (int i = 0; i < kAnimators; ++i)
        {
            GameObject& rig = MakeRig();
            Animator& animator = AddComponentOf<Animator>(rig);
            animator.SetRuntimeAnimatorController(&controller);
            if (graphs.empty() || !shared)
            {
                graphs.push_back(GetDirectorManager().CreateGraph());
                graphs.back()->Play();
            }
            auto* probe = graphs.back()->CreatePlayable<ThreadProbePlayable>(climb);
            probe->SetOutputCount(1);
            auto* output = graphs.back()->CreateOutput<AnimationPlayableOutput>("Probe");
            output->SetTarget(&rig);
            output->SetSourcePlayable(probe);
            output->SetWeight(0.5f);
            animators.push_back(&animator);
        }
        GetDirectorManager().ProcessCommands();
        Run(animators, 1);
        for (int frame = 0; frame < 3; ++frame)
        {
            ThreadProbePlayable::Reset(shared ? ThreadProbePlayable::kLinger : ThreadProbePlayable::kWaitForWorker);
            const Frames after = Run(animators, 1);
            const std::set<std::thread::id> threads = ThreadProbePlayable::Threads();
            if (shared)
                EXPECT_EQ(1u, threads.size()) << "frame " << frame;
            else
                EXPECT_GT(ThreadProbePlayable::OffMain(), 0) << "frame " << frame;
            poses[shared ? 1 : 0] = after.values.back();
        }
        for (PlayableGraph* graph : graphs)
            graph->Destroy();
        for (Animator* animator : animators)
            DestroyGameObjectHierarchy(animator->GetGameObject());
        StopWorkers();
    }
    EXPECT_EQ(poses[0], poses[1]);
}

// Animators that write into one hierarchy (one rig inside another's, and a bone moved from one
// rig into another after binding) are written by one job, or the moved bone after the jobs on
// the calling thread: with the job workers the poses and the change dispatch's order are those
// without, and no hierarchy is written by two jobs.
TEST_F(AnimatorJobsTest, WritesIntoOneHierarchyStayInOneJobWithJobWorkersAsWithout)
{
    AnimationClip* climb = CreateObjectOfType<AnimationClip>();
    climb->SetWrapMode(2);
    climb->GetPositionCurves().push_back(Line("Hips", Vector3f(0, 1, 0), Vector3f(0, 2, 0)));
    climb->GetPositionCurves().push_back(Line("Hips/Spine", Vector3f(0, 0, 0), Vector3f(0, 0, 1)));
    climb->MarkRangeStale();
    constexpr int kGroups = 4;
    constexpr int kFrames = 6;
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    Frames runs[2];
    for (const bool workers : {false, true})
    {
        SCOPED_TRACE(workers ? "with workers" : "without");
        if (workers)
            StartWorkers();
        AnimatorController& controller = Controller(*climb);
        std::vector<Animator*> animators;
        std::vector<Transform*> moved;
        auto animate = [&](GameObject& rig) {
            Animator& animator = AddComponentOf<Animator>(rig);
            animator.SetRuntimeAnimatorController(&controller);
            animators.push_back(&animator);
        };
        for (int i = 0; i < kGroups; ++i)
        {
            // A rig inside another: two animators, one hierarchy.
            GameObject& outer = MakeRig();
            outer.GetTransform().SetLocalPosition(Vector3f(float(i), 0, 0));
            animate(outer);
            GameObject& inner = MakeRig();
            inner.GetTransform().SetParent(&outer.GetTransform());
            animate(inner);
            // A rig whose spine goes into another rig once bound.
            GameObject& giver = MakeRig();
            animate(giver);
            GameObject& taker = MakeRig();
            animate(taker);
            moved.push_back(giver.GetTransform().Find("Hips/Spine"));
        }
        Run(animators, 1);
        for (size_t i = 0; i < moved.size(); ++i)
            moved[i]->SetParent(&animators[4 * i + 3]->GetGameObject().GetTransform());
        ScopedLogCapture capture;
        const uint64_t shared = dispatch.GetSharedDeferredWriteCount();
        runs[workers ? 1 : 0] = Run(animators, kFrames);
        EXPECT_EQ(shared, dispatch.GetSharedDeferredWriteCount());
        EXPECT_TRUE(capture.Errors().empty());
        // The moved spine still climbs with its first rig's clip, now in the other hierarchy.
        const Vector3f spine = moved[0]->GetLocalPosition();
        // (The first frame evaluates at time 0.)
        EXPECT_NEAR(0.1f * kFrames, spine.z, 1e-4f);
        EXPECT_EQ(HierarchyOf(*animators[3]), moved[0]->GetTransformRef().hierarchy);
        std::vector<GameObject*> rigs;
        for (Animator* animator : animators)
            if (animator->GetGameObject().GetTransform().GetParent() == nullptr)
                rigs.push_back(&animator->GetGameObject());
        for (GameObject* rig : rigs)
            DestroyGameObjectHierarchy(*rig);
        StopWorkers();
    }
    for (int frame = 0; frame < kFrames; ++frame)
    {
        EXPECT_EQ(runs[0].values[size_t(frame)], runs[1].values[size_t(frame)]) << "frame " << frame;
        EXPECT_EQ(runs[0].queued[size_t(frame)], runs[1].queued[size_t(frame)]) << "frame " << frame;
        EXPECT_EQ(runs[0].changed[size_t(frame)], runs[1].changed[size_t(frame)]) << "frame " << frame;
    }
    EXPECT_NE(runs[1].values.front(), runs[1].values.back());
}

// A bound bone moved into a hierarchy that no animator writes: its write queues that hierarchy
// with the change dispatch, so the systems watching it hear of the bone's move, with the job
// workers and without.
TEST_F(AnimatorJobsTest, ABoneMovedIntoAHierarchyNoAnimatorWritesIsQueuedByItsWrite)
{
    AnimationClip* climb = CreateObjectOfType<AnimationClip>();
    climb->SetWrapMode(2);
    climb->GetPositionCurves().push_back(Line("Hips/Spine", Vector3f(0, 0, 0), Vector3f(0, 0, 1)));
    climb->MarkRangeStale();
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    for (const bool workers : {false, true})
    {
        SCOPED_TRACE(workers ? "with workers" : "without");
        if (workers)
            StartWorkers();
        AnimatorController& controller = Controller(*climb);
        GameObject& rig = MakeRig();
        Animator& animator = AddComponentOf<Animator>(rig);
        animator.SetRuntimeAnimatorController(&controller);
        Run({&animator}, 1);
        GameObject& holder = MakeObject("Holder");
        Transform* spine = rig.GetTransform().Find("Hips/Spine");
        ASSERT_NE(nullptr, spine);
        spine->SetParent(&holder.GetTransform());
        TransformHierarchy& h = *holder.GetTransform().GetTransformRef().hierarchy;
        int system = dispatch.RegisterSystem("Held", TransformChangeDispatch::kTRSBits);
        for (int entry = 0; entry != -1; entry = h.nextIndex[entry])
            dispatch.SetSystemInterested(h, entry, system, true);
        dynamic_array<TransformRef> refs;
        dispatch.GetChangedTransforms(system, refs);
        if (h.pendingListIndex != -1)
            dispatch.RemoveFromPending(h);
        GetDirectorManager().SetFrameTimes(0.5f, 0.1f, 0.1f);
        GetDirectorManager().RunStage(3);
        GetDirectorManager().RunStage(4);
        EXPECT_NE(-1, h.pendingListIndex);
        refs.clear();
        dispatch.GetChangedTransforms(system, refs);
        const TransformRef moved = spine->GetTransformRef();
        EXPECT_TRUE(std::any_of(refs.begin(), refs.end(), [&](const TransformRef& ref) { return ref.hierarchy == moved.hierarchy && ref.index == moved.index; }));
        dispatch.UnregisterSystem(system);
        DestroyGameObjectHierarchy(holder);
        DestroyGameObjectHierarchy(rig);
        StopWorkers();
    }
}

// A generic animator earlier in the batch is written after the humanoids' IK callbacks: in the
// callback its bone still stands where the last frame left it.
TEST_F(AnimatorJobsTest, GenericAnimatorsAreWrittenAfterTheHumanoidsIKCallbacks)
{
    Avatar& human = MakeAvatar(BuildAvatarFromBones(RigBones(), true, kLimit).data);
    AnimationClip* climb = LoopedLineClip("Hips", Vector3f(0, 1, 0), Vector3f(0, 2, 0));
    AnimationClip* walk = CreateObjectOfType<AnimationClip>();
    walk->SetWrapMode(2);
    walk->GetFloatCurves().push_back(Muscle("Left Lower Leg Stretch", 0.0f, 0.5f));
    walk->MarkRangeStale();
    GameObject& generic = MakeRig();
    Animator& climber = AddComponentOf<Animator>(generic);
    climber.SetRuntimeAnimatorController(&Controller(*climb));
    GameObject& humanoid = MakeRig();
    AddComponentOf<RecordingComponent>(humanoid);
    Animator& walker = AddComponentOf<Animator>(humanoid);
    walker.SetRuntimeAnimatorController(&Controller(*walk));
    walker.SetAvatar(&human);
    Transform& hips = *generic.GetTransform().Find("Hips");
    WatchedInIK() = &hips;
    HeightsSeenInIK().clear();
    std::vector<float> after;
    for (int frame = 0; frame < 4; ++frame)
    {
        Run({&climber, &walker}, 1);
        after.push_back(hips.GetLocalPosition().y);
    }
    // Two IK layers a frame; each sees the height before the frame's write.
    ASSERT_EQ(8u, HeightsSeenInIK().size());
    for (size_t frame = 1; frame < after.size(); ++frame)
    {
        EXPECT_EQ(after[frame - 1], HeightsSeenInIK()[2 * frame]) << frame;
        EXPECT_EQ(after[frame - 1], HeightsSeenInIK()[2 * frame + 1]) << frame;
        EXPECT_GT(after[frame], after[frame - 1]) << frame;
    }
}

// The state machines advance in jobs: a parameter set before a frame starts its transition in
// that frame, on every animator of the batch, with the job workers as without.
TEST_F(AnimatorJobsTest, ParametersSetBeforeAFrameStartTheirTransitionsThatFrameWithJobWorkersAsWithout)
{
    AnimationClip* rest = LoopedLineClip("Hips", Vector3f(0, 1, 0), Vector3f(0, 1, 0));
    AnimationClip* climb = LoopedLineClip("Hips", Vector3f(0, 1, 0), Vector3f(0, 2, 0));
    A::ControllerDesc desc;
    desc.parameters = {{"Speed", A::kFloatType}};
    A::StateMachineDesc machine;
    machine.name = "Base";
    A::StateDesc idle, walk;
    idle.name = "Idle";
    walk.name = "Walk";
    A::BlendNodeDesc still, moving;
    still.clip = 0;
    moving.clip = 1;
    idle.motions = {{still}};
    walk.motions = {{moving}};
    A::TransitionDesc toWalk;
    toWalk.destination = 1;
    toWalk.conditions = {{A::kConditionGreater, "Speed", 0.5f}};
    toWalk.duration = 0.25f;
    idle.transitions = {toWalk};
    machine.states = {idle, walk};
    desc.stateMachines = {machine};
    desc.layers = {A::LayerDesc {0, 0, 1.0f}};
    constexpr int kAnimators = 12;
    constexpr int kFrames = 8;
    const int32_t speed = Animator::StringToHash("Speed");
    const int32_t walkHash = int32_t(A::StateNameID("Walk"));
    // Per frame and animator: the current state, its time and whether a transition runs.
    using States = std::vector<std::vector<float>>;
    States runs[2];
    for (const bool workers : {false, true})
    {
        SCOPED_TRACE(workers ? "with workers" : "without");
        if (workers)
            StartWorkers();
        AnimatorController* controller = CreateObjectOfType<AnimatorController>();
        controller->SetController(A::BuildControllerConstant(desc, controller->GetAllocator()), 4096);
        controller->GetAnimationClipsRef().push_back(PPtr<AnimationClip>(rest));
        controller->GetAnimationClipsRef().push_back(PPtr<AnimationClip>(climb));
        std::vector<Animator*> animators;
        for (int i = 0; i < kAnimators; ++i)
        {
            GameObject& rig = MakeRig();
            Animator& animator = AddComponentOf<Animator>(rig);
            animator.SetRuntimeAnimatorController(controller);
            animators.push_back(&animator);
        }
        for (int frame = 0; frame < kFrames; ++frame)
        {
            // Animator i is set going before frame 1 + i % 5.
            for (int i = 0; i < kAnimators; ++i)
            {
                if (frame == 1 + i % 5)
                {
                    EXPECT_EQ(Animator::kParameterDone, animators[size_t(i)]->SetFloat(speed, 1.0f));
                }
            }
            Run(animators, 1);
            std::vector<float> states;
            for (int i = 0; i < kAnimators; ++i)
            {
                Animator& animator = *animators[size_t(i)];
                AnimatorStateInfo current, next;
                ASSERT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kCurrentStateInfo, current));
                const bool moving = animator.IsInTransition(0);
                if (moving)
                {
                    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, Animator::kNextStateInfo, next));
                    EXPECT_EQ(walkHash, next.shortNameHash) << "animator " << i << ", frame " << frame;
                }
                // The frame the parameter was set the transition starts, the next state at its start.
                EXPECT_EQ(frame == 1 + i % 5, moving && next.normalizedTime < 0.05f) << "animator " << i << ", frame " << frame;
                EXPECT_EQ(frame >= 1 + i % 5, moving || current.shortNameHash == walkHash) << "animator " << i << ", frame " << frame;
                states.push_back(float(current.shortNameHash));
                states.push_back(current.normalizedTime);
                states.push_back(moving ? next.normalizedTime : -1.0f);
                const Vector3f hips = animator.GetGameObject().GetTransform().Find("Hips")->GetLocalPosition();
                states.push_back(hips.y);
                // The walk's climb shows once it plays.
                if (frame == kFrames - 1)
                {
                    EXPECT_GT(hips.y, 1.05f) << "animator " << i;
                }
            }
            runs[workers ? 1 : 0].push_back(states);
        }
        for (Animator* animator : animators)
            DestroyGameObjectHierarchy(animator->GetGameObject());
        StopWorkers();
    }
    EXPECT_EQ(runs[0], runs[1]);
}
