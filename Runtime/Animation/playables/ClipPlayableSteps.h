#pragma once

// The steps a clip node's passes run: sampling the clip at the node's time, then the generic or
// humanoid follow-ups (root motion, the bound values, the human pose), and the avatar's
// reference poses. Each step samples once and runs its follow-ups in a fixed order; its
// temporaries are released before it returns.

#include "Runtime/Animation/animator/AvatarRecords.h"
#include "Runtime/Animation/clips/ClipSamplingBuilder.h"

namespace vuzuriz::animation
{
// What the steps read of a clip node: the clip, its stream memory, the output the clip is
// sampled into at the node's time (kept by the node for its later passes) and the times.
struct ClipStepInput
{
    const ClipMuscleConstant* clip = nullptr;
    StreamCache* memory = nullptr;
    ClipOutput* sample = nullptr;
    ClipPlayableTime time;
    // Where the previous evaluation left the node, normalised like `time`.
    float previousNormalizedTime = 0;
    bool mirror = false;
    // An additive node's human pose is its change from the clip's start.
    bool relativePose = false;
};

// Where the follow-ups leave their results; a null target skips its part.
struct ClipStepOutput
{
    MotionOutput* motion = nullptr;
    human::HumanPose* pose = nullptr;
    // The generic part: the sampled curves onto the node's bound values.
    void (*writeValues)(void* context, const float* clipValues) = nullptr;
    void* context = nullptr;
    // The cycle the sampling reported.
    float cycle = 0;
    // Normalised time in the cycle.
    float normalizedTime = 0;
    // EvaluateClipPoseParts: the human pose on the avatar skeleton, and the avatar's
    // reference poses (the second and third only when asked for).
    skeleton::SkeletonPose* skeletonPose = nullptr;
    skeleton::SkeletonPose* referencePoses[3] = {nullptr, nullptr, nullptr};
};

// The avatar a clip node's pose steps evaluate against: its constant, the records its retargeting
// uses, and the transforms the reference poses stand the avatar's root chain on.
struct ClipAvatarRecords
{
    const AvatarConstant* constant = nullptr;
    AvatarEvaluationInput* input = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
    math::xform referenceX[3];
};

// The avatar's default pose (retargeted from the neutral human pose for a humanoid) with its
// root-motion chain stood on `referenceX`: the chain recomputed globally from a root placed
// there and turned back to local under an identity root. Without a root chain the root entry
// is only reset.
void ComputeHumanReferencePose(const ClipAvatarRecords& avatar, const math::xform& referenceX, skeleton::SkeletonPose& out, skeleton::SkeletonPose& local,
    skeleton::SkeletonPose& global);
// The first reference pose, and with `all` the second and third.
void ComputeHumanReferencePoses(const ClipAvatarRecords& avatar, bool all, skeleton::SkeletonPose* const out[3]);

// `motion` (A): the root motion from the previous time to now; `values` (B): the sampled curves
// through the output's value writer. The clip is sampled when either is asked for.
void EvaluateGenericClipParts(const ClipStepInput& input, ClipStepOutput& output, bool motion, bool values);
// As the generic parts with the humanoid motion, and (B) the human pose at the node's time
// besides the values.
void EvaluateHumanoidClipParts(const ClipStepInput& input, ClipStepOutput& output, bool motion, bool pose);
// `references` (A, only when B is clear and the avatar has a root-motion chain): the reference
// poses, all three when C is set; `pose` (B): the human pose; `skeleton` (C): that pose
// retargeted onto the avatar skeleton.
void EvaluateClipPoseParts(const ClipStepInput& input, ClipStepOutput& output, const ClipAvatarRecords& avatar, bool references, bool pose, bool skeleton);
}
