// The animators' update and evaluate passes over a batch: the main-thread steps in the batch's
// order around the jobs. A job reads its record, its animator's graph and the clips; it calls
// no script, sends no message, logs nothing and writes nothing outside its record, the
// controller memory, nodes and pose records its animator owns and, for a write job, the one
// transform hierarchy it owns (whose queueing waits for the main thread).

#include "Runtime/Animation/animator/AnimatorJobs.h"
#include "Runtime/Animation/animator/Animator.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/Animation/legacy/AnimationEvents.h"
#include "Runtime/Animation/playables/AnimationOutput.h"
#include "Runtime/Animation/controller/AnimatorController.h"
#include "Runtime/Animation/playables/AnimatorControllerPlayable.h"
#include "Runtime/Animation/animator/AvatarBinding.h"
#include "Runtime/Animation/controller/ControllerConstant.h"
#include "Runtime/Animation/controller/StateMachineBehaviourSender.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Modules/ModuleMessages.h"
#include "Runtime/Director/Core/PlayableConnections.h"
#include "Runtime/Director/Core/PlayableGraph.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

struct AnimatorJobs::AnimatorJobRecord
{
    Animator* animator = nullptr;
    int32_t instanceID = 0;
    // The batch's frame lines do not all stay cached through its steps: its animators' lines
    // are fetched one animator ahead by the evaluate jobs rather than all as the update begins.
    bool largeBatch = false;
    // The table's erasure count when the animator was last found live.
    mutable uint64_t liveAt = ~uint64_t(0);
    float deltaTime = 0;
};

struct AnimatorJobs::UpdateJobRecord : AnimatorJobs::AnimatorJobRecord
{
    bool visible = false;
    bool playback = false;
    // The state machines advance in a job (no behaviour to call) and drive the graph after it.
    bool machinesInJob = false;
    // The next animator's update lines left to fetch once the state machines have advanced.
    const uintptr_t* laterRuns = nullptr;
    size_t laterRunCount = 0;
    // The sources whose root travel counts this frame, with their outputs' weights; how their
    // travels blend, and the humanoid's scale of its travel (1 for a generic avatar).
    std::vector<AnimationOutputSource> sources;
    RootDeltaBlend blend;
    float humanScale = 1.0f;
    // Found by the job: the root travel and turn in the root's space.
    bool moves = false;
    Vector3f local {0, 0, 0};
    Quaternionf turn {0, 0, 0, 1};
};

struct AnimatorJobs::EvaluateJobRecord : AnimatorJobs::AnimatorJobRecord
{
    // The bindings hold something to evaluate and write.
    bool evaluates = false;
    const Transform* keepPlace = nullptr;
    // The update pass wrote the root's own values.
    bool keepRoot = false;
    uint64_t marks = 0;
    // A humanoid pose is evaluated, so the IK passes prepare, solve and write it; the pose
    // binding the IK jobs solve, looked up before each batch of them.
    bool humanoid = false;
    AvatarSet* ikPose = nullptr;
    // The next IK job is the pass's first (its pose is prepared for IK first); the next IK job
    // solves; the next write job writes (and clears it). Kept with the batch's record rather
    // than the avatar's output: a script's callback may unbind the animator between passes.
    bool firstIKPass = false;
    bool runIK = false;
    bool writePending = false;
    // The hierarchy the record's write job owns, and whether the job left bound transforms
    // stored elsewhere (moved out since binding) for the main thread.
    const TransformHierarchy* hierarchy = nullptr;
    bool outside = false;
    // What the write job's setters queued.
    DeferredTransformQueue queue;
};

namespace
{
// How far a subtree moves the root this frame: a controller node and a clip answer for
// themselves, any other node by its inputs' weights.
bool SourceRootDelta(AnimationPlayable& node, const RootDeltaBlend& blend, Vector3f& delta, Quaternionf& turn, int depth)
{
    delta = Vector3f(0, 0, 0);
    turn = Quaternionf(0, 0, 0, 1);
    if (auto* controller = dynamic_cast<AnimatorControllerPlayable*>(&node))
        return controller->GetRootDelta(delta, turn, blend);
    if (auto* clip = dynamic_cast<AnimationClipPlayable*>(&node))
        return clip->GetRootDelta(delta, turn, blend);
    // A graph deeper than this is taken to loop back on itself.
    constexpr int kMaxDepth = 64;
    if (depth >= kMaxDepth)
        return false;
    bool any = false;
    RootTurnSum turns;
    for (int i = 0; i < node.GetInputCount(); ++i)
    {
        const PlayableInputPort& input = node.GetInput(i);
        AnimationPlayable* child = input.weight != 0 && input.source != nullptr && (input.source->GetFlags() & Playable::kBeingDestroyed) == 0
                                       ? AnimationPlayable::FromPlayable(input.source)
                                       : nullptr;
        Vector3f part;
        Quaternionf partTurn;
        if (child == nullptr || !SourceRootDelta(*child, blend, part, partTurn, depth + 1))
            continue;
        delta = delta + part * input.weight;
        turns.Add(partTurn, input.weight);
        any = true;
    }
    if (any)
        turn = turns.Result();
    return any;
}

constexpr uintptr_t kLineBytes = 64;
constexpr uintptr_t kMostRunLines = kLineBytes;

// The lines, in address order, as runs of lines in a row (see AnimatorBatchState).
void AppendLineRuns(std::vector<uintptr_t>& lines, std::vector<uintptr_t>& runs)
{
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    const size_t first = runs.size();
    for (const uintptr_t line : lines)
    {
        if (runs.size() > first)
        {
            uintptr_t& run = runs.back();
            const uintptr_t more = run & (kLineBytes - 1);
            if (more + 1 < kMostRunLines && (run & ~(kLineBytes - 1)) + (more + 1) * kLineBytes == line)
            {
                ++run;
                continue;
            }
        }
        runs.push_back(line);
    }
}

// A loop of nothing but prefetches may be dropped whole as having no effect: the fetch is an
// instruction the compiler keeps.
inline void FetchLine(const char* line)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 (%0)"
                 :
                 : "r"(line));
#else
    __builtin_prefetch(line);
    asm volatile(""
                 :
                 : "r"(line));
#endif
}

