/*
 * Runs one evaluation of a clip node: it samples the curves at the node's time and derives root
 * motion, the human pose, the bound values or a pose on the avatar's skeleton from that sample.
 * The sampling fills input.sample, which the follow-ups read, so it has to come before them. Where
 * root motion is wanted, the previous time is sampled first, into a separate record but through
 * the same stream cache. Reference poses need only the avatar's records and can be made without a
 * clip.
 */
#include "Runtime/Animation/playables/ClipPlayableSteps.h"

#include "Runtime/Animation/clips/ClipMotion.h"
#include "Runtime/Animation/avatar/HumanPose.h"

#include <new>

namespace vuzuriz::animation
{
namespace
{
using skeleton::SkeletonPose;

// Guards the dereferences in the sampling helpers below, which check nothing themselves. On false
// the node's sample keeps its old contents.
bool CanSample(const ClipStepInput& input)
{
    return input.clip != nullptr && input.memory != nullptr && input.sample != nullptr && !input.clip->m_Clip.IsNull();
}

// The clip at the node's time into the node's own output.
void SampleAtNodeTime(const ClipStepInput& input, ClipStepOutput& output)
{
    output.normalizedTime = SampleClipAtPlayableTime(*input.clip, input.time, *input.memory, *input.sample, &output.cycle);
}

void SampleAtPreviousTime(const ClipStepInput& input, ClipOutput& previous)
{
    // Only the normalised time differs from the node's time, so both samples share speed and cycle
    // offset. The null cycle target leaves output.cycle to the node's own sample.
    ClipPlayableTime before = input.time;
    before.normalizedTime = input.previousNormalizedTime;
    SampleClipAtPlayableTime(*input.clip, before, *input.memory, previous, nullptr);
}

ClipMotionInput MotionStep(const ClipStepInput& input)
{
    ClipMotionInput step;
    step.time = input.time.normalizedTime;
    step.previousTime = input.previousNormalizedTime;
    step.speed = input.time.speed;
    step.mirror = input.mirror;
    step.cycleOffset = input.time.cycleOffset;
    return step;
}

// Needs both samples in place: `previous` at the previous time and input.sample at the node's
// time. `humanoid` is 0 from the generic parts and 1 from the humanoid ones.
void MotionFromSamples(const ClipStepInput& input, const ClipOutput& previous, MotionOutput& out, int humanoid)
{
    EvaluateClipMotion(*input.clip, MotionStep(input), previous.m_Values, input.sample->m_Values, out, humanoid);
}

// The human pose at the node's time: the clip's motion over that single instant gives the root
// the pose stands on.
void HumanPoseAtNodeTime(const ClipStepInput& input, MotionOutput& instant, human::HumanPose& pose)
{
    // A step of no length: with previous 0.2 and now 0.6 it runs from 0.6 to 0.6, and the same
    // values serve as both ends. The previous time therefore has no effect on the pose.
    ClipMotionInput step = MotionStep(input);
    step.previousTime = step.time;
    step.accumulateCycles = true;
    EvaluateClipMotion(*input.clip, step, input.sample->m_Values, input.sample->m_Values, instant, 1);
    EvaluateClipHumanPoseRelative(pose, *input.clip, step, input.sample->m_Values, instant, input.relativePose, nullptr);
}

template<class T>
T* NewTemporary(memory::Allocator& allocator)
{
    // The alignment is raised to at least 16: a type aligned to 4 gets 16, one aligned to 32 keeps
    // 32.
    return new (allocator.Allocate(sizeof(T), alignof(T) < 16 ? 16 : alignof(T))) T();
}

template<class T>
void DeleteTemporary(T* record, memory::Allocator& allocator)
{
    if (record == nullptr)
        return;
    // Placement new built the record, so its destructor is run by hand before the memory goes back
    // to the allocator it came from.
    record->~T();
    allocator.Deallocate(record);
}

// Returns -1 when there is no chain to move. Index 0 counts as none, since the root has no chain
// above it; in a skeleton of 4 nodes only 1 to 3 pass. Negatives are ruled out before the unsigned
// cast.
int32_t RootChainNode(const AvatarConstant& avatar)
{
    const skeleton::Skeleton* skeleton = avatar.m_AvatarSkeleton;
    if (skeleton == nullptr || avatar.m_RootMotionBoneIndex <= 0 || static_cast<uint32_t>(avatar.m_RootMotionBoneIndex) >= skeleton->nodeCount)
        return -1;
    return avatar.m_RootMotionBoneIndex;
}

// The node of the chain from the root-motion node up whose parent is the root.
int32_t ChainTop(const skeleton::Skeleton& skeleton, int32_t node)
{
    // With parents {-1, 0, 1, 2}, node 2 moves to 1 and stops there because its parent is 0. A
    // node directly under the root is its own top.
    while (skeleton.nodes[static_cast<size_t>(node)].parentIndex > 0)
        node = skeleton.nodes[static_cast<size_t>(node)].parentIndex;
    return node;
}

// At least one node is required because the reference pose writes entry 0 unconditionally.
bool HasPoseRecords(const ClipAvatarRecords& avatar)
{
    return avatar.constant != nullptr && avatar.constant->m_AvatarSkeleton != nullptr && avatar.constant->m_AvatarSkeleton->nodeCount > 0;
}
}

void ComputeHumanReferencePose(const ClipAvatarRecords& avatar, const math::xform& referenceX, SkeletonPose& out, SkeletonPose& local, SkeletonPose& global)
{
    const AvatarConstant& constant = *avatar.constant;
    const skeleton::Skeleton& skeleton = *constant.m_AvatarSkeleton;
    // The default pose as the avatar stands it: through the retargeting from the neutral human
    // pose for a humanoid, else the stored default pose.
    const bool retarget = constant.IsHuman() && avatar.input != nullptr && avatar.workspace != nullptr && avatar.output != nullptr &&
                          avatar.output->m_HumanPose != nullptr && avatar.output->m_SkeletonPose != nullptr;
    // A humanoid lacking any of these records falls back to the stored pose. Retargeting
    // overwrites the human and skeleton poses in avatar.output, so callers can't expect those to
    // survive.
    if (retarget)
    {
        human::HumanPoseReset(*avatar.output->m_HumanPose);
        RetargetHumanToSkeleton(constant, *avatar.input, *avatar.workspace, math::xform(), *avatar.output);
        skeleton::SkeletonPoseCopy(*avatar.output->m_SkeletonPose, local);
    }
    else if (const SkeletonPose* rest = constant.m_DefaultPose != nullptr ? constant.m_DefaultPose : constant.m_AvatarSkeletonPose)
        skeleton::SkeletonPoseCopy(*rest, local);
    skeleton::SkeletonPoseComputeGlobal(skeleton, local, global);
    // Replacing the global root alone moves nothing; the chain from `node` up to `top` is
    // recomputed below so that it follows the new root.
    global.values[0] = referenceX;
    const int32_t node = RootChainNode(constant);
    if (node != -1)
    {
        const int32_t top = ChainTop(skeleton, node);
        skeleton::SkeletonPoseComputeGlobal(skeleton, local, global, node, top);
        // Back to local under an identity root: the chain's top keeps the reference it stood on.
        skeleton::SkeletonPoseComputeLocal(skeleton, global, local, node, top);
        // The root becomes identity below, so the top's local transform must equal its global one.
        // A top at height 0.5 under a reference of (2, 0, -1) ends at (2, 0.5, -1).
        local.values[static_cast<size_t>(top)] = global.values[static_cast<size_t>(top)];
    }
    local.values[0] = math::xform();
    skeleton::SkeletonPoseCopy(local, out);
}

void ComputeHumanReferencePoses(const ClipAvatarRecords& avatar, bool all, SkeletonPose* const out[3])
{
    if (!HasPoseRecords(avatar))
        return;
    memory::VuzurizAllocator temp(kMemTempAlloc);
    SkeletonPose* local = skeleton::CreateSkeletonPose(*avatar.constant->m_AvatarSkeleton, temp);
    SkeletonPose* global = skeleton::CreateSkeletonPose(*avatar.constant->m_AvatarSkeleton, temp);
    // The two scratch poses are shared by the passes, and a null target skips only its own pose.
    for (int i = 0; i < (all ? 3 : 1); ++i)
        if (out[i] != nullptr)
            ComputeHumanReferencePose(avatar, avatar.referenceX[i], *out[i], *local, *global);
    skeleton::DestroySkeletonPose(global, temp);
    skeleton::DestroySkeletonPose(local, temp);
}

void EvaluateGenericClipParts(const ClipStepInput& input, ClipStepOutput& output, bool motion, bool values)
{
    if (!(motion || values) || !CanSample(input))
        return;
    // The previous time first: the stream is read forward from one time to the next.
    memory::VuzurizAllocator temp(kMemTempAlloc);
    // Without a motion target the previous sample is skipped, yet the clip is still sampled at the
    // node's time for later passes.
    const bool step = motion && output.motion != nullptr;
    ClipOutput* previous = step ? CreateClipOutput(*input.clip->m_Clip.Get(), temp) : nullptr;
    if (step)
        SampleAtPreviousTime(input, *previous);
    SampleAtNodeTime(input, output);
    if (step)
        MotionFromSamples(input, *previous, *output.motion, 0);
    if (values && output.writeValues != nullptr)
        output.writeValues(output.context, input.sample->m_Values);
    DestroyClipOutput(previous, temp);
}

void EvaluateHumanoidClipParts(const ClipStepInput& input, ClipStepOutput& output, bool motion, bool pose)
{
    if (!(motion || pose) || !CanSample(input))
        return;
    // The previous sample, the single-instant motion and the pose being built.
    memory::VuzurizAllocator temp(kMemTempAlloc);
    ClipOutput* previous = CreateClipOutput(*input.clip->m_Clip.Get(), temp);
    MotionOutput* instant = NewTemporary<MotionOutput>(temp);
    human::HumanPose* working = NewTemporary<human::HumanPose>(temp);
    human::HumanPoseReset(*working);
    // This must precede the node's time: both samples go through input.memory, and the stream has
    // to end at the node's time for the next frame.
    if (motion)
        SampleAtPreviousTime(input, *previous);
    SampleAtNodeTime(input, output);
    if (motion && output.motion != nullptr)
        MotionFromSamples(input, *previous, *output.motion, 1);
    if (pose)
    {
        if (output.pose != nullptr)
        {
            // Built in a temporary that was reset first, then copied, so output.pose changes only
            // once the pose is complete.
            HumanPoseAtNodeTime(input, *instant, *working);
            human::HumanPoseCopy(*output.pose, *working, false);
        }
        if (output.writeValues != nullptr)
            output.writeValues(output.context, input.sample->m_Values);
    }
    DeleteTemporary(working, temp);
    DeleteTemporary(instant, temp);
    DestroyClipOutput(previous, temp);
}

void EvaluateClipPoseParts(const ClipStepInput& input, ClipStepOutput& output, const ClipAvatarRecords& avatar, bool references, bool pose, bool skeleton)
{
    const bool poseRecords = HasPoseRecords(avatar);
    memory::VuzurizAllocator temp(kMemTempAlloc);
    // The human skeleton's local, global and scratch poses of the retargeting.
    AvatarWorkspace* workspace = nullptr;
    // Failing to sample doesn't end the step, because the reference poses below don't depend on
    // the clip.
    const bool sampled = (pose || skeleton) && CanSample(input);
    if (sampled)
    {
        if (skeleton && poseRecords && avatar.constant->IsHuman())
            workspace = CreateAvatarWorkspace(*avatar.constant, temp);
        SampleAtNodeTime(input, output);
    }
    // Runs before the skeleton step because both may retarget through avatar.output, which then
    // ends up holding the clip's pose, not the neutral one.
    if (!pose && references && poseRecords && RootChainNode(*avatar.constant) != -1)
        ComputeHumanReferencePoses(avatar, skeleton, output.referencePoses);
    MotionOutput instant;
    // The human pose needs no avatar; putting it on the skeleton needs a humanoid one.
    if (sampled && pose && output.pose != nullptr)
        HumanPoseAtNodeTime(input, instant, *output.pose);
    // A workspace exists only if the clip was sampled, the skeleton was asked for and the avatar
    // is human, so this one test covers all three.
    if (workspace != nullptr && output.skeletonPose != nullptr && avatar.input != nullptr && avatar.output != nullptr &&
        avatar.output->m_HumanPose != nullptr && avatar.output->m_SkeletonPose != nullptr)
    {
        // Evaluated again even if output.pose was just filled, since the retargeting reads the
        // human pose from avatar.output.
        HumanPoseAtNodeTime(input, instant, *avatar.output->m_HumanPose);
        RetargetHumanToSkeleton(*avatar.constant, *avatar.input, *workspace, math::xform(), *avatar.output);
        skeleton::SkeletonPoseCopy(*avatar.output->m_SkeletonPose, *output.skeletonPose);
    }
    DestroyAvatarWorkspace(workspace, temp);
}
}
