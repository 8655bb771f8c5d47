#pragma once

// The records an animator bound to an avatar keeps besides its controller state: the avatar
// constant tying the avatar skeleton to the human description and the root-motion bone, the
// avatar's runtime state, its workspace and output poses, and the pose steps between bound
// values, skeleton poses and human poses.

#include "Runtime/Animation/avatar/HumanRig.h"
#include "Runtime/Animation/clips/MotionOutput.h"

#include <cstdint>

namespace vuzuriz::animation
{
struct ValueArray;

using human::HandPose;
using human::HumanPose;
using human::HumanRig;
using math::xform;
using skeleton::Skeleton;
using skeleton::SkeletonPose;

// The run-time avatar constant. The maps are built by node ID at creation.
struct AvatarConstant
{
    const Skeleton* m_AvatarSkeleton = nullptr;
    const SkeletonPose* m_AvatarSkeletonPose = nullptr;
    const SkeletonPose* m_DefaultPose = nullptr;
    // Null for a generic avatar.
    const HumanRig* m_Human = nullptr;
    // Per human-skeleton node its avatar node, and per avatar node its human node (-1: none).
    uint32_t m_HumanSkeletonIndexCount = 0;
    int32_t* m_HumanSkeletonIndexArray = nullptr;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    int32_t* m_HumanSkeletonReverseIndexArray = nullptr;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    const Skeleton* m_RootMotionSkeleton = nullptr;
    // Generic avatars with a root-motion bone: per root-motion-skeleton node its avatar node.
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    int32_t* m_RootMotionSkeletonIndexArray = nullptr;