void FetchLineRuns(const uintptr_t* runs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const char* line = reinterpret_cast<const char*>(runs[i] & ~(kLineBytes - 1));
        const char* end = line + ((runs[i] & (kLineBytes - 1)) + 1) * kLineBytes;
        for (; line != end; line += kLineBytes)
            FetchLine(line);
    }
}

void FetchLineRuns(const std::vector<uintptr_t>& runs)
{
    FetchLineRuns(runs.data(), runs.size());
}

// Callbacks may destroy animators: an animator found live stays so while nothing has left the
// instance-ID table since (entries are never replaced in place), and only then is it looked up
// again. The record is read, never the animator, which may be gone.
template<class Record>
Animator* LiveAnimator(const Record& record)
{
    const uint64_t erasures = Object::GetInstanceIDTableErasures();
    if (record.liveAt == erasures)
        return record.animator;
    if (Object::IDToPointer(record.instanceID) != record.animator)
        return nullptr;
    record.liveAt = erasures;
    return record.animator;
}

}

// Records taken by one job each, in the batch's order within a job. Evaluations may meet in
// one node only through a graph their sources share (another graph's outputs on several
// animators), writes only in one transform hierarchy.
struct AnimatorJobGroups
{
    void* records = nullptr;
    // Record indices, group after group; group g is order[starts[g]] .. order[starts[g + 1]].
    std::vector<uint32_t> order;
    std::vector<uint32_t> starts;
};

