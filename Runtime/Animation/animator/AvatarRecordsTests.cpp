/*
 * Checks the avatar records and the pose steps that run on them, using a 16-node human skeleton
 * and an 18-node avatar skeleton. An AvatarConstant comes first, because the workspace and output
 * are created from it, while the runtime state needs just an allocator. Pose data then passes
 * through the workspace: a HumanPose is retargeted onto the human skeleton and from there onto the
 * avatar, or is read back from the skeleton. The runtime state links evaluations by holding the
 * last foot positions, the pivot and the first-evaluation flag. Other tests cover value arrays
 * bound to skeleton nodes, root motion and finger poses.
 */
#include "Runtime/Animation/animator/AvatarRecords.h"
#include "Runtime/Animation/animator/AvatarRecordsTesting.h"
#include "Runtime/Animation/ValueArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::animation;
using math::float4;
using namespace vuzuriz::human;
using avatar_records_testing::AvatarRig;
using avatar_records_testing::HumanoidRecords;

// Compares the first three components of translation and scale one by one, so a difference in the
// fourth goes unnoticed. The label ends up in the failure message, which tells apart the several
// transforms one test may check.
void ExpectXformNear(const xform& expected, const xform& actual, const char* what, float tolerance = 1e-4f)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(expected.t[i], actual.t[i], tolerance) << what << " t" << i;
        EXPECT_NEAR(expected.s[i], actual.s[i], tolerance) << what << " s" << i;
    }
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1. The dot is the cosine of half the angle between the rotations, which makes this
    // check looser than it looks: a tolerance of 1e-4 lets through about 0.028 rad, and 1e-3 about
    // 0.09 rad.
    EXPECT_NEAR(1.0f, std::fabs(math::dot4(expected.q, actual.q)), tolerance) << what << " q";
}

TEST(AvatarRecordsTests, RecordsStartAtTheirRestValuesAndTheNamesAreFixed)
{
    memory::VuzurizAllocator allocator(kMemAnimation);
    AvatarRuntimeState* state = CreateAvatarRuntimeState(allocator);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(state) % 16);
    for (const xform* x : {&state->m_AvatarX, &state->m_LeftFootX, &state->m_RightFootX})
        ExpectXformNear(xform(), *x, "rest");
    EXPECT_EQ(float4(0, 0, 0, 0), state->m_Pivot);
    EXPECT_EQ(0.5f, state->m_PivotWeight);
    EXPECT_TRUE(state->m_FirstEval);
    EXPECT_FALSE(state->m_SkeletonPoseOutputReady);
    // "m_FirstEval" stays only while the value passed is 0, and never comes back.
    ClearFirstEvalUnless(*state, 0);
    EXPECT_TRUE(state->m_FirstEval);
    // 3 rather than 1 shows that the argument is tested against zero and is not treated as a plain
    // true or false.
    ClearFirstEvalUnless(*state, 3);
    EXPECT_FALSE(state->m_FirstEval);
    ClearFirstEvalUnless(*state, 0);
    EXPECT_FALSE(state->m_FirstEval);
    DestroyAvatarRuntimeState(state, allocator);
    // Destroying null has to be harmless, so a caller can clean up without checking first.
    DestroyAvatarRuntimeState(nullptr, allocator);

    AvatarEvaluationInput* input = CreateAvatarEvaluationInput(allocator);
    EXPECT_EQ(0.0f, input->m_DeltaTime);
    EXPECT_EQ(-1, input->m_TargetIndex);
    EXPECT_EQ(1.0f, input->m_FeetStabilization);
    EXPECT_EQ(1.0f, input->m_Weight);
    // The three switches are joined with "or", so a single one that starts out true fails the
    // check.
    EXPECT_FALSE(input->m_StabilizeFeet || input->m_IKOnFeet || input->m_LinearVelocityBlending);
    DestroyAvatarEvaluationInput(input, allocator);

    EXPECT_STREQ("Thumb", FingerName(0));
    EXPECT_STREQ("Little", FingerName(4));
    EXPECT_STREQ("Intermediate", PhalanxName(1));
    EXPECT_STREQ("1 Stretched", FingerDoFName(0));
    // Spread sits at index 1, between the stretch of the first phalanx and those of the others.
    // The finger test below relies on this order: the DoFs of finger f start at 4 * f, so the
    // spread of finger 1 is DoF 5.
    EXPECT_STREQ("Spread", FingerDoFName(1));
    EXPECT_STREQ("3 Stretched", FingerDoFName(3));
}

