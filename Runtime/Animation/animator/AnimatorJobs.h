#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Animator;
struct AnimatorJobGroups;
class AvatarSet;
struct AnimationOutputSource;
struct DeferredTransformQueue;
struct TransformWriteScope;

// What the batches keep of one animator from one frame to the next.
struct AnimatorBatchState
{
    // The count of instance-ID table erasures when a pass last found the animator live: while
    // nothing has left the table since, it still is, and the pass need not look it up.
    uint64_t seenLiveErasures = ~uint64_t(0);
    // The cache lines a frame of the animator reads, gathered when its output was bound (the
    // number of the bindings they were gathered for beside them) and fetched as the update
    // pass begins: the objects lie scattered in memory, and fetched together they arrive
    // together. A hint only: a line gone stale since costs a fetch, nothing more. Kept as runs
    // of lines in a row, each the address of its first line with the count of lines after it
    // in its low six bits: the list itself is read every pass.
    std::vector<uintptr_t> frameRuns;
    uint32_t frameLineCount = 0;
    uint32_t frameLinesBuild = 0;
    // How many of the runs, from the first, hold the lines the update pass reads: what only the
    // pose's evaluation reads comes after.
    uint32_t updateRuns = 0;
    // The update pass wrote the values that pose the root itself: the evaluate pass after it
    // leaves the root alone.
    bool rootWritten = false;
};

