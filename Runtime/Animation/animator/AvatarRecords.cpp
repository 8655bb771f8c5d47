/*
 * Builds and frees the records of an avatar-bound animator and carries poses between value arrays,
 * skeleton poses and human poses. For a humanoid, the workspace's human skeleton pose is the
 * meeting point: HumanPoseFromSkeleton reads it, RetargetHumanToSkeleton fills it from the human
 * pose, PrepareGoalsForIK solves the goals on it, and HumanSkeletonToAvatarSkeleton carries it to
 * the avatar skeleton. The foot goals that PrepareGoalsForIK leaves in the runtime state are what
 * a later evaluation holds the feet toward. A record has to be destroyed with the allocator that
 * made it.
 */
#include "Runtime/Animation/animator/AvatarRecords.h"

#include "Runtime/Animation/ValueArray.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vuzuriz::animation
{
namespace
{
// The record is constructed in place with T(), so the defaults in its declaration hold. The
// alignment asked for is at least 4, even for a type that needs less.
template<class T>
T* NewRecord(memory::Allocator& allocator)
{
    return new (allocator.Allocate(sizeof(T), alignof(T) < 4 ? 4 : alignof(T))) T();
}

// An empty map is a null pointer rather than a block of size zero; FreeBlock accepts that null
// again. The entries are left unset for the caller to fill.
int32_t* NewIndexArray(uint32_t count, memory::Allocator& allocator)
{
    return count == 0 ? nullptr : static_cast<int32_t*>(allocator.Allocate(sizeof(int32_t) * count, 4));
}

// Gives back the memory alone and runs no destructor, so whatever a record owns must be freed
// before the record itself.
void FreeBlock(void* block, memory::Allocator& allocator)
{
    if (block != nullptr)
        allocator.Deallocate(block);
}

HumanPose* NewHumanPose(memory::Allocator& allocator)
{
    HumanPose* pose = new (allocator.Allocate(sizeof(HumanPose), 16)) HumanPose();
    human::HumanPoseReset(*pose);
    return pose;
}

const char* const kFingerNames[5] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalanxNames[3] = {"Proximal", "Intermediate", "Distal"};
const char* const kFingerDoFNames[4] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};

// A component bound to -1 leaves that part of x as it was, so the caller decides what an unbound
// component falls back to by what it puts in x beforehand.
void NodeFromValues(const SkeletonNodeBinding& binding, const ValueArray& values, xform& x)
{
    if (binding.position != -1)
        x.t = values.m_PositionValues[static_cast<size_t>(binding.position)];
    if (binding.quaternion != -1)
        x.q = values.m_QuaternionValues[static_cast<size_t>(binding.quaternion)];
    if (binding.scale != -1)
        x.s = values.m_ScaleValues[static_cast<size_t>(binding.scale)];
}

// The reverse of NodeFromValues: unbound components are dropped, and the values no node is bound
// to keep their contents.
void ValuesFromNode(const SkeletonNodeBinding& binding, const xform& x, ValueArray& values)
{
    if (binding.position != -1)
        values.m_PositionValues[static_cast<size_t>(binding.position)] = x.t;
    if (binding.quaternion != -1)
        values.m_QuaternionValues[static_cast<size_t>(binding.quaternion)] = x.q;
    if (binding.scale != -1)
        values.m_ScaleValues[static_cast<size_t>(binding.scale)] = x.s;
}

// One weight above zero is enough, and a hint weight counts even when its goal's own weights are
// zero. PrepareGoalsForIK runs the solver on this answer.
bool HasIKWeight(const HumanPose& pose)
{
    const math::float4& look = pose.m_LookAtWeight;
    if (look.x > 0 || look.y > 0 || look.z > 0 || look.w > 0)
        return true;
    for (const human::HumanGoal& goal : pose.m_GoalArray)
        if (goal.m_WeightT > 0 || goal.m_WeightR > 0 || goal.m_HintWeightT > 0)
            return true;
    return false;
}
}