TEST(AvatarRecordsTests, AHumanoidConstantMapsItsHumanNodesByIDAndAGenericOneHasNoHumanParts)
{
    AvatarRig rig;
    AvatarConstant* human = CreateAvatarConstant(rig.avatarSkeleton, rig.avatarPose, rig.avatarPose, &rig.rig, nullptr, -1, xform(), rig.allocator);
    ASSERT_TRUE(human->IsHuman());
    ASSERT_EQ(rig.humanSkeleton->nodeCount, human->m_HumanSkeletonIndexCount);
    EXPECT_EQ(0, human->m_HumanSkeletonIndexArray[0]);
    // The Armature takes avatar index 1 and pushes the other human nodes up by one, while the root
    // stays at 0. The hips, for example, are human node 1 and avatar node 2, and both carry ID 2.
    for (uint32_t h = 1; h < rig.humanSkeleton->nodeCount; ++h)
        EXPECT_EQ(static_cast<int32_t>(h + 1), human->m_HumanSkeletonIndexArray[h]) << h;
    // The reverse map has one entry for each avatar node, 18 here against 16 in the forward map,
    // and holds -1 where the avatar node has no human counterpart.
    ASSERT_EQ(rig.avatarSkeleton->nodeCount, human->m_HumanSkeletonReverseIndexCount);
    EXPECT_EQ(-1, human->m_HumanSkeletonReverseIndexArray[1]) << "the Armature is not human";
    EXPECT_EQ(-1, human->m_HumanSkeletonReverseIndexArray[rig.avatarSkeleton->nodeCount - 1]) << "nor is the prop";
    // Closes the round trip for the hips: human 1 maps to avatar 2, and avatar 2 maps back to
    // human 1.
    EXPECT_EQ(1, human->m_HumanSkeletonReverseIndexArray[2]);

    AvatarWorkspace* workspace = CreateAvatarWorkspace(*human, rig.allocator);
    ASSERT_NE(nullptr, workspace->m_SkeletonPose);
    // The workspace poses are sized by the human skeleton, but the output pose below is sized by
    // the avatar skeleton. An index from one must go through the maps before it is used in the
    // other.
    EXPECT_EQ(rig.humanSkeleton->nodeCount, workspace->m_SkeletonPoseWork->count);
    AvatarOutput* output = CreateAvatarOutput(*human, true, rig.allocator);
    ASSERT_NE(nullptr, output->m_SkeletonPose);
    EXPECT_EQ(rig.avatarSkeleton->nodeCount, output->m_SkeletonPose->count);
    EXPECT_EQ(nullptr, output->m_GenericSkeletonPose);
    ASSERT_NE(nullptr, output->m_HumanPose);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(output->m_HumanPose) % 16);

    // A rig without a skeleton. Passing a rig is not enough to make the constant human, as the
    // IsHuman check on it below shows.
    HumanRig empty;
    // The avatar skeleton is passed again as the root motion skeleton, so its index map is the
    // identity and node 2 maps to 2.
    AvatarConstant* generic = CreateAvatarConstant(rig.avatarSkeleton, rig.avatarPose, rig.avatarPose, nullptr, rig.avatarSkeleton, 2, xform(), rig.allocator);
    AvatarConstant* noHumanSkeleton = CreateAvatarConstant(rig.avatarSkeleton, rig.avatarPose, rig.avatarPose, &empty, nullptr, -1, xform(), rig.allocator);
    EXPECT_FALSE(generic->IsHuman());
    EXPECT_FALSE(noHumanSkeleton->IsHuman());
    EXPECT_EQ(nullptr, generic->m_HumanSkeletonIndexArray);
    ASSERT_EQ(rig.avatarSkeleton->nodeCount, generic->m_RootMotionSkeletonIndexCount);
    EXPECT_EQ(2, generic->m_RootMotionSkeletonIndexArray[2]);
    AvatarWorkspace* genericWorkspace = CreateAvatarWorkspace(*generic, rig.allocator);
    EXPECT_EQ(nullptr, genericWorkspace->m_SkeletonPose);
    // For a generic constant the flag decides which poses exist: with false both skeleton poses
    // are allocated, with true m_SkeletonPose stays null, as the next output shows. Code that
    // reads an output has to allow for a null pose.
    AvatarOutput* genericOutput = CreateAvatarOutput(*generic, false, rig.allocator);
    EXPECT_NE(nullptr, genericOutput->m_SkeletonPose);
    EXPECT_NE(nullptr, genericOutput->m_GenericSkeletonPose);
    EXPECT_EQ(nullptr, genericOutput->m_HumanPose);
    AvatarOutput* genericHumanoidOutput = CreateAvatarOutput(*generic, true, rig.allocator);
    EXPECT_EQ(nullptr, genericHumanoidOutput->m_SkeletonPose);

    // The pose steps leave a generic avatar alone.
    AvatarRuntimeState* state = CreateAvatarRuntimeState(rig.allocator);
    AvatarEvaluationInput input;
    // 5 is a marker. On a humanoid, PrepareGoalsForIK overwrites m_LeftFootX with the left foot
    // goal, so a 5 that survives shows the call returned without touching the state.
    state->m_LeftFootX.t = {5, 5, 5, 0};
    PrepareGoalsForIK(*generic, input, *genericWorkspace, *genericOutput, *state, 1);
    EXPECT_EQ(5.0f, state->m_LeftFootX.t.x);

    // The records go in the reverse order of their creation, so a workspace or output is gone
    // before the constant it was made from.
    DestroyAvatarRuntimeState(state, rig.allocator);
    DestroyAvatarOutput(genericHumanoidOutput, rig.allocator);
    DestroyAvatarOutput(genericOutput, rig.allocator);
    DestroyAvatarWorkspace(genericWorkspace, rig.allocator);
    DestroyAvatarConstant(noHumanSkeleton, rig.allocator);
    DestroyAvatarConstant(generic, rig.allocator);
    DestroyAvatarOutput(output, rig.allocator);
    DestroyAvatarWorkspace(workspace, rig.allocator);
    DestroyAvatarConstant(human, rig.allocator);
    DestroyAvatarConstant(nullptr, rig.allocator);
}