namespace
{
using JobGroups = AnimatorJobGroups;

uint32_t FindGroup(std::vector<uint32_t>& parent, uint32_t i)
{
    while (parent[i] != i)
    {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// The working vectors of a pass, kept on the thread from one batch to the next so that a warm
// frame allocates nothing; a pass started inside another (from a callback) takes its own.
template<class T>
class PassScratch
{
public:
    PassScratch()
    {
        std::vector<std::unique_ptr<T>>& idle = Idle();
        if (idle.empty())
            m_Scratch = std::make_unique<T>();
        else
        {
            m_Scratch = std::move(idle.back());
            idle.pop_back();
        }
    }
    ~PassScratch() { Idle().push_back(std::move(m_Scratch)); }
    PassScratch(const PassScratch&) = delete;
    PassScratch& operator=(const PassScratch&) = delete;
    T& operator*() { return *m_Scratch; }
    T* operator->() { return m_Scratch.get(); }

private:
    static std::vector<std::unique_ptr<T>>& Idle()
    {
        static thread_local std::vector<std::unique_ptr<T>> idle;
        return idle;
    }
    std::unique_ptr<T> m_Scratch;
};

// The scratch of JobGroups, emptied for the next use.
struct GroupScratch
{
    JobGroups groups;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> parent;
    std::vector<std::pair<const PlayableGraph*, uint32_t>> graphs;
    std::vector<DeferredTransformQueue*> queues;

    JobGroups& Begin(void* records)
    {
        groups.records = records;
        groups.order.clear();
        groups.starts.clear();
        indices.clear();
        parent.clear();
        graphs.clear();
        queues.clear();
        return groups;
    }
};

// `count` records, each as a fresh one but keeping the capacity of the vectors it holds.
template<class Record, class Keep>
void ResetRecords(std::vector<Record>& records, size_t count, Keep keep)
{
    records.resize(count);
    for (Record& record : records)
    {
        auto kept = std::move(keep(record));
        kept.clear();
        record = Record {};
        keep(record) = std::move(kept);
    }
}
}

bool AnimatorJobs::BatchFetchesFrameLines(Animator* const* animators, size_t count)
{
    // 256 KiB: within the second-level cache of a core.
    constexpr size_t kMostBatchFrameLines = 4096;
    size_t lines = 0;
    for (size_t i = 0; i < count && lines <= kMostBatchFrameLines; ++i)
        lines += animators[i]->m_BatchState.frameLineCount;
    return lines <= kMostBatchFrameLines;
}

void AnimatorJobs::CollectRootMotionSources(Animator& animator, UpdateJobRecord& record)
{
    // The root's motion is found only where it is tracked, from the avatar's body or otherwise.
    if (animator.evaluationContext.humanoidRootMotion || animator.evaluationContext.genericRootMotion)
        CollectRootMotionSources(animator, record.sources);
}

void AnimatorJobs::CollectRootMotionSources(Animator& animator, std::vector<AnimationOutputSource>& sources)
{
    sources.clear();
    if (animator.GetOutput() != nullptr)
        animator.GetOutput()->CollectSources(sources);
    animator.m_RootMotion.KeepFreshSources(animator.graph, sources);
}

void AnimatorJobs::CreateAnimatorUpdateRecord(AnimatorJobRecord& record, Animator& animator, float deltaTime)
{
    record.animator = &animator;
    record.instanceID = animator.GetInstanceID();
    record.liveAt = animator.m_BatchState.seenLiveErasures;
    record.deltaTime = deltaTime;
}

template<class Record>
void AnimatorJobs::CollectAnimators(Animator* const* animators, const float* deltas, size_t count, std::vector<Record>& records, bool (*begin)(Animator&, Record&))
{
    for (size_t i = 0; i < count; ++i)
        CreateAnimatorUpdateRecord(records[i], *animators[i], deltas[i]);
    // What `begin` runs (bindings, behaviours) may destroy or unbind animators later in the batch.
    size_t kept = 0;
    for (size_t i = 0; i < records.size(); ++i)
    {
        // Where the batch's lines do not stay cached, the update pass fetches the next
        // animator's lines that come before the pose's evaluation while this one begins (the
        // evaluate pass fetches its lines as it evaluates).
        if (std::is_same_v<Record, UpdateJobRecord> && records[i].largeBatch && i + 1 < records.size())
        {
            if (i + 2 < records.size())
                __builtin_prefetch(&records[i + 2].animator->m_BatchState);
            // Read only while live: a script called so far may have destroyed it.
            if (const Animator* next = LiveAnimator(records[i + 1]))
            {
                const AnimatorBatchState& state = next->m_BatchState;
                const size_t runs = std::min<size_t>(state.updateRuns, state.frameRuns.size());
                // Where this animator's jobs run at once, half of them after its state machines.
                size_t now = runs;
                if constexpr (std::is_same_v<Record, UpdateJobRecord>)
                    if (begin == &BeginUpdatePassAndJobs)
                    {
                        now = runs / 2;
                        records[i].laterRuns = state.frameRuns.data() + now;
                        records[i].laterRunCount = runs - now;
                    }
                FetchLineRuns(state.frameRuns.data(), now);
            }
        }
        Animator* animator = LiveAnimator(records[i]);
        if (animator == nullptr)
            continue;
        animator->m_BatchState.seenLiveErasures = records[i].liveAt;
        if (!begin(*animator, records[i]))
            continue;
        if (kept != i)
            std::swap(records[kept], records[i]);
        ++kept;
    }
    records.resize(kept);
}

bool AnimatorJobs::BeginUpdatePass(Animator& animator, UpdateJobRecord& record)
{
    if (!record.largeBatch)
        FetchLineRuns(animator.m_BatchState.frameRuns);
    if (!animator.BindIfNeeded())
        return false;
    // Last frame's pose is no longer this frame's.
    animator.avatarSet->ClearPoseReady();
    // Weights set since the last pass count in this one.
    animator.evaluationContext.sourcesOverrideRoot = animator.SourcesOverrideRoot();
    record.visible = animator.isVisible;
    // Fully culled animators stand still until seen again, and then owe one full update.
    if (!record.visible && animator.m_CullingMode == Animator::kCullCompletely && !animator.avatarSet->IsPending())
        return false;
    record.playback = animator.m_Recording.IsPlayingBack(animator.speed);
    PrepareAnimatorInput(animator, record);
    if (record.playback)
        PlayRecordedFrame(animator, record.deltaTime);
    else
    {
        animator.m_Recording.ForgetPlaybackRoot();
        animator.controllerPlayable->EndPlayback();
        // Behaviours hear of sub-state machines in the middle of the state machines' advance,
        // so a controller with behaviours advances here, in the batch's order (the node then
        // says it cannot run multithreaded); so does one whose state machines are to stay on
        // the main thread.
        record.machinesInJob = animator.controllerPlayable->CanRunMultithreaded();
        if (!record.machinesInJob)
            animator.controllerPlayable->UpdateStateMachines(record.deltaTime);
    }
    if (!record.machinesInJob)
        animator.controllerPlayable->MarkStarted();
    return true;
}

void AnimatorJobs::PrepareAnimatorInput(Animator& animator, UpdateJobRecord& record)
{
    // The avatar input takes the frame's settings; the root travel blends as it says.
    vuzuriz::animation::AvatarEvaluationInput& input = animator.avatarSet->GetInput();
    // Played back, nothing advances by the frame's time: only by a delta left pending.
    input.m_DeltaTime = record.playback ? animator.m_Recording.TakePendingDelta() : record.deltaTime;
    input.m_LinearVelocityBlending = animator.m_LinearVelocityBlending;
    record.blend = RootDeltaBlend {input.m_LinearVelocityBlending, input.m_DeltaTime};
    const AnimatorEvaluationContext& context = animator.evaluationContext;
    record.humanScale = context.humanoidRootMotion ? context.avatarConstant->m_Human->m_Scale : 1.0f;
}

void AnimatorJobs::PlayRecordedFrame(Animator& animator, float deltaTime)
{
    // A recorded frame's workspace replaces a flat one.
    animator.FlattenAvatarWorkspace();
    // The controller steps by the delta the input was given for playback.
    animator.m_Recording.PlayFrame(deltaTime, animator.avatarSet->GetInput().m_DeltaTime, animator.speed, animator.m_Controller, *animator.controllerPlayable, *animator.avatarSet);
}

void AnimatorJobs::StateMachineJob(void* userData, unsigned index)
{
    const JobGroups& jobs = *static_cast<const JobGroups*>(userData);
    const UpdateJobRecord& record = static_cast<const UpdateJobRecord*>(jobs.records)[jobs.order[index]];
    record.animator->controllerPlayable->AdvanceStateMachines(record.deltaTime);
}

void AnimatorJobs::RunStateMachineJobs(std::vector<UpdateJobRecord>& records)
{
    // What the behaviours of animators later in the batch did meanwhile counts: an animator
    // gone or unbound sits this frame's advance out, one given behaviours advances here.
    PassScratch<GroupScratch> scratch;
    JobGroups& jobs = scratch->Begin(records.data());
    for (uint32_t i = 0; i < records.size(); ++i)
    {
        UpdateJobRecord& record = records[i];
        Animator* animator = record.machinesInJob ? LiveAnimator(record) : nullptr;
        if (animator == nullptr || !animator->IsBound())
        {
            record.machinesInJob = false;
            continue;
        }
        if (animator->controllerPlayable->HasBehaviours())
        {
            record.machinesInJob = false;
            animator->controllerPlayable->UpdateStateMachines(record.deltaTime);
            animator->controllerPlayable->MarkStarted();
            continue;
        }
        jobs.order.push_back(i);
    }
    if (!jobs.order.empty())
    {
        JobFence fence;
        ScheduleJobRange(fence, &StateMachineJob, &jobs, unsigned(jobs.order.size()), nullptr);
        CompleteFence(fence);
    }
    for (const uint32_t i : jobs.order)
    {
        AnimatorControllerPlayable& node = *records[i].animator->controllerPlayable;
        node.DriveFromStateMachines();
        node.MarkStarted();
    }
}

void AnimatorJobs::UpdateJob(void* userData, unsigned index)
{
    UpdateJobRecord& record = static_cast<UpdateJobRecord*>(userData)[index];
    record.moves = false;
    record.local = Vector3f(0, 0, 0);
    RootTurnSum turns;
    for (const AnimationOutputSource& source : record.sources)
    {
        Vector3f part;
        Quaternionf partTurn;
        if (!SourceRootDelta(*source.playable, record.blend, part, partTurn, 0))
            continue;
        record.local = record.local + part * source.weight;
        turns.Add(partTurn, source.weight);
        record.moves = true;
    }
    // The travel in the human skeleton's space, as the retargeted pose has it.
    record.local = record.local * record.humanScale;
    record.turn = record.moves ? turns.Result() : Quaternionf(0, 0, 0, 1);
}

bool AnimatorJobs::SendPendingStateMessages(Animator& animator, uint32_t mask)
{
    // Most controllers have no behaviours: then there is nothing to deliver, nor to copy.
    const std::vector<HPlayable>& handles = animator.m_Parameters.GetControllerPlayableHandles();
    const bool any = std::any_of(handles.begin(), handles.end(), [](const HPlayable& handle) {
        const Playable* playable = handle.Resolve();
        return playable != nullptr && (playable->GetFlags() & Playable::kBeingDestroyed) == 0 &&
               static_cast<const AnimatorControllerPlayable*>(playable)->HasBehaviours();
    });
    if (!any)
        return false;
    // Copied: a message may change the outputs or tear a node down.
    const std::vector<HPlayable> nodes = handles;
    bool ran = false;
    for (const HPlayable& handle : nodes)
    {
        if (!animator.IsBound())
            break;
        Playable* playable = handle.Resolve();
        if (playable == nullptr || (playable->GetFlags() & Playable::kBeingDestroyed) != 0)
            continue;
        auto* node = static_cast<AnimatorControllerPlayable*>(playable);
        if (!node->HasBehaviours())
            continue;
        if (node == animator.controllerPlayable)
        {
            ran = node->SendPendingStateMessages(mask) || ran;
            continue;
        }
        // Another graph's node names the animator to its behaviours while it delivers for it,
        // and only then: the animator may go before it.
        Animator* previous = node->GetBehaviourAnimator();
        node->SetBehaviourAnimator(&animator);
        ran = node->SendPendingStateMessages(mask) || ran;
        if (Playable* still = handle.Resolve(); still == node)
            node->SetBehaviourAnimator(previous);
    }
    return ran;
}

void AnimatorJobs::RootMotionStage(Animator& animator)
{
    GameObject* gameObject = animator.GetGameObjectPtr();
    animator.m_BatchState.rootWritten = false;
    if (gameObject == nullptr)
        return;
    // Played back, the root stands where the frame recorded it; no one else moves it.
    if (animator.m_Recording.IsPlayingBack(animator.speed))
    {
        Vector3f position;
        Quaternionf rotation;
        if (animator.m_ApplyRootMotion && animator.m_Recording.GetPlaybackRoot(position, rotation))
            gameObject->GetTransform().SetPositionAndRotation(position, Normalize(rotation));
        WriteRootBindings(animator, animator.m_ApplyRootMotion);
        return;
    }
    animator.stateFlags |= Animator::kInRootMotionStage;
    bool handled = false;
    // What the scripts destroy here goes once the stage is over: the animator and its game
    // object are read again below.
    const uint32_t previous = SetExecutionRestrictions(kDisableImmediateDestruction);
    if (gameObject->WillHandleMessage(kAnimatorMove))
    {
        gameObject->SendMessage(kAnimatorMove);
        handled = true;
    }
    // A behaviour that moves its state takes the root motion over as a script would.
    if (animator.IsBound() && SendPendingStateMessages(animator, kOnStateMove))
        handled = true;
    SetExecutionRestrictions(previous);
    // The root follows the motion alone where the avatar's motion is tracked from its body or
    // from clips that move it.
    const AnimatorEvaluationContext& context = animator.evaluationContext;
    const bool tracked = context.humanoidRootMotion || (context.genericRootMotion && context.rootMotionCurves);
    const bool overridden = animator.IsBound() && context.sourcesOverrideRoot && tracked;
    if (overridden)
    {
        // No output drives the root by any weight: it stands where the motion leaves it, and no
        // body is handed a motion to take over.
        Transform& transform = gameObject->GetTransform();
        const Quaternionf turned = animator.m_RootMotion.GetDeltaRotation() * transform.GetRotation();
        const float length = SqrMagnitude(turned);
        transform.SetPositionAndRotation(transform.GetPosition() + animator.m_RootMotion.GetDeltaPosition(),
            length > 1e-30f ? turned / std::sqrt(length) : Quaternionf(0, 0, 0, 1));
    }
    else if (!handled && animator.m_ApplyRootMotion && animator.IsBound())
    {
        // A motion that is tracked carries its gravity weight; none leaves a body no gravity.
        const AnimationOutputBinding* binding = animator.GetOutput() != nullptr ? animator.GetOutput()->GetBinding() : nullptr;
        const bool motion = binding != nullptr && (context.humanoidRootMotion || context.genericRootMotion);
        animator.m_RootMotion.ApplyBuiltinRootMotion(*gameObject, motion ? binding->GetGravityWeight() : 0.0f);
    }
    WriteRootBindings(animator, overridden || animator.m_ApplyRootMotion);
    animator.stateFlags &= ~Animator::kInRootMotionStage;
}

void AnimatorJobs::WriteRootBindings(Animator& animator, bool skipPositionAndRotation)
{
    AnimationPlayableOutput* output = animator.GetOutput();
    const GameObject* gameObject = animator.GetGameObjectPtr();
    if (animator.m_UpdateMode != Animator::kAnimatePhysics || output == nullptr || !animator.IsBound() || gameObject == nullptr ||
        !gameObject->IsActiveInHierarchy())
        return;
    // Nothing may clear or rebuild the bindings while they are evaluated and written.
    const bool writing = (animator.stateFlags & Animator::kInWriteStage) != 0;
    animator.stateFlags |= Animator::kInWriteStage;
    animator.m_BatchState.rootWritten = output->WriteRootBindings(skipPositionAndRotation, true);
    if (!writing)
        animator.stateFlags &= ~Animator::kInWriteStage;
}

void AnimatorJobs::FinishUpdatePass(Animator& animator, const UpdateJobRecord& record)
{
    if (!animator.IsBound())
        return;
    animator.m_RootMotion.Clear();
    // A recorded frame says where the root stands; nothing travels.
    if (GameObject* gameObject = record.moves && !record.playback ? animator.GetGameObjectPtr() : nullptr)
        animator.m_RootMotion.SetTravel(gameObject->GetTransform(), record.local, record.turn, record.deltaTime);
    if (!record.playback)
        animator.UpdateTargetMatching(record.deltaTime);
    RootMotionStage(animator);
    if (!record.visible && record.deltaTime != 0)
        animator.avatarSet->SetPending(false);
}

void AnimatorJobs::FireAnimationEvents(Animator& animator)
{
    if ((animator.stateFlags & Animator::kFiringEvents) != 0 || !animator.fireEvents || !animator.hasAnimationEvents)
        return;
    std::vector<AnimatorClipEventRecord> records;
    animator.controllerPlayable->CollectClipEvents(records);
    if (records.empty())
        return;
    animator.stateFlags |= Animator::kFiringEvents;
    for (const AnimatorClipEventRecord& record : records)
    {
        if (!animator.IsBound())
            break;
        if (Object::IDToPointer(record.clipInstanceID) == record.clip && !record.clip->GetEvents().empty())
            FireClipEvents(*record.clip, record, animator);
    }
    animator.stateFlags &= ~Animator::kFiringEvents;
}

void AnimatorJobs::UpdateAnimators(Animator* const* animators, const float* deltas, size_t count)
{
    PassScratch<std::vector<UpdateJobRecord>> scratch;
    std::vector<UpdateJobRecord>& records = *scratch;
    auto sourcesOf = [](UpdateJobRecord& record) -> std::vector<AnimationOutputSource>& { return record.sources; };
    ResetRecords(records, count, sourcesOf);
    // Fetched ahead only where they stay until read; fetched otherwise they crowd out what
    // each step reads.
    const bool large = !BatchFetchesFrameLines(animators, count);
    for (UpdateJobRecord& record : records)
        record.largeBatch = large;
    // Without job workers the jobs run on this thread all the same: where no script can run
    // before them (or there is one animator only), each animator's run at once, while what its
    // pass read is still cached.
    if (GetJobQueueWorkerCount() == 0 && (count == 1 || NoScriptBeforeUpdateJobs(animators, count)))
        CollectAnimators(animators, deltas, count, records, &BeginUpdatePassAndJobs);
    else
    {
        CollectAnimators(animators, deltas, count, records, &BeginUpdatePass);
        RunStateMachineJobs(records);
        // The root's motion is found only where it is tracked, from the avatar's body or otherwise.
        for (UpdateJobRecord& record : records)
            if (Animator* animator = LiveAnimator(record); animator != nullptr && animator->IsBound() && !record.playback)
                CollectRootMotionSources(*animator, record);
        if (!records.empty())
        {
            JobFence fence;
            ScheduleJobRange(fence, &UpdateJob, records.data(), unsigned(records.size()), nullptr);
            CompleteFence(fence);
        }
    }
    {
        // Handlers may destroy things, but only once the batch's events are over.
        const uint32_t previous = SetExecutionRestrictions(kDisableImmediateDestruction);
        for (const UpdateJobRecord& record : records)
        {
            Animator* animator = LiveAnimator(record);
            if (animator == nullptr || !animator->IsBound())
                continue;
            FireAnimationEvents(*animator);
            if (animator->IsBound() && animator->hasStateMachineBehaviours)
                SendPendingStateMessages(*animator, kOnStateEnter | kOnStateExit | kOnStateUpdate);
        }
        SetExecutionRestrictions(previous);
    }
    for (size_t i = 0; i < records.size(); ++i)
    {
        // The next animator's own lines come in meanwhile: the pass reads little else of it.
        if (i + 1 < records.size() && records[i + 1].largeBatch)
            for (size_t offset = 0; offset < sizeof(Animator); offset += 64)
                __builtin_prefetch(reinterpret_cast<const char*>(records[i + 1].animator) + offset);
        if (Animator* animator = LiveAnimator(records[i]))
            FinishUpdatePass(*animator, records[i]);
    }
}

bool AnimatorJobs::NoScriptBeforeUpdateJobs(Animator* const* animators, size_t count)
{
    // Bound already (binding writes default values, which reach scripts' fields), advancing in a
    // job (no behaviours) and not playing back.
    for (size_t i = 0; i < count; ++i)
    {
        const Animator& animator = *animators[i];
        if (!animator.IsBound() || !animator.controllerPlayable->CanRunMultithreaded() || animator.m_Recording.IsPlayingBack(animator.speed))
            return false;
    }
    return true;
}

bool AnimatorJobs::BeginUpdatePassAndJobs(Animator& animator, UpdateJobRecord& record)
{
    if (!BeginUpdatePass(animator, record))
        return false;
    // As the state-machine job and the steps around it take the record: the pass's own scripts
    // may have destroyed or unbound the animator, or given its controller behaviours.
    const bool live = LiveAnimator(record) != nullptr && animator.IsBound();
    if (record.machinesInJob && live)
    {
        AnimatorControllerPlayable& node = *animator.controllerPlayable;
        if (node.HasBehaviours())
            node.UpdateStateMachines(record.deltaTime);
        else
        {
            node.AdvanceStateMachines(record.deltaTime);
            node.DriveFromStateMachines();
        }
        node.MarkStarted();
    }
    record.machinesInJob = false;
    FetchLineRuns(record.laterRuns, record.laterRunCount);
    if (live && !record.playback)
        CollectRootMotionSources(animator, record);
    UpdateJob(&record, 0);
    return true;
}

bool AnimatorJobs::HasOtherSources(const Animator& animator)
{
    for (const AnimationPlayableOutput* output : animator.GetBoundOutputs())
        if (output != animator.GetOutput() && output->GetSourcePlayable() != nullptr)
            return true;
    return false;
}

bool AnimatorJobs::BeginEvaluatePass(Animator& animator, EvaluateJobRecord& record)
{
    // Bound here when its update pass came before it could be; other graphs' outputs are
    // evaluated even without a controller of its own.
    if (!animator.BindIfNeeded() && !HasOtherSources(animator))
        return false;
    // Culled animators keep their last pose.
    if (!animator.isVisible)
        return false;
    GameObject* gameObject = animator.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || animator.GetOutput() == nullptr)
        return false;
    // Until its write, nothing may clear or rebuild the bindings the job evaluates.
    animator.stateFlags |= Animator::kInWriteStage;
    // In the fixed step the physics system hears which transforms the animation moved.
    record.marks = animator.m_UpdateMode == Animator::kAnimatePhysics
                       ? GetTransformChangeDispatch().GetKindInterest(TransformChangeDispatch::kAnimatedBit)
                       : uint64_t(0);
    record.keepPlace = animator.m_ApplyRootMotion ? &gameObject->GetTransform() : nullptr;
    record.keepRoot = std::exchange(animator.m_BatchState.rootWritten, false);
    record.evaluates = animator.GetOutput()->PrepareEvaluation();
    if (animator.IsBound())
        animator.evaluationContext.sourcesOverrideRoot = animator.SourcesOverrideRoot();
    // Under half a 48 KiB first-level cache: many more lines fetched at once push each other out
    // before use. A 20-bone rig on a two-state controller finds about 300.
    constexpr size_t kMostFrameLines = 320;
    AnimatorBatchState& state = animator.m_BatchState;
    if (const uint32_t build = animator.GetOutput()->GetBindingBuild(); build != state.frameLinesBuild)
    {
        // The animator's own lines past the first, which the pass has read by then.
        std::vector<const void*> lines;
        for (size_t offset = 64; offset < sizeof(Animator); offset += 64)
            lines.push_back(reinterpret_cast<const char*>(&animator) + offset);
        // The avatar set's records the update pass begins with: its input and the workspace's flags.
        if (AvatarSet* avatarSet = animator.avatarSet.get())
        {
            lines.push_back(&avatarSet->GetInput());
            lines.push_back(&avatarSet->GetWorkspace().m_PendingUpdate);
        }
        const size_t update = animator.GetOutput()->CollectFrameLines(lines, kMostFrameLines);
        // The update pass's lines, then the others, each part in address order.
        state.frameRuns.clear();
        std::vector<uintptr_t> part;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            part.push_back(reinterpret_cast<uintptr_t>(lines[i]) & ~(kLineBytes - 1));
            if (i + 1 == update || i + 1 == lines.size())
            {
                AppendLineRuns(part, state.frameRuns);
                part.clear();
                if (i + 1 == update)
                    state.updateRuns = uint32_t(state.frameRuns.size());
            }
        }
        if (update == 0)
            state.updateRuns = 0;
        state.frameLineCount = uint32_t(lines.size());
        state.frameLinesBuild = build;
    }
    return true;
}