// The skeletons, poses and rig are only pointed to and must outlive the constant; the index maps
// are allocated here and belong to it. A humanoid gets the two human maps, and a generic avatar
// gets the root-motion map only when it has both a root-motion skeleton and a bone.
AvatarConstant* CreateAvatarConstant(const Skeleton* skeleton, const SkeletonPose* pose, const SkeletonPose* defaultPose, const HumanRig* human,
    const Skeleton* rootMotionSkeleton, int32_t rootMotionBoneIndex, const xform& rootMotionBoneX, memory::Allocator& allocator)
{
    AvatarConstant* constant = NewRecord<AvatarConstant>(allocator);
    constant->m_AvatarSkeleton = skeleton;
    constant->m_AvatarSkeletonPose = pose;
    constant->m_DefaultPose = defaultPose;
    constant->m_Human = human;
    constant->m_RootMotionBoneIndex = rootMotionBoneIndex;
    constant->m_RootMotionBoneX = rootMotionBoneX;
    constant->m_RootMotionSkeleton = rootMotionSkeleton;
    if (skeleton != nullptr && constant->IsHuman())
    {
        const Skeleton& humanSkeleton = *human->m_Skeleton;
        constant->m_HumanSkeletonIndexCount = humanSkeleton.nodeCount;
        constant->m_HumanSkeletonIndexArray = NewIndexArray(humanSkeleton.nodeCount, allocator);
        // The forward map is filled first because the reverse map below is built from it.
        skeleton::SkeletonBuildIndexArray(constant->m_HumanSkeletonIndexArray, humanSkeleton, *skeleton);
        constant->m_HumanSkeletonReverseIndexCount = skeleton->nodeCount;
        constant->m_HumanSkeletonReverseIndexArray = NewIndexArray(skeleton->nodeCount, allocator);
        if (constant->m_HumanSkeletonReverseIndexArray != nullptr)
            skeleton::SkeletonBuildReverseIndexArray(constant->m_HumanSkeletonReverseIndexArray, constant->m_HumanSkeletonIndexArray, humanSkeleton, *skeleton);
    }
    else if (skeleton != nullptr && rootMotionSkeleton != nullptr && rootMotionBoneIndex != -1)
    {
        constant->m_RootMotionSkeletonIndexCount = rootMotionSkeleton->nodeCount;
        constant->m_RootMotionSkeletonIndexArray = NewIndexArray(rootMotionSkeleton->nodeCount, allocator);
        skeleton::SkeletonBuildIndexArray(constant->m_RootMotionSkeletonIndexArray, *rootMotionSkeleton, *skeleton);
    }
    return constant;
}

// Frees the maps and the record but not the skeletons, poses and rig, which it never owned.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    FreeBlock(constant->m_RootMotionSkeletonIndexArray, allocator);
    FreeBlock(constant->m_HumanSkeletonReverseIndexArray, allocator);
    FreeBlock(constant->m_HumanSkeletonIndexArray, allocator);
    allocator.Deallocate(constant);
}

AvatarRuntimeState* CreateAvatarRuntimeState(memory::Allocator& allocator)
{
    return new (allocator.Allocate(sizeof(AvatarRuntimeState), 16)) AvatarRuntimeState();
}

void DestroyAvatarRuntimeState(AvatarRuntimeState* state, memory::Allocator& allocator)
{
    FreeBlock(state, allocator);
}

// The state holds values and no pointers, so a plain member copy shares nothing with its source.
AvatarRuntimeState* CopyAvatarRuntimeState(const AvatarRuntimeState& source, memory::Allocator& allocator)
{
    return new (allocator.Allocate(sizeof(AvatarRuntimeState), 16)) AvatarRuntimeState(source);
}

AvatarEvaluationInput* CreateAvatarEvaluationInput(memory::Allocator& allocator)
{
    return NewRecord<AvatarEvaluationInput>(allocator);
}