TEST(AvatarRecordsTests, SkeletonPosesAndBoundValuesConvertBothWays)
{
    AvatarRig rig;
    const skeleton::Skeleton& skeleton = *rig.humanSkeleton;
    const uint32_t count = skeleton.nodeCount;
    ValueArrayConstant* constant = CreateValueArrayConstant(count, kPositionType, rig.allocator);
    ValueArray* values = CreateValueArray(constant, rig.allocator);
    ValueArray* defaults = CreateValueArray(constant, rig.allocator);
    // Every node's position is bound to value i; rotations and scales are not bound.
    std::vector<SkeletonNodeBinding> bindings(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        bindings[i].position = static_cast<int32_t>(i);
        // The y component tells where a number came from: 100 is a bound value, -100 a default
        // value, and the -7 written to the poses below marks a node nobody touched. x holds the
        // index of the value.
        values->m_PositionValues[i] = {float(i), 100, 0, 0};
        defaults->m_PositionValues[i] = {float(i), -100, 0, 0};
    }
    // Value 3 still exists in the arrays, but no node reads or writes it from here on.
    bindings[3].position = -1;
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(skeleton, rig.allocator);
    for (uint32_t i = 0; i < count; ++i)
        pose->values[i].t = {-7, -7, -7, 0};

    // From node 2, nodes the filter marks (not -1) skipped; node 3 unbound takes its default.
    std::vector<int32_t> filter(count, -1);
    // The entry is 0 and not a positive index to show that anything other than -1 filters a node
    // out. The reverse index array of a humanoid constant follows the same convention, with -1 for
    // nodes that are not human.
    filter[5] = 0;
    SkeletonPoseFromValues(skeleton, *rig.humanPose, bindings.data(), *values, *pose, 2, filter.data());
    EXPECT_EQ(-7.0f, pose->values[1].t.x) << "before the first node";
    EXPECT_EQ(100.0f, pose->values[2].t.y);
    EXPECT_EQ(rig.humanPose->values[3].t, pose->values[3].t) << "unbound: the default pose";
    EXPECT_EQ(-7.0f, pose->values[5].t.x) << "filtered out";
    // Node 6 is still written, so neither the unbound node 3 nor the filtered node 5 ends the loop
    // early.
    EXPECT_EQ(100.0f, pose->values[6].t.y);

    // A chain whose stop node is never met reaches the root: the left foot (6) up through the
    // lower leg (4), upper leg (2), hips (1) and root (0); nothing else is touched.
    for (uint32_t i = 0; i < count; ++i)
        pose->values[i].t = {-7, -7, -7, 0};
    // The skeleton has 16 nodes, so 99 can't match and the walk ends at the root, whose parent is
    // -1. Unlike the full form above, the chain form takes its defaults as a value array and not
    // as a pose.
    SkeletonPoseFromValuesChain(skeleton, *defaults, *values, bindings.data(), *pose, 6, 99);
    for (uint32_t node : {0u, 1u, 2u, 4u, 6u})
        EXPECT_EQ(100.0f, pose->values[node].t.y) << node;
    // Nodes 3 and 5 belong to the right leg and 8 is the spine. They branch off the same hips but
    // are not ancestors of the left foot.
    for (uint32_t node : {3u, 5u, 8u})
        EXPECT_EQ(-7.0f, pose->values[node].t.y) << node;
    // With a stop node, the chain ends below it.
    for (uint32_t i = 0; i < count; ++i)
        pose->values[i].t = {-7, -7, -7, 0};
    // The stop node is exclusive: starting at 6 and stopping at 1 writes nodes 6, 4 and 2 and
    // leaves the hips at the marker.
    SkeletonPoseFromValuesChain(skeleton, *defaults, *values, bindings.data(), *pose, 6, 1);
    EXPECT_EQ(100.0f, pose->values[2].t.y);
    EXPECT_EQ(-7.0f, pose->values[1].t.y);

    // And back: bound nodes write their values, the chain form only along its chain.
    for (uint32_t i = 0; i < count; ++i)
        pose->values[i].t = {float(i), 42, 0, 0};
    // The stop node is exclusive in this direction too. The walk writes values 4 and 2, while
    // value 1 at the stop and value 6 below the start keep their 100.
    ValuesFromSkeletonPoseChain(skeleton, *pose, bindings.data(), *values, 4, 1);
    EXPECT_EQ(42.0f, values->m_PositionValues[4].y);
    EXPECT_EQ(42.0f, values->m_PositionValues[2].y);
    EXPECT_EQ(100.0f, values->m_PositionValues[1].y);
    EXPECT_EQ(100.0f, values->m_PositionValues[6].y);
    ValuesFromSkeletonPose(*pose, bindings.data(), *values);
    EXPECT_EQ(42.0f, values->m_PositionValues[6].y);
    EXPECT_EQ(100.0f, values->m_PositionValues[3].y) << "node 3 is unbound: value 3 keeps what it had";

    skeleton::DestroySkeletonPose(pose, rig.allocator);
    DestroyValueArray(defaults, rig.allocator);
    DestroyValueArray(values, rig.allocator);
    DestroyValueArrayConstant(constant, rig.allocator);
}