// The passes of a batch of animators (a director stage's outputs), each with its frame delta.
// What calls scripts, sends messages or writes to the hierarchy runs on the calling thread in
// the batch's order; the root travel of the update pass and the pose evaluation run as jobs,
// on the job workers when they run, each batch waited for before the next step.
class AnimatorJobs
{
public:
    static void UpdateAnimators(Animator* const* animators, const float* deltas, size_t count);
    static void EvaluateAnimators(Animator* const* animators, const float* deltas, size_t count);

private:
    // One animator's share of a batch: what its update or evaluate job reads and finds, over
    // what both passes take of it.
    struct AnimatorJobRecord;
    struct UpdateJobRecord;
    struct EvaluateJobRecord;
    // A batch's passes take each step over all its animators before the next: lines fetched
    // as a large batch begins are gone again before the later steps reach them. True when the
    // batch's frame lines together stay cached through its passes.
    static bool BatchFetchesFrameLines(Animator* const* animators, size_t count);
    // What both passes take of an animator as its record is made for the pass: the animator,
    // how to find it still live, and its frame delta.
    static void CreateAnimatorUpdateRecord(AnimatorJobRecord& record, Animator& animator, float deltaTime);
    // The records of the batch's animators that take part in the pass, in the batch's order: those
    // still live (callbacks of earlier stages may have destroyed some) that `begin` lets in.
    template<class Record>
    static void CollectAnimators(Animator* const* animators, const float* deltas, size_t count, std::vector<Record>& records, bool (*begin)(Animator&, Record&));
    static void UpdateJob(void* userData, unsigned index);
    static void StateMachineJob(void* userData, unsigned index);
    // The state machines of the records that advance in jobs, then, in the batch's order, the
    // graphs they drive.
    static void RunStateMachineJobs(std::vector<UpdateJobRecord>& records);
    static void EvaluateJob(void* userData, unsigned index);
    static void IKPrepareJob(void* userData, unsigned index);
    static void IKJob(void* userData, unsigned index);
    static void WriteJob(void* userData, unsigned index);
    // The update pass before its job: binds, advances the state machines (or plays the
    // recorded frame back) and picks the sources whose root travel counts this frame; false
    // when the animator sits this pass out.
    static bool BeginUpdatePass(Animator& animator, UpdateJobRecord& record);
    // How the update job blends the sources' root travel and scales it for a humanoid.
    static void PrepareAnimatorInput(Animator& animator, UpdateJobRecord& record);
    // The bound outputs' sources whose root travel counts this frame, with the outputs'
    // weights (those of weight 0 left out).
    static void CollectRootMotionSources(Animator& animator, std::vector<AnimationOutputSource>& sources);
    // The record's sources, where the avatar tracks the root's motion.
    static void CollectRootMotionSources(Animator& animator, UpdateJobRecord& record);
    // No script can run in any of the animators' update passes before the jobs.
    static bool NoScriptBeforeUpdateJobs(Animator* const* animators, size_t count);
    // `BeginUpdatePass`, then at once (on this thread) what the animator's jobs and the steps
    // around them do.
    static bool BeginUpdatePassAndJobs(Animator& animator, UpdateJobRecord& record);
    // The behaviour messages of `mask` that the state machines of every controller node driving
    // the animator have pending, its own and other graphs', in the outputs' order; true when
    // some method ran without an exception. Stops once it is unbound (a script may unbind it).
    static bool SendPendingStateMessages(Animator& animator, uint32_t mask);
    // "OnAnimatorMove" and the states' "OnStateMove" may take the frame's root motion over;
    // otherwise it moves the root as tracked, or through the built-in application.
    static void RootMotionStage(Animator& animator);
    // In the fixed step the values that pose the root itself are written here, with its root
    // motion and before the physics step, rather than with the pose after it.
    static void WriteRootBindings(Animator& animator, bool skipPositionAndRotation);
    // After the events and messages: the frame's root motion and the root-motion stage.
    static void FinishUpdatePass(Animator& animator, const UpdateJobRecord& record);
    // Outputs other than the animator's own with a source: it then evaluates even without a
    // controller of its own.
    static bool HasOtherSources(const Animator& animator);
    // The evaluate pass before its job: the checks and the bindings made up to date; false
    // when the animator sits this pass out.
    static bool BeginEvaluatePass(Animator& animator, EvaluateJobRecord& record);
    // The evaluate jobs, one per group of records whose sources share a graph.
    static void RunEvaluateJobs(std::vector<EvaluateJobRecord>& records);
    // One IK job per humanoid record (solving where the record says), after one IK
    // preparation job per humanoid record in its first IK pass.
    static void RunIKJobs(std::vector<EvaluateJobRecord>& records);
    // One write job per transform hierarchy the records (or the humanoid ones) write into; the
    // hierarchies the jobs changed are queued afterwards in the batch's order, and transforms a
    // job found stored elsewhere are written after the jobs, in the batch's order.
    static void RunWriteJobs(std::vector<EvaluateJobRecord>& records, bool humanoidsOnly);
    // Whether the record (or only a humanoid one) has a write to make, with the hierarchy it
    // writes into now; a record with nothing to write has its write dropped.
    static bool TakesWrite(EvaluateJobRecord& record, bool humanoidsOnly);
    // The writing records in hierarchy order, one group per hierarchy (which owns what they
    // queue); and, once the groups have written, the changes queued and what they left written.
    static void GroupWrites(std::vector<EvaluateJobRecord>& records, std::vector<uint32_t>& members, AnimatorJobGroups& groups);
    static void FinishWrites(std::vector<EvaluateJobRecord>& records, const std::vector<uint32_t>& members, std::vector<DeferredTransformQueue*>& queues);
    // Without job workers or IK passes: each record's evaluation and then its writes into its
    // own hierarchy, one record after the other; the rest as the write jobs leave it.
    static void EvaluateAndWriteEach(std::vector<EvaluateJobRecord>& records);
    // A record's transform write when one is pending, limited to the scope.
    static void WriteTransforms(EvaluateJobRecord& record, const TransformWriteScope& scope);
    // After the transform writes, in the batch's order: the properties, the hierarchy's change
    // queued, and the recorder's frame.
    static void WriteStage(Animator& animator, EvaluateJobRecord& record);
    // The events of the clips the animator's controller played this frame, while it stays bound;
    // a firing nested in another is skipped.
    static void FireAnimationEvents(Animator& animator);
    // Playback: the frame at the playback time replaces the controller's memory and the root
    // to put back; an empty recorder keeps both.
    static void PlayRecordedFrame(Animator& animator, float deltaTime);
    // The root where it stands, the flat workspace and the controller's memory, `deltaTime`
    // after the last frame.
    static void RecordFrame(Animator& animator, float deltaTime);
    // "OnAnimatorIK" with the layer, then the states' "OnStateIK".
    static void SendAnimatorIK(Animator& animator, int layer);
    // Whether some controller node of a bound humanoid has an IK pass on the layer.
    static bool IKLayerRuns(const Animator& animator, int layer);
    // The humanoid pose the IK passes solve; null for none.
    static AvatarSet* GetIKPoseBinding(const Animator& animator);
    // The most layers any controller node of a bound humanoid has; 0 otherwise.
    static int GetIKLayerCount(const Animator& animator);
};