    bool IsHuman() const { return m_Human != nullptr && m_Human->m_Skeleton != nullptr && m_Human->m_Skeleton->nodeCount > 0; }
};

struct alignas(16) AvatarRuntimeState
{
    xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    math::float4 m_Pivot {0, 0, 0, 0};
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

// What the animator fills in each frame for the pose steps.
struct AvatarEvaluationInput
{
    // The frame's delta time.
    float m_DeltaTime = 0;
    int32_t m_TargetIndex = -1;
    float m_FeetStabilization = 1.0f;
    float m_Weight = 1.0f;
    bool m_StabilizeFeet = false;
    bool m_IKOnFeet = false;
    // Root travel blends by velocity rather than by distance; the animator's setting, taken
    // each frame.
    bool m_LinearVelocityBlending = false;
};

// The animator's world transform when the records were made, then three poses of the human
// skeleton (local, global, scratch), for humanoids only.
struct alignas(16) AvatarWorkspace
{
    xform m_WorldX;
    SkeletonPose* m_SkeletonPose = nullptr;
    SkeletonPose* m_SkeletonPoseGlobal = nullptr;
    SkeletonPose* m_SkeletonPoseWork = nullptr;
    xform m_BodyX;
    // An update pass is owed; the evaluated global pose is valid for this frame.
    bool m_PendingUpdate = true;
    bool m_PoseReady = false;
};

struct AvatarOutput
{
    SkeletonPose* m_SkeletonPose = nullptr;
    SkeletonPose* m_GenericSkeletonPose = nullptr;
    HumanPose* m_HumanPose = nullptr;
    HumanPose* m_HumanPoseBase = nullptr;
};

AvatarConstant* CreateAvatarConstant(const Skeleton* skeleton, const SkeletonPose* pose, const SkeletonPose* defaultPose, const HumanRig* human,
    const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex, const xform& rootMotionBoneX, memory::Allocator& allocator);
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

AvatarRuntimeState* CreateAvatarRuntimeState(memory::Allocator& allocator);
void DestroyAvatarRuntimeState(AvatarRuntimeState* state, memory::Allocator& allocator);
// A copy that outlives its source; destroyed like a created one.
AvatarRuntimeState* CopyAvatarRuntimeState(const AvatarRuntimeState& source, memory::Allocator& allocator);
AvatarEvaluationInput* CreateAvatarEvaluationInput(memory::Allocator& allocator);
void DestroyAvatarEvaluationInput(AvatarEvaluationInput* input, memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
// `humanoidEvaluation` false leaves out the humanoid parts.
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool humanoidEvaluation, memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);

// Per skeleton node the position, rotation and scale value indices that drive it (-1: none).
struct SkeletonNodeBinding
{
    int32_t position = -1;
    int32_t quaternion = -1;
    int32_t scale = -1;
};

// From node `first` on, every node whose filter entry is -1 (all without a filter) takes its
// bound values, and its default pose where unbound.
void SkeletonPoseFromValues(const Skeleton& skeleton, const SkeletonPose& defaultPose, const SkeletonNodeBinding* bindings, const ValueArray& values,
    SkeletonPose& pose, int32_t first, const int32_t* filter);
// The parent chain from `node` up to `stop` (or the root), parents first.
void SkeletonPoseFromValuesChain(const Skeleton& skeleton, const ValueArray& defaults, const ValueArray& values, const SkeletonNodeBinding* bindings,
    SkeletonPose& pose, int32_t node, int32_t stop);
void ValuesFromSkeletonPose(const SkeletonPose& pose, const SkeletonNodeBinding* bindings, ValueArray& values);
void ValuesFromSkeletonPoseChain(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonNodeBinding* bindings, ValueArray& values, int32_t node,
    int32_t stop);

// The output's human pose from the workspace's human skeleton pose seen from `rootX`, goal and
// look-at weights cleared; mode 1 builds on the output's pose itself instead of a fresh one.
// With feet stabilization asked for, the feet goals are held toward where the feet were.
void HumanPoseFromSkeleton(const AvatarConstant& constant, const AvatarEvaluationInput& input, AvatarWorkspace& workspace, const AvatarRuntimeState& state,
    const xform& rootX, AvatarOutput& output, int mode);
// The first steps of PrepareGoalsForIK in mode 1, alone: the pose's root into the human
// skeleton's root node, the skeleton's global pose, and each goal's hint taken from it.
void PrepareGoalHintsForIK(const AvatarConstant& constant, AvatarWorkspace& workspace, AvatarOutput& output);
// The pose's root into the human skeleton's root node; look-at and the goals solved when any
// weight asks for it; then the feet goals kept in the runtime state and every weight cleared.
// True when the solver ran.
bool PrepareGoalsForIK(const AvatarConstant& constant, const AvatarEvaluationInput& input, AvatarWorkspace& workspace, AvatarOutput& output,
    AvatarRuntimeState& state, int mode);
// The human pose of the output onto the avatar skeleton pose, hips placed as the pose says.
void RetargetHumanToSkeleton(const AvatarConstant& constant, const AvatarEvaluationInput& input, AvatarWorkspace& workspace, const xform& rootX,
    AvatarOutput& output);
// The second half of that: the workspace's human skeleton pose onto the avatar skeleton pose.
void HumanSkeletonToAvatarSkeleton(const AvatarConstant& constant, const AvatarWorkspace& workspace, const xform& rootX, AvatarOutput& output);

// 5 fingers by 3 phalanges of bone indices (-1: none).
void FingersFromHandPose(const Skeleton& skeleton, const int32_t* handBoneIndex, const HandPose& hand, SkeletonPose& pose);
const char* FingerName(uint32_t finger);
const char* PhalanxName(uint32_t phalanx);
const char* FingerDoFName(uint32_t dof);

// Root motion turning about the feet pivot: the pivot sits between the feet, toward the one
// that moves less, and the motion's rotation turns about it.
void UpdateFeetPivot(const AvatarConstant& constant, AvatarRuntimeState& state, MotionOutput& motion);
// `x` composed with the motion's delta, its translation in human scale for a humanoid.
void ApplyRootDelta(const AvatarConstant& constant, const MotionOutput& motion, xform& x);

// "m_FirstEval" stays set only while `value` is 0.
void ClearFirstEvalUnless(AvatarRuntimeState& state, int32_t value);
}