TEST(AvatarRecordsTests, GoalsWithoutWeightSkipTheSolverButTheFeetAreStillKept)
{
    AvatarRig rig;
    HumanoidRecords records(rig);
    // PrepareGoalsForIK works in place on the workspace pose, so that pose has to be filled before
    // the call. In this test the copy takes the place of an earlier retarget.
    skeleton::SkeletonPoseCopy(*rig.humanPose, *records.workspace->m_SkeletonPose);
    HumanPose& pose = *records.output->m_HumanPose;
    pose.m_RootX.t = {1, 2, 3, 0};
    pose.m_GoalArray[kLeftFootGoal].m_X.t = {-0.1f, 0.35f, 0.4f, 0};
    pose.m_GoalArray[kRightFootGoal].m_X.t = {0.1f, 0.1f, 0, 0};

    PrepareGoalsForIK(*records.constant, records.input, *records.workspace, *records.output, *records.state, 0);
    EXPECT_EQ(float4(1, 2, 3, 0), records.workspace->m_SkeletonPose->values[0].t) << "the root is copied";
    // Starts at 1 because the root takes its transform from the human pose. The comparison is
    // exact: with no weight the solver must leave the rotations as they are, not merely close.
    for (uint32_t i = 1; i < rig.humanSkeleton->nodeCount; ++i)
        EXPECT_EQ(rig.humanPose->values[i].q, records.workspace->m_SkeletonPose->values[i].q) << "the solver did not run: " << i;
    // The goals are stored even when nothing was solved, since stabilization in a later evaluation
    // pulls the feet toward these positions.
    EXPECT_EQ(pose.m_GoalArray[kLeftFootGoal].m_X.t, records.state->m_LeftFootX.t);
    EXPECT_EQ(pose.m_GoalArray[kRightFootGoal].m_X.t, records.state->m_RightFootX.t);

    // With a weight the solver brings the foot to its goal; every weight is cleared after.
    skeleton::SkeletonPoseCopy(*rig.humanPose, *records.workspace->m_SkeletonPose);
    // With the root at identity the goal can be compared directly with the global foot position
    // further down.
    pose.m_RootX = xform();
    const int32_t leftLowerLeg = rig.rig.m_HumanBoneIndex[kLeftLowerLeg];
    // A half angle of 0.15 bends the knee by 0.3 rad about x. The leg is then not straight when
    // the solver starts, so the direction of its bend is defined.
    records.workspace->m_SkeletonPose->values[static_cast<size_t>(leftLowerLeg)].q = {std::sin(0.15f), 0, 0, std::cos(0.15f)};
    // The goal is within reach: the upper leg starts at (-0.1, 1, 0) and the goal is (-0.1, 0.35,
    // 0.4), about 0.76 away, while the leg is 0.45 + 0.45 = 0.9 long. A goal beyond 0.9 could not
    // be met within the tolerance.
    pose.m_GoalArray[kLeftFootGoal].m_WeightT = 1.0f;
    pose.m_LookAtWeight = {0, 0, 0, 0};
    PrepareGoalsForIK(*records.constant, records.input, *records.workspace, *records.output, *records.state, 0);
    skeleton::SkeletonPoseComputeGlobal(*rig.humanSkeleton, *records.workspace->m_SkeletonPose, *records.workspace->m_SkeletonPoseGlobal);
    const float4 foot = records.workspace->m_SkeletonPoseGlobal->values[static_cast<size_t>(rig.rig.m_HumanBoneIndex[kLeftFoot])].t;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pose.m_GoalArray[kLeftFootGoal].m_X.t[i], foot[i], 1e-3f) << i;
    for (const HumanGoal& goal : pose.m_GoalArray)
        EXPECT_EQ(0.0f, goal.m_WeightT + goal.m_WeightR + goal.m_HintWeightT);
}