void DestroyAvatarEvaluationInput(AvatarEvaluationInput* input, memory::Allocator& allocator)
{
    FreeBlock(input, allocator);
}

// All three poses are sized by the human skeleton, not the avatar's. For a generic avatar they
// stay null, and the humanoid steps take that as the sign to do nothing.
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = new (allocator.Allocate(sizeof(AvatarWorkspace), 16)) AvatarWorkspace();
    if (constant.IsHuman() && constant.m_AvatarSkeleton != nullptr)
    {
        const Skeleton& humanSkeleton = *constant.m_Human->m_Skeleton;
        workspace->m_SkeletonPose = skeleton::CreateSkeletonPose(humanSkeleton, allocator);
        workspace->m_SkeletonPoseGlobal = skeleton::CreateSkeletonPose(humanSkeleton, allocator);
        workspace->m_SkeletonPoseWork = skeleton::CreateSkeletonPose(humanSkeleton, allocator);
    }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    skeleton::DestroySkeletonPose(workspace->m_SkeletonPoseWork, allocator);
    skeleton::DestroySkeletonPose(workspace->m_SkeletonPoseGlobal, allocator);
    skeleton::DestroySkeletonPose(workspace->m_SkeletonPose, allocator);
    allocator.Deallocate(workspace);
}