void AnimatorJobs::EvaluateJob(void* userData, unsigned index)
{
    const JobGroups& groups = *static_cast<const JobGroups*>(userData);
    auto* records = static_cast<const EvaluateJobRecord*>(groups.records);
    // Jobs mostly run in index order: the next group's first animator is fetched meanwhile.
    if (index + 2 < groups.starts.size())
        if (const EvaluateJobRecord& next = records[groups.order[groups.starts[index + 1]]]; next.largeBatch)
            FetchLineRuns(next.animator->m_BatchState.frameRuns);
    for (uint32_t at = groups.starts[index]; at < groups.starts[index + 1]; ++at)
    {
        const EvaluateJobRecord& record = records[groups.order[at]];
        if (record.evaluates)
            record.animator->GetOutput()->EvaluatePrepared();
    }
}

void AnimatorJobs::RunEvaluateJobs(std::vector<EvaluateJobRecord>& records)
{
    PassScratch<GroupScratch> scratch;
    JobGroups& groups = scratch->Begin(records.data());
    // Records that share a graph are one group: the sources' graphs sorted side by side.
    std::vector<std::pair<const PlayableGraph*, uint32_t>>& graphs = scratch->graphs;
    for (uint32_t i = 0; i < records.size(); ++i)
        if (records[i].evaluates)
            for (const AnimationOutputSource& source : records[i].animator->GetOutput()->GetPreparedSources())
                graphs.emplace_back(source.playable->GetGraph(), i);
    std::vector<uint32_t>& parent = scratch->parent;
    parent.resize(records.size());
    std::iota(parent.begin(), parent.end(), 0u);
    if (graphs.size() > 1)
    {
        std::sort(graphs.begin(), graphs.end());
        for (size_t at = 1; at < graphs.size(); ++at)
            if (graphs[at].first == graphs[at - 1].first)
                parent[FindGroup(parent, graphs[at].second)] = FindGroup(parent, graphs[at - 1].second);
    }
    // Groups in the order of their first record, each in the batch's order.
    std::vector<uint32_t>& groupOf = scratch->indices;
    groupOf.assign(records.size(), UINT32_MAX);
    std::vector<uint32_t>& starts = groups.starts;
    for (uint32_t i = 0; i < records.size(); ++i)
    {
        if (!records[i].evaluates)
            continue;
        uint32_t& group = groupOf[FindGroup(parent, i)];
        if (group == UINT32_MAX)
        {
            group = uint32_t(starts.size());
            starts.push_back(0);
        }
        ++starts[group];
    }
    const unsigned groupCount = unsigned(starts.size());
    uint32_t total = 0;
    for (uint32_t& start : starts)
        total += std::exchange(start, total);
    starts.push_back(total);
    groups.order.resize(total);
    // Each record goes to its group's start, which moves on as it fills and so ends at the next
    // group's start; the starts are then shifted back by one group.
    for (uint32_t i = 0; i < records.size(); ++i)
        if (records[i].evaluates)
            groups.order[starts[groupOf[FindGroup(parent, i)]]++] = i;
    for (unsigned g = groupCount; g > 0; --g)
        starts[g] = starts[g - 1];
    starts[0] = 0;
    if (groupCount > 0)
    {
        JobFence fence;
        ScheduleJobRange(fence, &EvaluateJob, &groups, groupCount, nullptr);
        CompleteFence(fence);
    }
}