TEST(AvatarRecordsTests, TheHumanPoseLandsOnTheAvatarSkeletonWithItsHipsWhereTheHumanSkeletonHasThem)
{
    AvatarRig rig;
    HumanoidRecords records(rig);
    HumanPose& pose = *records.output->m_HumanPose;
    pose.m_RootX.t = {0.3f, 0.9f, -0.2f, 0};
    // The half angle of 0.3 turns the body by 0.6 rad about y.
    pose.m_RootX.q = {0, std::sin(0.3f), 0, std::cos(0.3f)};
    pose.m_DoFArray[21] = 0.3f; // left upper leg front-back
    xform rootX;
    rootX.t = {5, 0, 0, 0};

    RetargetHumanToSkeleton(*records.constant, records.input, *records.workspace, rootX, *records.output);
    skeleton::SkeletonPose& avatar = *records.output->m_SkeletonPose;
    skeleton::SkeletonPose* avatarGlobal = skeleton::CreateSkeletonPose(*rig.avatarSkeleton, rig.allocator);
    skeleton::SkeletonPoseComputeGlobal(*rig.avatarSkeleton, avatar, *avatarGlobal);
    skeleton::SkeletonPose& human = *records.workspace->m_SkeletonPose;
    skeleton::SkeletonPose* humanGlobal = skeleton::CreateSkeletonPose(*rig.humanSkeleton, rig.allocator);
    // The human pose does not contain rootX, but the avatar pose carries it in its root node. That
    // is why the comparison below multiplies the human side by rootX.
    skeleton::SkeletonPoseComputeGlobal(*rig.humanSkeleton, human, *humanGlobal);

    ExpectXformNear(rootX, avatar.values[0], "the avatar root");
    // The Armature lies between root and hips and has its own offset of 0.5 in y. As it must not
    // move, the local transform of the hips has to make up for it, or the whole body would be
    // displaced.
    ExpectXformNear(rig.avatarPose->values[1], avatar.values[1], "the Armature keeps its reference pose");
    // Every human node stands, in the avatar, where the human skeleton puts it below rootX.
    for (uint32_t h = 1; h < rig.humanSkeleton->nodeCount; ++h)
        ExpectXformNear(math::xformMul(rootX, humanGlobal->values[h]), avatarGlobal->values[h + 1], "human node", 1e-3f);
    const uint32_t upperLeg = static_cast<uint32_t>(rig.rig.m_HumanBoneIndex[kLeftUpperLeg]);
    // Both components are zero for an unrotated leg. Taking absolute values first keeps two
    // opposite signs from cancelling out.
    EXPECT_GT(std::fabs(human.values[upperLeg].q.x) + std::fabs(human.values[upperLeg].q.z), 0.01f) << "the muscle turned the leg";

    skeleton::DestroySkeletonPose(humanGlobal, rig.allocator);
    skeleton::DestroySkeletonPose(avatarGlobal, rig.allocator);
}