// Without humanoid evaluation the output gets the skeleton pose and the generic pose; with it, a
// human avatar gets the skeleton pose and both human poses, and a generic avatar gets none of
// them. Skeleton poses also need an avatar skeleton.
AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, bool humanoidEvaluation, memory::Allocator& allocator)
{
    AvatarOutput* output = NewRecord<AvatarOutput>(allocator);
    const bool human = constant.IsHuman();
    if (constant.m_AvatarSkeleton != nullptr)
    {
        if (!humanoidEvaluation || human)
            output->m_SkeletonPose = skeleton::CreateSkeletonPose(*constant.m_AvatarSkeleton, allocator);
        if (!humanoidEvaluation)
            output->m_GenericSkeletonPose = skeleton::CreateSkeletonPose(*constant.m_AvatarSkeleton, allocator);
    }
    if (humanoidEvaluation && human)
    {
        output->m_HumanPose = NewHumanPose(allocator);
        output->m_HumanPoseBase = NewHumanPose(allocator);
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    FreeBlock(output->m_HumanPoseBase, allocator);
    FreeBlock(output->m_HumanPose, allocator);
    skeleton::DestroySkeletonPose(output->m_GenericSkeletonPose, allocator);
    skeleton::DestroySkeletonPose(output->m_SkeletonPose, allocator);
    allocator.Deallocate(output);
}

void SkeletonPoseFromValues(const Skeleton& skeleton, const SkeletonPose& defaultPose, const SkeletonNodeBinding* bindings, const ValueArray& values,
    SkeletonPose& pose, int32_t first, const int32_t* filter)
{
    // A negative first node means starting at the root. Nodes before the first one, and those
    // whose filter entry is not -1, keep what the pose already held.
    for (uint32_t i = first < 0 ? 0u : static_cast<uint32_t>(first); i < skeleton.nodeCount; ++i)
    {
        if (filter != nullptr && filter[i] != -1)
            continue;
        xform& x = pose.values[i];
        // The default goes in whole before the bound values, so a node with only its rotation
        // bound still gets its default position and scale.
        x = defaultPose.values[i];
        NodeFromValues(bindings[i], values, x);
    }
}

void SkeletonPoseFromValuesChain(const Skeleton& skeleton, const ValueArray& defaults, const ValueArray& values, const SkeletonNodeBinding* bindings,
    SkeletonPose& pose, int32_t node, int32_t stop)
{
    // Ends the recursion above the root, where the parent index is -1, and at the stop node, which
    // is itself not written. With node 5 under 2 under 0 and a stop of 0, node 2 is written and
    // then node 5.
    if (node < 0 || static_cast<uint32_t>(node) >= skeleton.nodeCount || node == stop)
        return;
    // Parents first: the chain above is written before this node.
    SkeletonPoseFromValuesChain(skeleton, defaults, values, bindings, pose, skeleton.nodes[static_cast<size_t>(node)].parentIndex, stop);
    // No default pose is loaded here, so a component without a binding keeps what the pose held
    // before.
    xform& x = pose.values[static_cast<size_t>(node)];
    NodeFromValues(bindings[node], defaults, x);
    NodeFromValues(bindings[node], values, x);
}

void ValuesFromSkeletonPose(const SkeletonPose& pose, const SkeletonNodeBinding* bindings, ValueArray& values)
{
    for (uint32_t i = 0; i < pose.count; ++i)
        ValuesFromNode(bindings[i], pose.values[i], values);
}

void ValuesFromSkeletonPoseChain(const Skeleton& skeleton, const SkeletonPose& pose, const SkeletonNodeBinding* bindings, ValueArray& values, int32_t node,
    int32_t stop)
{
    // Walks upward without recursion, since each node writes only its own bound values and the
    // order doesn't matter. The stop node is left out here too.
    for (int32_t n = node; n >= 0 && static_cast<uint32_t>(n) < skeleton.nodeCount && n != stop; n = skeleton.nodes[static_cast<size_t>(n)].parentIndex)
        ValuesFromNode(bindings[n], pose.values[static_cast<size_t>(n)], values);
}

namespace
{
// The side's foot goal held toward the foot's stored transform by the stabilization amount,
// from the second evaluation on, at full weight.
void PrepareFootGoal(int side, const AvatarEvaluationInput& input, const AvatarRuntimeState& state, HumanPose& pose)
{
    // A side of 1 is the left foot; any other value is the right.
    human::HumanGoal& goal = pose.m_GoalArray[side == 1 ? human::kLeftFootGoal : human::kRightFootGoal];
    if (!state.m_FirstEval)
    {
        // PrepareGoalsForIK stored this transform in an earlier evaluation. On the first
        // evaluation there is none yet, so the goal stays where the pose put it.
        const xform& previous = side == 1 ? state.m_LeftFootX : state.m_RightFootX;
        // Clamped so that the hold can't overshoot: 0 leaves the goal as it is and 1 puts it at
        // the stored position.
        const float amount = std::clamp(input.m_FeetStabilization, 0.0f, 1.0f);
        goal.m_X.t = math::lerp(goal.m_X.t, previous.t, amount);
        // Only the heading is held: the turn about the vertical, as an angle.
        auto heading = [](const math::float4& q) {
            // Twice the angle of the y and w parts is the turn about the vertical: a quarter turn
            // has both near 0.707, which gives 2 * 0.785 = 1.571. When both are almost zero there
            // is no heading to read, and 0 is used.
            const float s = q.y, c = q.w;
            return std::fabs(s) < 0.000001f && std::fabs(c) < 0.000001f ? 0.0f : 2.0f * std::atan2(s, c);
        };
        const float from = heading(goal.m_X.q), to = heading(previous.q);
        float turn = to - from;
        // Takes the short way round. From 170 to -170 degrees the difference is -340, which
        // becomes 20; without this the foot would spin almost a full turn.
        turn = std::remainder(turn, 2.0f * 3.14159265f);
        const math::float4 hold = math::quatAxisAngle({0, 1, 0, 0}, turn * amount);
        // Only the turn is added to the goal's own rotation, so its pitch and roll stay with the
        // current pose. Normalizing keeps rounding errors out of the quaternion.
        goal.m_X.q = math::normalize4(math::quatMul(hold, goal.m_X.q));
    }
    // Full weights make HasIKWeight true, so the next PrepareGoalsForIK on this pose runs the
    // solver.
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
}
}

void HumanPoseFromSkeleton(const AvatarConstant& constant, const AvatarEvaluationInput& input, AvatarWorkspace& workspace, const AvatarRuntimeState& state,
    const xform& rootX, AvatarOutput& output, int mode)
{
    if (!constant.IsHuman() || output.m_HumanPose == nullptr || workspace.m_SkeletonPose == nullptr)
        return;
    HumanPose scratch;
    // In mode 1 the reference is the output's pose itself, so every step below writes straight
    // into it. In other modes the work is done on the scratch pose and copied back at the end.
    HumanPose& pose = mode == 1 ? *output.m_HumanPose : scratch;
    if (mode != 1)
    {
        human::HumanPoseReset(pose);
        human::HumanPoseCopy(pose, *output.m_HumanPose, false);
    }
    human::HumanPoseFromSkeletonPose(*constant.m_Human, *workspace.m_SkeletonPose, rootX, pose, *workspace.m_SkeletonPoseGlobal);
    // The clearing comes before the stabilization, which sets the feet weights again; the other
    // way round the feet would never be held.
    for (human::HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0;
        goal.m_WeightR = 0;
        goal.m_HintWeightT = 0;
    }
    pose.m_LookAtWeight = math::float4(0, 0, 0, 0);
    if (input.m_StabilizeFeet)
    {
        PrepareFootGoal(1, input, state, pose);
        PrepareFootGoal(0, input, state, pose);
    }
    if (mode != 1)
        *output.m_HumanPose = pose;
}

bool PrepareGoalsForIK(const AvatarConstant& constant, const AvatarEvaluationInput&, AvatarWorkspace& workspace, AvatarOutput& output,
    AvatarRuntimeState& state, int mode)
{
    if (!constant.IsHuman() || output.m_HumanPose == nullptr || workspace.m_SkeletonPose == nullptr)
        return false;
    const HumanRig& rig = *constant.m_Human;
    HumanPose& pose = *output.m_HumanPose;
    SkeletonPose& local = *workspace.m_SkeletonPose;
    SkeletonPose& global = *workspace.m_SkeletonPoseGlobal;
    // Read before anything else, because every weight is cleared further down.
    const bool needsIK = HasIKWeight(pose);
    if (mode == 1)
        PrepareGoalHintsForIK(constant, workspace, output);
    else
    {
        local.values[0] = pose.m_RootX;
        // The global pose is skipped only in mode 0 with no weight set. The solver needs it, and
        // any mode but 0 computes it even when the solver doesn't run.
        if (needsIK || mode != 0)
            skeleton::SkeletonPoseComputeGlobal(*rig.m_Skeleton, local, global);
    }
    if (needsIK)
        human::HumanApplyIK(rig, pose, local, global, *workspace.m_SkeletonPoseWork);
    // Stored whether or not the solver ran, so that the next foot hold starts from this
    // evaluation's goals.
    state.m_LeftFootX = pose.m_GoalArray[human::kLeftFootGoal].m_X;
    state.m_RightFootX = pose.m_GoalArray[human::kRightFootGoal].m_X;
    // The weights are used up by this call: calling it again on the same pose solves nothing until
    // something sets a weight.
    for (human::HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0;
        goal.m_WeightR = 0;
        goal.m_HintWeightT = 0;
    }
    pose.m_LookAtWeight = math::float4(0, 0, 0, 0);
    return needsIK;
}

void PrepareGoalHintsForIK(const AvatarConstant& constant, AvatarWorkspace& workspace, AvatarOutput& output)
{
    if (!constant.IsHuman() || output.m_HumanPose == nullptr || workspace.m_SkeletonPose == nullptr)
        return;
    const HumanRig& rig = *constant.m_Human;
    HumanPose& pose = *output.m_HumanPose;
    SkeletonPose& global = *workspace.m_SkeletonPoseGlobal;
    // The root goes in before the global pose is computed and the hints are read from that pose;
    // in another order the hints would belong to the old root.
    workspace.m_SkeletonPose->values[0] = pose.m_RootX;
    skeleton::SkeletonPoseComputeGlobal(*rig.m_Skeleton, *workspace.m_SkeletonPose, global);
    for (int g = 0; g < human::kGoalCount; ++g)
        pose.m_GoalArray[g].m_HintT = human::GoalHintPosition(rig, global, g);
}

void RetargetHumanToSkeleton(const AvatarConstant& constant, const AvatarEvaluationInput&, AvatarWorkspace& workspace, const xform& rootX,
    AvatarOutput& output)
{
    if (!constant.IsHuman() || output.m_SkeletonPose == nullptr || output.m_HumanPose == nullptr || workspace.m_SkeletonPose == nullptr ||
        constant.m_AvatarSkeletonPose == nullptr)
        return;
    const HumanRig& rig = *constant.m_Human;
    SkeletonPose& human = *workspace.m_SkeletonPose;
    // The default transform is passed as the root here because rootX is applied later, when the
    // pose goes to the avatar skeleton. CreateAvatarOutput makes the base pose together with
    // m_HumanPose.
    human::RetargetHumanPoseToSkeleton(rig, *output.m_HumanPose, nullptr, xform(), *output.m_HumanPoseBase, human, *workspace.m_SkeletonPoseWork);
    // The limbs' twist spread along them before the pose goes to the avatar skeleton.
    human::HumanDistributeTwist(rig, human, *workspace.m_SkeletonPoseWork);
    HumanSkeletonToAvatarSkeleton(constant, workspace, rootX, output);
}

void HumanSkeletonToAvatarSkeleton(const AvatarConstant& constant, const AvatarWorkspace& workspace, const xform& rootX, AvatarOutput& output)
{
    if (!constant.IsHuman() || output.m_SkeletonPose == nullptr || workspace.m_SkeletonPose == nullptr || constant.m_AvatarSkeletonPose == nullptr)
        return;
    const Skeleton& humanSkeleton = *constant.m_Human->m_Skeleton;
    const Skeleton& avatarSkeleton = *constant.m_AvatarSkeleton;
    const SkeletonPose& human = *workspace.m_SkeletonPose;
    SkeletonPose& avatar = *output.m_SkeletonPose;
    // The whole stored avatar pose goes in first, so bones without a human counterpart keep their
    // place in it.
    skeleton::SkeletonPoseCopy(*constant.m_AvatarSkeletonPose, avatar);
    avatar.values[0] = rootX;
    // The human root in the same space as the avatar's, used below to place the children of that
    // root.
    const xform humanRoot = math::xformMul(rootX, human.values[0]);
    for (uint32_t a = 1; a < constant.m_HumanSkeletonReverseIndexCount && a < avatar.count; ++a)
    {
        const int32_t h = constant.m_HumanSkeletonReverseIndexArray[a];
        // Skips avatar bones with no human node (-1) and the human root (0), whose transform is
        // already part of humanRoot.
        if (h <= 0 || static_cast<uint32_t>(h) >= human.count)
            continue;
        // Below the human root both skeletons share their parents, so the locals agree; a
        // child of the root (the hips) is placed from its global transform instead.
        if (humanSkeleton.nodes[static_cast<size_t>(h)].parentIndex > 0)
        {
            avatar.values[a] = human.values[static_cast<size_t>(h)];
            continue;
        }
        xform parentGlobal;
        // Multiplies the ancestors from the left on the way up: for a chain 0, 1, 3 it gives 3,
        // then 1 * 3, then 0 * 1 * 3. Node 0 is included and holds rootX. Ancestors must come
        // earlier in the array, or the product would use their stored pose instead of the one set
        // here.
        for (int32_t n = avatarSkeleton.nodes[a].parentIndex; n != -1; n = avatarSkeleton.nodes[static_cast<size_t>(n)].parentIndex)
            parentGlobal = math::xformMul(avatar.values[static_cast<size_t>(n)], parentGlobal);
        // Dividing out the parent's global turns the wanted global into a local. Without rotation
        // or scale, a parent at 2 and a bone wanted at 5 give a local of 3.
        avatar.values[a] = math::xformInvMul(parentGlobal, math::xformMul(humanRoot, human.values[static_cast<size_t>(h)]));
    }
}

void FingersFromHandPose(const Skeleton& skeleton, const int32_t* handBoneIndex, const HandPose& hand, SkeletonPose& pose)
{
    human::HandDescription description;
    // The caller's array must hold an entry for every finger and phalanx, since all of them are
    // read.
    for (int i = 0; i < human::HandDescription::kFingerCount * human::HandDescription::kPhalangeCount; ++i)
        description.m_HandBoneIndex[i] = handBoneIndex[i];
    human::ApplyHandMusclesToSkeleton(description, skeleton, hand, pose);
}

const char* FingerName(uint32_t finger)
{
    // An index out of range answers an empty string and not null; 1 gives "Index" and 5 gives "".
    // The two name functions below do the same.
    return finger < 5 ? kFingerNames[finger] : "";
}

const char* PhalanxName(uint32_t phalanx)
{
    return phalanx < 3 ? kPhalanxNames[phalanx] : "";
}

const char* FingerDoFName(uint32_t dof)
{
    return dof < 4 ? kFingerDoFNames[dof] : "";
}

void UpdateFeetPivot(const AvatarConstant& constant, AvatarRuntimeState& state, MotionOutput& motion)
{
    if (!constant.IsHuman())
        return;
    const float scale = constant.m_Human->m_Scale;
    // The foot that moves less carries the body: p leans toward the left foot when the right
    // one moves faster, by as much as the two speeds differ (a).
    const float sum = motion.leftFootSpeed + motion.rightFootSpeed;
    // With both feet practically at rest there is no share to compute, and the zeros put the pivot
    // halfway between them.
    const float p = sum > 0.000001f ? motion.rightFootSpeed / sum : 0.0f;
    const float a = sum > 0.000001f ? std::fabs(motion.rightFootSpeed - motion.leftFootSpeed) / sum : 0.0f;
    // With the right foot at 3 and the left at 1, p is 0.75 and a is 0.5, so the weight is 0.5 +
    // 0.25 * 0.5 = 0.625, a little toward the left foot.
    state.m_PivotWeight = p > 0 ? 0.5f + (std::clamp(p, 0.0f, 1.0f) - 0.5f) * a : 0.5f;
    state.m_Pivot = math::lerp(motion.rightFootX.t, motion.leftFootX.t, state.m_PivotWeight) * scale;
    // Turning about the pivot instead of the root moves the root around it.
    xform& x = motion.motionX;
    const math::float4 pivot = state.m_Pivot;
    // Keeps the pivot point fixed under the rotation. With a pivot 1 along x and a half turn about
    // the vertical, the rotated pivot is -1, so the root moves by 2 to the pivot's other side.
    x.t = x.t + pivot - math::quatRotate(x.q, pivot);
    x.q = math::normalize4(x.q);
}

void ApplyRootDelta(const AvatarConstant& constant, const MotionOutput& motion, xform& x)
{
    xform delta;
    MotionOutputDeltaX(delta, motion);
    // Only the translation is scaled; a rotation is the same for a body of any size.
    if (constant.IsHuman())
        delta.t = delta.t * constant.m_Human->m_Scale;
    // The delta stands on the right, so it is applied in x's own frame and moves along the way x
    // faces.
    x = math::xformMul(x, delta);
}

void ClearFirstEvalUnless(AvatarRuntimeState& state, int32_t value)
{
    // Once cleared, the flag stays cleared, even when a later value is 0. From then on
    // PrepareFootGoal holds the feet.
    state.m_FirstEval = state.m_FirstEval && value == 0;
}
}