AvatarSet* AnimatorJobs::GetIKPoseBinding(const Animator& animator)
{
    AnimationPlayableOutput* output = animator.IsBound() && animator.IsHuman() ? animator.GetOutput() : nullptr;
    AnimationOutputBinding* binding = output != nullptr ? output->GetBinding() : nullptr;
    return binding != nullptr ? binding->GetAvatarPose() : nullptr;
}

int AnimatorJobs::GetIKLayerCount(const Animator& animator)
{
    int count = 0;
    if (animator.IsBound() && animator.IsHuman())
        for (const AnimatorControllerPlayable* node : animator.GetControllerPlayables())
            count = std::max(count, node->GetLayerCount());
    return count;
}

bool AnimatorJobs::IKLayerRuns(const Animator& animator, int layer)
{
    if (!animator.IsBound() || !animator.IsHuman())
        return false;
    bool ik = false;
    for (const AnimatorControllerPlayable* node : animator.GetControllerPlayables())
        ik = ik || node->GetLayerIKPass(layer);
    return ik;
}

void AnimatorJobs::SendAnimatorIK(Animator& animator, int layer)
{
    if ((animator.stateFlags & Animator::kInIKPass) != 0)
        return;
    GameObject* gameObject = animator.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    animator.stateFlags |= Animator::kInIKPass;
    const uint32_t previous = SetExecutionRestrictions(kDisableImmediateDestruction);
    if (gameObject->WillHandleMessage(kAnimatorIK))
    {
        MessageData data;
        data.SetData(layer, &PlainTypes::Int);
        gameObject->SendMessage(kAnimatorIK, data);
    }
    if (animator.IsBound())
        SendPendingStateMessages(animator, kOnStateIK);
    SetExecutionRestrictions(previous);
    animator.stateFlags &= ~Animator::kInIKPass;
}