TEST(AvatarRecordsTests, TheHumanPoseReadFromARetargetedSkeletonIsThePoseThatMadeIt)
{
    AvatarRig rig;
    // Set before the records are built, so that the constant and the direct retarget below work
    // with the same scale.
    rig.rig.m_Scale = 1.5f;
    HumanoidRecords records(rig);
    // A pose of muscles the rig has and a turned, raised root, retargeted onto the human
    // skeleton, then read back from it.
    HumanPose source;
    source.m_RootX.t = {0.3f, 0.9f, -0.2f, 0};
    source.m_RootX.q = {0, std::sin(0.3f), 0, std::cos(0.3f)};
    const int muscles[] = {0, 1, 2, 21, 22, 23, 24, 29, 30, 31, 39, 40, 41};
    // Gives the muscles small values of both signs, between -0.1 and 0.2: muscle 21 has remainder
    // 0 and gets -0.1, muscle 41 has remainder 6 and gets 0.2.
    for (int m : muscles)
        source.m_DoFArray[m] = 0.05f * float(m % 7) - 0.1f;
    HumanPose retargeted;
    skeleton::SkeletonPose& local = *records.workspace->m_SkeletonPose;
    xform rootX;
    rootX.t = {2, 0, 1, 0};
    rootX.q = {0, std::sin(-0.4f), 0, std::cos(-0.4f)};
    // Leaves its result in the workspace pose, which HumanPoseFromSkeleton reads below. Both calls
    // must get the same rootX, or the root read back would differ from the source by the offset
    // between them.
    human::RetargetHumanPoseToSkeleton(rig.rig, source, nullptr, rootX, retargeted, local, *records.workspace->m_SkeletonPoseWork);

    HumanPose& pose = *records.output->m_HumanPose;
    // This weight and the look-at weight start above zero, otherwise the checks that they are
    // cleared would prove nothing.
    pose.m_GoalArray[kLeftHandGoal].m_WeightT = 1.0f;
    pose.m_LookAtWeight = {0, 0, 1, 0};
    // Stabilization would give the feet goals a weight of 1 and pull them toward the stored
    // positions, so it has to be off for this round trip.
    records.input.m_StabilizeFeet = false;
    HumanPoseFromSkeleton(*records.constant, records.input, *records.workspace, *records.state, rootX, *records.output, 0);
    ExpectXformNear(source.m_RootX, pose.m_RootX, "root", 1e-3f);
    for (int m : muscles)
        EXPECT_NEAR(source.m_DoFArray[m], pose.m_DoFArray[m], 1e-3f) << "muscle " << m;
    // The goals are where the end bones are; every weight is cleared.
    skeleton::SkeletonPoseComputeGlobal(*rig.humanSkeleton, local, *records.workspace->m_SkeletonPoseGlobal);
    HumanPose again;
    skeleton::SkeletonPose* scratch = skeleton::CreateSkeletonPose(*rig.humanSkeleton, rig.allocator);
    // The goals are not compared as they stand in the pose. Retargeting once more with the same
    // rootX brings them into the space of the global skeleton pose, and the scratch pose keeps the
    // workspace pose from being overwritten.
    human::RetargetHumanPoseToSkeleton(rig.rig, pose, nullptr, rootX, again, *scratch, *records.workspace->m_SkeletonPoseWork);
    const skeleton::SkeletonPose& global = *records.workspace->m_SkeletonPoseGlobal;
    const int32_t hand = rig.rig.m_HumanBoneIndex[kLeftHand];
    const int32_t foot = rig.rig.m_HumanBoneIndex[kRightFoot];
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(global.values[size_t(hand)].t[i], again.m_GoalArray[kLeftHandGoal].m_X.t[i], 1e-3f) << i;
        EXPECT_NEAR(global.values[size_t(foot)].t[i], again.m_GoalArray[kRightFootGoal].m_X.t[i], 1e-3f) << i;
    }
    EXPECT_EQ(0.0f, pose.m_GoalArray[kLeftHandGoal].m_WeightT);
    EXPECT_EQ(float4(0, 0, 0, 0), pose.m_LookAtWeight);
    skeleton::DestroySkeletonPose(scratch, rig.allocator);
}

TEST(AvatarRecordsTests, StabilizedFeetAreHeldTowardWhereTheyWereFromTheSecondEvaluationOn)
{
    AvatarRig rig;
    HumanoidRecords records(rig);
    skeleton::SkeletonPoseCopy(*rig.humanPose, *records.workspace->m_SkeletonPose);
    records.input.m_StabilizeFeet = true;
    records.input.m_FeetStabilization = 0.5f;
    // The stored feet lie on opposite sides in z, so a mix-up of left and right would show as a
    // wrong sign.
    records.state->m_LeftFootX.t = {-0.1f, 0.0f, 1.0f, 0};
    records.state->m_RightFootX.t = {0.1f, 0.0f, -1.0f, 0};
    const HumanPose& pose = *records.output->m_HumanPose;
    struct Case
    {
        bool firstEval;
        float leftZ, rightZ;
    };
    // The rest pose's feet are at z 0; held halfway to 1 and -1 once it is not the first.
    const Case cases[] = {{true, 0.0f, 0.0f}, {false, 0.5f, -0.5f}};
    // Both cases share one state. The second expects 0 + 0.5 * (1 - 0) = 0.5 for the left foot,
    // which works only if the first run left the stored foot at z 1. HumanPoseFromSkeleton
    // therefore reads the stored feet but does not update them.
    for (const Case& c : cases)
    {
        records.state->m_FirstEval = c.firstEval;
        HumanPoseFromSkeleton(*records.constant, records.input, *records.workspace, *records.state, xform(), *records.output, 0);
        EXPECT_NEAR(c.leftZ, pose.m_GoalArray[kLeftFootGoal].m_X.t.z, 1e-4f) << c.firstEval;
        EXPECT_NEAR(c.rightZ, pose.m_GoalArray[kRightFootGoal].m_X.t.z, 1e-4f) << c.firstEval;
        // The feet goals get full weight even in the first evaluation, when the stored positions
        // are ignored. The hand goals stay at zero, so stabilization does not make the solver move
        // the arms.
        EXPECT_EQ(1.0f, pose.m_GoalArray[kLeftFootGoal].m_WeightT);
        EXPECT_EQ(1.0f, pose.m_GoalArray[kRightFootGoal].m_WeightR);
        EXPECT_EQ(0.0f, pose.m_GoalArray[kLeftHandGoal].m_WeightT);
    }
}

TEST(AvatarRecordsTests, TheFeetPivotLeansToTheStillerFootAndTheRootDeltaTakesTheHumanScale)
{
    AvatarRig rig;
    rig.rig.m_Scale = 2.0f;
    HumanoidRecords records(rig);
    struct Case
    {
        float leftSpeed, rightSpeed, pivotWeight;
    };
    // Equal speeds or none: the middle; one foot still: fully on it; 1 against 3: p 0.75, a 0.5.
    const Case cases[] = {{0, 0, 0.5f}, {1, 1, 0.5f}, {0, 2, 1.0f}, {2, 0, 0.5f}, {1, 3, 0.625f}};
    for (const Case& c : cases)
    {
        MotionOutput motion;
        // Has to come before the fields are set, since a reset afterwards would discard them.
        MotionOutputReset(motion);
        motion.leftFootSpeed = c.leftSpeed;
        motion.rightFootSpeed = c.rightSpeed;
        motion.leftFootX.t = {-1, 0, 0, 0};
        motion.rightFootX.t = {1, 0, 0, 0};
        motion.motionX.q = {0, std::sin(0.25f), 0, std::cos(0.25f)};
        UpdateFeetPivot(*records.constant, *records.state, motion);
        EXPECT_NEAR(c.pivotWeight, records.state->m_PivotWeight, 1e-5f) << c.leftSpeed << " " << c.rightSpeed;
        // Places the pivot between the feet, which are at -1 and 1, and applies the human scale of
        // 2. A weight of 1 gives 2 * (1 - 2) = -2, the scaled left foot, and 0.625 gives 2 * (1 -
        // 1.25) = -0.5.
        const float pivotX = 2.0f * (1.0f - 2.0f * c.pivotWeight);
        EXPECT_NEAR(pivotX, records.state->m_Pivot.x, 1e-5f);
        // The root turned about the pivot: the pivot itself stays where it was.
        const float4 moved = math::xformMulVec(motion.motionX, records.state->m_Pivot);
        EXPECT_NEAR(pivotX, moved.x, 1e-4f);
        EXPECT_NEAR(0.0f, moved.z, 1e-4f);
    }

    MotionOutput motion;
    MotionOutputReset(motion);
    motion.deltaTime = 1.0f;
    motion.velocity = {0.5f, 0, 0, 0};
    xform x;
    x.t = {0, 1, 0, 0};
    // The half angle is a quarter of pi, so the root is turned by 90 degrees about y and its own x
    // axis points along -z. The step is 0.5 * 1 second * scale 2 = 1, which takes (0, 1, 0) to (0,
    // 1, -1).
    x.q = {0, std::sin(0.7853982f), 0, std::cos(0.7853982f)};
    ApplyRootDelta(*records.constant, motion, x);
    // Half a unit along the root's turned x, twice over in human scale.
    EXPECT_NEAR(0.0f, x.t.x, 1e-5f);
    EXPECT_NEAR(1.0f, x.t.y, 1e-5f);
    EXPECT_NEAR(-1.0f, x.t.z, 1e-5f);
    AvatarConstant* generic = CreateAvatarConstant(rig.avatarSkeleton, rig.avatarPose, rig.avatarPose, nullptr, nullptr, -1, xform(), rig.allocator);
    xform y;
    ApplyRootDelta(*generic, motion, y);
    // The same motion without a human rig: no scale is applied, so the step stays 0.5.
    EXPECT_NEAR(0.5f, y.t.x, 1e-5f);
    DestroyAvatarConstant(generic, rig.allocator);
}