void AnimatorJobs::IKPrepareJob(void* userData, unsigned index)
{
    const JobGroups& jobs = *static_cast<const JobGroups*>(userData);
    const EvaluateJobRecord& record = static_cast<const EvaluateJobRecord*>(jobs.records)[jobs.order[index]];
    if (record.firstIKPass && record.ikPose != nullptr)
        record.ikPose->PrepareIK();
}

void AnimatorJobs::IKJob(void* userData, unsigned index)
{
    const JobGroups& jobs = *static_cast<const JobGroups*>(userData);
    const EvaluateJobRecord& record = static_cast<const EvaluateJobRecord*>(jobs.records)[jobs.order[index]];
    if (record.runIK && record.ikPose != nullptr)
        record.ikPose->SolveIK();
}

void AnimatorJobs::RunIKJobs(std::vector<EvaluateJobRecord>& records)
{
    JobGroups jobs;
    jobs.records = records.data();
    bool prepare = false;
    for (uint32_t i = 0; i < records.size(); ++i)
    {
        EvaluateJobRecord& record = records[i];
        const Animator* animator = record.humanoid ? LiveAnimator(record) : nullptr;
        record.ikPose = animator != nullptr ? GetIKPoseBinding(*animator) : nullptr;
        if (record.ikPose != nullptr)
        {
            jobs.order.push_back(i);
            prepare = prepare || record.firstIKPass;
        }
    }
    if (jobs.order.empty())
        return;
    const unsigned count = unsigned(jobs.order.size());
    JobFence prepared;
    if (prepare)
        ScheduleJobRange(prepared, &IKPrepareJob, &jobs, count, nullptr);
    JobFence solved;
    ScheduleJobRangeAfter(solved, &IKJob, &jobs, count, prepared, nullptr);
    CompleteFence(solved);
    CompleteFence(prepared);
}