TEST(AvatarRecordsTests, FingersTurnOnlyTheBonesTheHandHasEvenWithAGapInAFinger)
{
    AvatarRig rig;
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(*rig.humanSkeleton, rig.allocator);
    skeleton::SkeletonPoseCopy(*rig.humanPose, *pose);
    // The index finger (1) on nodes 2, -, 4: no intermediate phalanx.
    int32_t bones[15];
    for (int32_t& bone : bones)
        bone = -1;
    // The array holds three phalanges for each of five fingers, so finger f starts at 3 * f. Entry
    // 4, the intermediate phalanx of finger 1, stays -1 and has to be skipped without shifting the
    // distal one.
    bones[3] = 2;
    bones[5] = 4;
    HandPose hand;
    hand.m_DoFArray[4] = 0.5f; // index 1 stretched
    hand.m_DoFArray[5] = 0.4f; // index spread
    hand.m_DoFArray[7] = 0.7f; // index 3 stretched
    FingersFromHandPose(*rig.humanSkeleton, bones, hand, *pose);
    // JointRotationToDoF turns the rotations back into DoF values. The spread comes out in y and
    // the stretch in z, and both act on the proximal bone together.
    const float4 proximal = skeleton::JointRotationToDoF(*rig.humanSkeleton, *pose, 2);
    const float4 distal = skeleton::JointRotationToDoF(*rig.humanSkeleton, *pose, 4);
    EXPECT_NEAR(0.4f, proximal.y, 1e-4f);
    EXPECT_NEAR(0.5f, proximal.z, 1e-4f);
    EXPECT_NEAR(0.7f, distal.z, 1e-4f);
    for (uint32_t i = 0; i < rig.humanSkeleton->nodeCount; ++i)
    {
        // Entries of -1 must not reach any node, so the rest of the skeleton is compared exactly.
        if (i != 2 && i != 4)
        {
            EXPECT_EQ(rig.humanPose->values[i].q, pose->values[i].q) << i;
        }
    }
    skeleton::DestroySkeletonPose(pose, rig.allocator);
}

TEST(AvatarRecordsTests, AHandResetClearsEveryValueAndTheCopyTakesOnlyTheFingers)
{
    HandPose hand;
    hand.m_GrabX.t = {1, 2, 3, 0};
    // 19 is 4 * 4 + 3, the last stretch of the little finger, so a copy or reset loop that ends
    // one short is caught.
    hand.m_DoFArray[19] = 0.5f;
    hand.m_Override = hand.m_CloseOpen = hand.m_InOut = hand.m_Grab = 1.0f;
    HandPose copy;
    CopyHandDoF(hand, copy);
    EXPECT_EQ(0.5f, copy.m_DoFArray[19]);
    // The source has 1 here and a grab position of (1, 2, 3), so zeros in the copy show that
    // neither was carried over.
    EXPECT_EQ(0.0f, copy.m_Grab);
    EXPECT_EQ(float4(0, 0, 0, 0), copy.m_GrabX.t);
    ResetHandPose(hand);
    EXPECT_EQ(float4(0, 0, 0, 0), hand.m_GrabX.t);
    EXPECT_EQ(0.0f, hand.m_DoFArray[19]);
    // Each of the four was set to 1, so one that the reset missed would make the sum 1.
    EXPECT_EQ(0.0f, hand.m_Override + hand.m_CloseOpen + hand.m_InOut + hand.m_Grab);
}
}