void AnimatorJobs::WriteJob(void* userData, unsigned index)
{
    const JobGroups& groups = *static_cast<const JobGroups*>(userData);
    auto* records = static_cast<EvaluateJobRecord*>(groups.records);
    for (uint32_t at = groups.starts[index]; at < groups.starts[index + 1]; ++at)
    {
        EvaluateJobRecord& record = records[groups.order[at]];
        // The setters' queueing waits for the main thread; the job owns the hierarchy, so
        // its change bits are the job's alone to set.
        DeferredTransformQueueScope queueing(record.queue);
        WriteTransforms(record, TransformWriteScope {record.hierarchy, true});
    }
}

void AnimatorJobs::WriteTransforms(EvaluateJobRecord& record, const TransformWriteScope& scope)
{
    if (!record.writePending)
        return;
    record.writePending = false;
    if (record.evaluates && record.animator->GetOutput()->WritePreparedTransforms(record.keepPlace, record.marks, scope, record.keepRoot))
        record.outside = true;
}

bool AnimatorJobs::TakesWrite(EvaluateJobRecord& record, bool humanoidsOnly)
{
    if (!record.writePending || (humanoidsOnly && !record.humanoid))
        return false;
    // The hierarchy as it is now: a callback may have moved the animator.
    const Animator* animator = LiveAnimator(record);
    const GameObject* gameObject = animator != nullptr ? animator->GetGameObjectPtr() : nullptr;
    if (gameObject == nullptr || !record.evaluates)
    {
        record.writePending = false;
        return false;
    }
    record.hierarchy = gameObject->GetTransform().GetTransformRef().hierarchy;
    record.outside = false;
    return true;
}

void AnimatorJobs::GroupWrites(std::vector<EvaluateJobRecord>& records, std::vector<uint32_t>& members, AnimatorJobGroups& groups)
{
    // By hierarchy, in the batch's order within one (a stable sort would take a buffer).
    std::sort(members.begin(), members.end(), [&](uint32_t a, uint32_t b) {
        if (records[a].hierarchy != records[b].hierarchy)
            return std::less<const TransformHierarchy*>()(records[a].hierarchy, records[b].hierarchy);
        return a < b;
    });
    for (const uint32_t i : members)
    {
        // A transform not stored in any hierarchy yet is written after the jobs.
        if (records[i].hierarchy == nullptr)
            continue;
        if (groups.order.empty() || records[groups.order.back()].hierarchy != records[i].hierarchy)
            groups.starts.push_back(uint32_t(groups.order.size()));
        records[i].queue.owner = int(groups.starts.size()) - 1;
        groups.order.push_back(i);
    }
    groups.starts.push_back(uint32_t(groups.order.size()));
}

void AnimatorJobs::FinishWrites(std::vector<EvaluateJobRecord>& records, const std::vector<uint32_t>& members, std::vector<DeferredTransformQueue*>& queues)
{
    // The hierarchies the jobs changed are queued in the batch's order, then what they left.
    for (EvaluateJobRecord& record : records)
        if (!record.queue.hierarchies.empty())
            queues.push_back(&record.queue);
    GetTransformChangeDispatch().QueueDeferred(queues.data(), queues.size());
    for (const uint32_t i : members)
    {
        EvaluateJobRecord& record = records[i];
        if (record.hierarchy == nullptr)
        {
            WriteTransforms(record, TransformWriteScope {});
            continue;
        }
        if (!record.outside)
            continue;
        record.outside = false;
        record.writePending = true;
        WriteTransforms(record, TransformWriteScope {record.hierarchy, false});
    }
}

void AnimatorJobs::RunWriteJobs(std::vector<EvaluateJobRecord>& records, bool humanoidsOnly)
{
    PassScratch<GroupScratch> scratch;
    std::vector<uint32_t>& members = scratch->indices;
    JobGroups& groups = scratch->Begin(records.data());
    for (uint32_t i = 0; i < records.size(); ++i)
        if (TakesWrite(records[i], humanoidsOnly))
            members.push_back(i);
    GroupWrites(records, members, groups);
    const unsigned groupCount = unsigned(groups.starts.size()) - 1;
    if (groupCount > 0)
    {
        JobFence fence;
        ScheduleJobRange(fence, &WriteJob, &groups, groupCount, nullptr);
        CompleteFence(fence);
    }
    FinishWrites(records, members, scratch->queues);
}

void AnimatorJobs::EvaluateAndWriteEach(std::vector<EvaluateJobRecord>& records)
{
    PassScratch<GroupScratch> scratch;
    std::vector<uint32_t>& members = scratch->indices;
    JobGroups& groups = scratch->Begin(records.data());
    for (uint32_t i = 0; i < records.size(); ++i)
    {
        EvaluateJobRecord& record = records[i];
        // The next animator's lines come in while this one is evaluated and written, half before
        // each: fetched all at once, the fetches wait on each other.
        const Animator* next = i + 1 < records.size() && records[i + 1].largeBatch ? LiveAnimator(records[i + 1]) : nullptr;
        const size_t half = next != nullptr ? next->m_BatchState.frameRuns.size() / 2 : 0;
        if (next != nullptr)
            FetchLineRuns(next->m_BatchState.frameRuns.data(), half);
        if (record.evaluates)
            record.animator->GetOutput()->EvaluatePrepared();
        if (next != nullptr)
            FetchLineRuns(next->m_BatchState.frameRuns.data() + half, next->m_BatchState.frameRuns.size() - half);
        // As a write job would: the transforms of its own hierarchy now, the others after.
        if (!TakesWrite(record, false))
            continue;
        members.push_back(i);
        if (record.hierarchy != nullptr)
        {
            DeferredTransformQueueScope queueing(record.queue);
            WriteTransforms(record, TransformWriteScope {record.hierarchy, true});
        }
    }
    GroupWrites(records, members, groups);
    FinishWrites(records, members, scratch->queues);
}

void AnimatorJobs::RecordFrame(Animator& animator, float deltaTime)
{
    GameObject* gameObject = animator.GetGameObjectPtr();
    if (gameObject == nullptr || !animator.IsBound())
        return;
    // The frame holds the root where it stands now, at the start of the workspace.
    animator.avatarSet->StoreWorldTransform(gameObject->GetTransform());
    animator.FlattenAvatarWorkspace();
    animator.m_Recording.RecordFrame(deltaTime, *animator.avatarSet, animator.m_Controller, *animator.controllerPlayable);
}

void AnimatorJobs::WriteStage(Animator& animator, EvaluateJobRecord& record)
{
    GameObject* gameObject = animator.GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
    {
        if (record.evaluates)
            animator.GetOutput()->WritePreparedProperties();
        TransformHierarchy* hierarchy = gameObject->GetTransform().GetTransformRef().hierarchy;
        if (hierarchy != nullptr && (animator.m_HasTransformHierarchy || animator.GetAvatarConstant() != nullptr))
            QueueTransformHierarchy(*hierarchy);
        // The frame is recorded once its pose is written; a failed recording is the
        // recorder's to report.
        if (animator.m_Recording.GetMode() == 2 && animator.speed >= 0 && animator.IsBound())
            RecordFrame(animator, record.deltaTime);
        // A frame that took time brought the animator up to date: culled now, it owes nothing.
        if (record.deltaTime != 0 && animator.IsBound())
            animator.avatarSet->SetPending(false);
    }
    animator.stateFlags &= ~Animator::kInWriteStage;
}

void AnimatorJobs::EvaluateAnimators(Animator* const* animators, const float* deltas, size_t count)
{
    PassScratch<std::vector<EvaluateJobRecord>> scratch;
    std::vector<EvaluateJobRecord>& records = *scratch;
    auto queueOf = [](EvaluateJobRecord& record) -> std::vector<TransformHierarchy*>& { return record.queue.hierarchies; };
    ResetRecords(records, count, queueOf);
    const bool large = !BatchFetchesFrameLines(animators, count);
    for (EvaluateJobRecord& record : records)
        record.largeBatch = large;
    // Binding may write default values, and writes reach scripts' fields: what scripts destroy
    // meanwhile goes once the batch is written, not under a binding a job evaluates.
    const uint32_t previous = SetExecutionRestrictions(kDisableImmediateDestruction);
    CollectAnimators(animators, deltas, count, records, &BeginEvaluatePass);
    int maxIK = 0;
    for (EvaluateJobRecord& record : records)
    {
        record.evaluates = record.evaluates && LiveAnimator(record) != nullptr;
        record.writePending = record.evaluates;
        record.humanoid = record.evaluates && GetIKPoseBinding(*record.animator) != nullptr;
        record.firstIKPass = record.runIK = record.humanoid;
        if (record.humanoid)
            maxIK = std::max(maxIK, GetIKLayerCount(*record.animator));
    }
    const bool humanoids = std::any_of(records.begin(), records.end(), [](const EvaluateJobRecord& record) { return record.humanoid; });
    // Without job workers and without IK passes (whose callbacks wait for every pose), each
    // animator is evaluated and written at once, while what it read is still cached.
    if (!humanoids && GetJobQueueWorkerCount() == 0)
    {
        EvaluateAndWriteEach(records);
        for (EvaluateJobRecord& record : records)
            if (Animator* animator = LiveAnimator(record))
                WriteStage(*animator, record);
        SetExecutionRestrictions(previous);
        return;
    }
    RunEvaluateJobs(records);
    // The humanoids' poses: prepared for the IK passes, solved for what the pose itself asks
    // for, and written before any callback.
    RunIKJobs(records);
    RunWriteJobs(records, true);
    // Layer by layer over the whole batch: each layer with an IK pass gives the humanoids' scripts
    // their IK callback, then the goals they set are solved and written.
    for (int layer = 0; layer < maxIK; ++layer)
    {
        for (EvaluateJobRecord& record : records)
        {
            Animator* animator = record.humanoid ? LiveAnimator(record) : nullptr;
            if (animator == nullptr)
                continue;
            const bool ik = IKLayerRuns(*animator, layer);
            if (ik)
                SendAnimatorIK(*animator, layer);
            if (animator->IsBound())
            {
                record.firstIKPass = false;
                record.runIK = record.writePending = ik;
            }
        }
        RunIKJobs(records);
        RunWriteJobs(records, true);
    }
    // The rest of the batch once the IK callbacks are over.
    RunWriteJobs(records, false);
    for (EvaluateJobRecord& record : records)
        if (Animator* animator = LiveAnimator(record))
            WriteStage(*animator, record);
    SetExecutionRestrictions(previous);
}
