/*
 * Checks the clip steps against clips small enough to work out by hand: a forward ramp from 0 to 1
 * over one second, so that sampled value, travel and time share the same numbers. Targets are
 * filled beforehand with values the steps can't produce, such as -5 or -9, which shows whether a
 * step wrote them or left them alone. Generic cases use a four-node avatar with simple offsets.
 * The humanoid cases compare against the same retargeting called directly.
 */
#include "Runtime/Animation/playables/ClipPlayableSteps.h"

#include "Runtime/Animation/animator/AvatarRecordsTesting.h"

#include "Runtime/Animation/avatar/HumanClipPose.h"
#include "Runtime/Animation/avatar/HumanPose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace clip_playable_steps_tests
{
using namespace vuzuriz;
using namespace vuzuriz::animation;
using math::float4;
using math::xform;

// Compares translation, scale and rotation within one tolerance; `what` names the transform in the
// failure message.
void ExpectXformNear(const xform& expected, const xform& actual, const char* what, float tolerance = 1e-4f)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(expected.t[i], actual.t[i], tolerance) << what << " t" << i;
        EXPECT_NEAR(expected.s[i], actual.s[i], tolerance) << what << " s" << i;
    }
    // A quaternion and its negation are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(1.0f, std::fabs(math::dot4(expected.q, actual.q)), tolerance) << what << " q";
}

// A looping one-second clip of one dense curve, the root's forward position, going from 0 to 1
// at 10 frames a second; the curve doubles as the root's forward slot.
struct ForwardClip
{
    ClipMuscleConstant clip;
    Clip curves {};
    float samples[11];
    ValueDelta deltas[1] = {{0, 1}};

    ForwardClip()
    {
        // Eleven samples span ten intervals, so frame f lies at f / 10 seconds. Time 0.75 falls
        // halfway between frames 7 and 8, 0.7 and 0.8, and gives 0.75.
        for (int f = 0; f < 11; ++f)
            samples[f] = 0.1f * float(f);
        curves.m_DenseClip.m_FrameCount = 11;
        curves.m_DenseClip.m_CurveCount = 1;
        curves.m_DenseClip.m_SampleRate = 10;
        curves.m_DenseClip.m_SampleArraySize = 11;
        curves.m_DenseClip.m_SampleArray.Set(samples);
        clip.m_Clip.Set(&curves);
        clip.m_StopTime = 1.0f;
        clip.m_LoopTime = true;
        // Curve 0 feeds the root's third component, which is why the tests read the travel from
        // t.z.
        clip.m_IndexArray[kRootSlot + 2] = 0;
        clip.m_ValueArrayDeltaCount = 1;
        // The pair 0 and 1 matches the curve's first and last samples, the numbers needed to carry
        // motion over the loop.
        clip.m_ValueArrayDelta.Set(deltas);
    }
};

// The node's records as a clip playable keeps them.
struct Node
{
    // Members are initialised in declaration order: the clip and the allocator have to stay above
    // the cache and the sample, whose initialisers use them.
    ForwardClip forward;
    memory::VuzurizAllocator allocator {kMemAnimation};
    StreamCache* memory = CreateStreamCache(forward.curves, 1, allocator);
    ClipOutput* sample = CreateClipOutput(forward.curves, allocator);

    ~Node()
    {
        DestroyClipOutput(sample, allocator);
        DestroyStreamCache(memory, allocator);
    }
    // The result points into this node and must not outlive it. Time fields not set here keep
    // their defaults.
    ClipStepInput At(float previous, float now)
    {
        ClipStepInput input;
        input.clip = &forward.clip;
        input.memory = memory;
        input.sample = sample;
        input.time.normalizedTime = now;
        input.previousNormalizedTime = previous;
        return input;
    }
};

struct Written
{
    int calls = 0;
    float value = -1;
    // Static so that it fits the plain function pointer in ClipStepOutput; the instance comes back
    // through `context`.
    static void Write(void* context, const float* values)
    {
        Written& written = *static_cast<Written*>(context);
        ++written.calls;
        written.value = values[0];
    }
};

TEST(ClipPlayableStepsTests, TheGenericPartsSampleOnlyWhenAskedAndRunEachFollowUpByItsFlag)
{
    struct Case
    {
        bool motion, values;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases)
    {
        // A fresh node for each case, so that no sample or stream position carries over from the
        // one before.
        Node node;
        // The curve stays between 0 and 1, so -5 can only mean that the clip was not sampled.
        node.sample->m_Values[0] = -5;
        MotionOutput motion;
        // The step lasts half a second, so a delta time still at -1 shows the motion was left
        // alone.
        motion.deltaTime = -1;
        Written written;
        ClipStepOutput output;
        output.motion = &motion;
        output.writeValues = &Written::Write;
        output.context = &written;
        EvaluateGenericClipParts(node.At(0.25f, 0.75f), output, c.motion, c.values);
        const bool sampled = c.motion || c.values;
        EXPECT_NEAR(sampled ? 0.75f : -5.0f, node.sample->m_Values[0], 1e-5f) << c.motion << c.values;
        // The writer runs once when values are asked for and not at all otherwise, even when the
        // motion flag caused the clip to be sampled.
        EXPECT_EQ(c.values ? 1 : 0, written.calls) << c.motion << c.values;
        if (c.values)
        {
            EXPECT_NEAR(0.75f, written.value, 1e-5f);
        }
        // Half the clip's second from a quarter to three quarters: half a unit forward.
        if (c.motion)
        {
            xform delta;
            MotionOutputDeltaX(delta, motion);
            EXPECT_NEAR(0.5f, delta.t.z, 1e-4f) << c.values;
            EXPECT_NEAR(0.5f, motion.deltaTime, 1e-5f);
        }
        else
            EXPECT_EQ(-1.0f, motion.deltaTime) << c.values;
    }
}

TEST(ClipPlayableStepsTests, TheGenericMotionCrossesTheLoopAsTheClipPlays)
{
    // From 0.9 to 1.1 of a looping clip: the root wraps to its start and goes on.
    Node node;
    MotionOutput motion;
    ClipStepOutput output;
    output.motion = &motion;
    EvaluateGenericClipParts(node.At(0.9f, 1.1f), output, true, false);
    xform delta;
    MotionOutputDeltaX(delta, motion);
    // 0.1 up to the clip's end plus 0.1 from its start. Subtracting the two samples directly would
    // give 0.1 - 0.9 = -0.8.
    EXPECT_NEAR(0.2f, delta.t.z, 1e-3f);
    // Time 1.1 lies in cycle 1, at 0.1 within it, which is also the sampled value.
    EXPECT_EQ(1.0f, output.cycle);
    EXPECT_NEAR(0.1f, node.sample->m_Values[0], 1e-5f);
}

TEST(ClipPlayableStepsTests, AStepLeavesTheStreamAtTheNodesTimeSoTheNextFrameReadsOnFromThere)
{
    // One streamed curve, the root's forward position, rising 1 a second, with a key at 0 and
    // one at 0.5 s.
    struct StreamedForward
    {
        ClipMuscleConstant clip;
        Clip curves {};
        uint32_t words[14];
        ValueDelta deltas[1] = {{0, 1}};
    } streamed;
    const float keys[14] = {0, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 0, 0, 1, 0.5f};
    // Copies the bits of each float unchanged; a plain assignment would convert the number and
    // turn 0.5 into 0.
    for (int i = 0; i < 14; ++i)
        std::memcpy(&streamed.words[i], &keys[i], 4);
    // The second word of each seven-word key is an integer, and integer 1 has other bits than
    // 1.0f, so these two are set after the copy.
    streamed.words[1] = streamed.words[8] = 1;
    streamed.curves.m_StreamedClip.dataSize = 14;
    streamed.curves.m_StreamedClip.curveCount = 1;
    streamed.curves.m_StreamedClip.data.Set(streamed.words);
    streamed.clip.m_Clip.Set(&streamed.curves);
    streamed.clip.m_StopTime = 1.0f;
    streamed.clip.m_LoopTime = true;
    streamed.clip.m_IndexArray[kRootSlot + 2] = 0;
    streamed.clip.m_ValueArrayDeltaCount = 1;
    streamed.clip.m_ValueArrayDelta.Set(streamed.deltas);

    memory::VuzurizAllocator allocator(kMemAnimation);
    StreamCache* memory = CreateStreamCache(streamed.curves, 1, allocator);
    ClipOutput* sample = CreateClipOutput(streamed.curves, allocator);
    // The middle frame lands exactly on the second key, so the steps end before it, on it and past
    // it.
    const float frames[] = {0.25f, 0.5f, 0.75f};
    float previous = 0;
    for (float now : frames)
    {
        ClipStepInput input;
        input.clip = &streamed.clip;
        input.memory = memory;
        input.sample = sample;
        input.time.normalizedTime = now;
        input.previousNormalizedTime = previous;
        MotionOutput motion;
        ClipStepOutput output;
        output.motion = &motion;
        // Both variants run the same step on one cache. The generic pass leaves the stream at
        // `now`, so the humanoid pass has to go back to `previous` and forward again.
        for (int humanoid = 0; humanoid < 2; ++humanoid)
        {
            if (humanoid)
                EvaluateHumanoidClipParts(input, output, true, false);
            else
                EvaluateGenericClipParts(input, output, true, false);
            // The clip lasts one second, so normalised time equals stream time. Sampling the
            // previous time last would leave 0.25 here when now is 0.5.
            EXPECT_EQ(now, memory->time) << now << " " << humanoid;
            EXPECT_NEAR(now, sample->m_Values[0], 1e-5f) << now;
            xform delta;
            MotionOutputDeltaX(delta, motion);
            // Each frame advances 0.25, and the curve rises by 1 a second, so the root travels
            // 0.25 as well.
            EXPECT_NEAR(now - previous, delta.t.z, 1e-4f) << now;
        }
        previous = now;
    }
    DestroyClipOutput(sample, allocator);
    DestroyStreamCache(memory, allocator);
}

TEST(ClipPlayableStepsTests, TheHumanoidPoseIsTheClipsPoseAtTheNodesTimeAndLeavesTheMotionAlone)
{
    Node node;
    human::HumanPose pose;
    human::HumanPoseReset(pose);
    MotionOutput motion;
    // A motion target is supplied although motion isn't asked for; the flag alone has to keep this
    // value at -1.
    motion.deltaTime = -1;
    Written written;
    ClipStepOutput output;
    output.pose = &pose;
    output.motion = &motion;
    output.writeValues = &Written::Write;
    output.context = &written;
    EvaluateHumanoidClipParts(node.At(0.2f, 0.6f), output, false, true);
    EXPECT_EQ(-1.0f, motion.deltaTime);
    EXPECT_EQ(1, written.calls);

    // The same as the clip's human pose over the single instant, straight from its curves.
    human::HumanPose expected;
    human::HumanPoseReset(expected);
    ClipNodeTime time;
    time.normalizedTime = 0.6f;
    // Reads the sample the step left in the node at 0.6, so it must come after the evaluation
    // above.
    HumanPoseAtClipInstant(node.forward.clip, node.sample->m_Values, time, false, expected);
    ExpectXformNear(expected.m_RootX, pose.m_RootX, "root");

    // With the motion asked for too, the step is the humanoid root's.
    EvaluateHumanoidClipParts(node.At(0.2f, 0.6f), output, true, false);
    // From 0.2 to 0.6 of a one-second clip is 0.4 seconds.
    EXPECT_NEAR(0.4f, motion.deltaTime, 1e-5f);
    // Still one call: in the humanoid parts the value writer belongs to the pose flag, which is
    // clear this time.
    EXPECT_EQ(1, written.calls);
}

// A generic avatar: root (0), "Armature" (1) under it, "Hips" (2) under that carrying root
// motion, and "Prop" (3) under the hips.
struct GenericAvatar
{
    // Has to stay the first member, since the skeleton and the pose below are allocated from it
    // during initialisation.
    memory::VuzurizAllocator allocator {kMemAnimation};
    skeleton::Skeleton* skeleton = skeleton::CreateSkeleton(4, 0, allocator);
    skeleton::SkeletonPose* pose = skeleton::CreateSkeletonPose(*skeleton, allocator);
    AvatarConstant* constant = nullptr;

    explicit GenericAvatar(int32_t rootMotionBone)
    {
        const int32_t parents[4] = {-1, 0, 1, 2};
        for (uint32_t i = 0; i < 4; ++i)
        {
            skeleton->nodes[i] = {parents[i], -1};
            skeleton->nodeIds[i] = 10 + i;
        }
        // Away from the origin on purpose, so that a root left unreset would show up in the
        // reference pose.
        pose->values[0].t = {5, 5, 5, 0};
        pose->values[1].t = {0, 0.5f, 0, 0};
        pose->values[2].t = {0, 1, 0, 0};
        pose->values[3].t = {0.25f, 0, 0, 0};
        // Bone 2 gives a chain of nodes 2 and 1, and -1 gives none. The same pose is passed for
        // both pose arguments.
        constant = CreateAvatarConstant(skeleton, pose, pose, nullptr, nullptr, rootMotionBone, xform(), allocator);
    }
    ~GenericAvatar()
    {
        // The avatar constant goes before the pose and the skeleton it was built from.
        DestroyAvatarConstant(constant, allocator);
        skeleton::DestroySkeletonPose(pose, allocator);
        skeleton::DestroySkeleton(skeleton, allocator);
    }
};

xform Translated(float x, float y, float z)
{
    xform x0;
    x0.t = {x, y, z, 0};
    return x0;
}

TEST(ClipPlayableStepsTests, AReferencePoseStandsTheRootChainOnItsTransformUnderAnIdentityRoot)
{
    struct Case
    {
        int32_t rootMotionBone;
        xform top; // the chain top's expected local transform
    };
    const xform reference = Translated(2, 0, -1);
    // With a root chain its top (the Armature) carries the reference; without one the pose is
    // the default pose with only its root reset.
    const Case cases[] = {{2, Translated(2, 0.5f, -1)}, {-1, Translated(0, 0.5f, 0)}};
    for (const Case& c : cases)
    {
        GenericAvatar avatar(c.rootMotionBone);
        ClipAvatarRecords records;
        // The other records stay null, so the reference pose comes from the stored default pose
        // and not from retargeting.
        records.constant = avatar.constant;
        records.referenceX[0] = reference;
        skeleton::SkeletonPose* out = skeleton::CreateSkeletonPose(*avatar.skeleton, avatar.allocator);
        skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(*avatar.skeleton, avatar.allocator);
        skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(*avatar.skeleton, avatar.allocator);
        ComputeHumanReferencePose(records, reference, *out, *local, *global);
        ExpectXformNear(xform(), out->values[0], "root");
        ExpectXformNear(c.top, out->values[1], "chain top");
        // Below the chain's top the local transforms are unchanged; only the top absorbs the
        // reference.
        ExpectXformNear(avatar.pose->values[2], out->values[2], "hips");
        ExpectXformNear(avatar.pose->values[3], out->values[3], "prop");
        // The hips stand where the reference puts the default pose's chain.
        skeleton::SkeletonPoseComputeGlobal(*avatar.skeleton, *out, *global);
        // The heights add up along the chain: 0.5 for the Armature and 1 for the hips give 1.5,
        // shifted by the reference's (2, 0, -1).
        if (c.rootMotionBone != -1)
            ExpectXformNear(Translated(2, 1.5f, -1), global->values[2], "hips in the reference");
        skeleton::DestroySkeletonPose(global, avatar.allocator);
        skeleton::DestroySkeletonPose(local, avatar.allocator);
        skeleton::DestroySkeletonPose(out, avatar.allocator);
    }
}

TEST(ClipPlayableStepsTests, ThePoseStepsMakeTheReferencePosesOnlyWithoutThePoseAndAllThreeWithTheSkeletonFlag)
{
    struct Case
    {
        bool references, pose, skeleton;
        int32_t rootMotionBone;
        int written; // how many of the three reference poses the step fills
    };
    const Case cases[] = {
        {true, false, false, 2, 1},
        {true, false, true, 2, 3},
        {true, true, true, 2, 0},   // the pose step runs instead
        {false, false, true, 2, 0}, // not asked for
        {true, false, true, -1, 0}, // no root chain
    };
    for (const Case& c : cases)
    {
        GenericAvatar avatar(c.rootMotionBone);
        ClipAvatarRecords records;
        records.constant = avatar.constant;
        // Offsets of 1, 2 and 3 along x tell the poses apart, so one stood on the wrong transform
        // would be caught.
        for (int i = 0; i < 3; ++i)
            records.referenceX[i] = Translated(float(i + 1), 0, 0);
        Node node;
        node.sample->m_Values[0] = -5;
        ClipStepOutput output;
        skeleton::SkeletonPose* poses[3];
        for (int i = 0; i < 3; ++i)
        {
            poses[i] = skeleton::CreateSkeletonPose(*avatar.skeleton, avatar.allocator);
            // Marks each pose as unwritten; a filled one has its index plus 1 in x and 0.5 in y.
            poses[i]->values[1].t = {-9, -9, -9, 0};
            output.referencePoses[i] = poses[i];
        }
        // Output.pose is null in this run. With the skeleton flag the clip is still sampled, but
        // this avatar isn't human, so nothing is retargeted.
        EvaluateClipPoseParts(node.At(0, 0.5f), output, records, c.references, c.pose, c.skeleton);
        for (int i = 0; i < 3; ++i)
        {
            const float x = i < c.written ? float(i + 1) : -9.0f;
            const float y = i < c.written ? 0.5f : -9.0f;
            EXPECT_NEAR(x, poses[i]->values[1].t.x, 1e-5f) << i << " " << c.references << c.pose << c.skeleton << c.rootMotionBone;
            EXPECT_NEAR(y, poses[i]->values[1].t.y, 1e-5f) << i;
            skeleton::DestroySkeletonPose(poses[i], avatar.allocator);
        }
        // The pose step needs no humanoid avatar.
        if (c.pose)
        {
            human::HumanPose pose;
            human::HumanPoseReset(pose);
            // No curve drives the root's x, so 0 in place of -9 shows that the pose was written.
            pose.m_RootX.t = {-9, -9, -9, 0};
            ClipStepOutput posed;
            posed.pose = &pose;
            EvaluateClipPoseParts(node.At(0, 0.5f), posed, records, c.references, c.pose, c.skeleton);
            EXPECT_NEAR(0.0f, pose.m_RootX.t.x, 1e-5f);
        }
        // The clip is sampled only for the pose and skeleton follow-ups.
        EXPECT_NEAR(c.pose || c.skeleton ? 0.5f : -5.0f, node.sample->m_Values[0], 1e-5f);
    }
}
TEST(ClipPlayableStepsTests, OnAHumanoidTheReferencePoseIsTheNeutralPoseRetargetedAndTheSkeletonStepTheClipsPose)
{
    avatar_records_testing::AvatarRig rig;
    avatar_records_testing::HumanoidRecords records(rig);
    ClipAvatarRecords avatar;
    avatar.constant = records.constant;
    avatar.input = &records.input;
    avatar.workspace = records.workspace;
    avatar.output = records.output;
    const uint32_t count = rig.avatarSkeleton->nodeCount;
    memory::VuzurizAllocator& allocator = rig.allocator;

    // What the runtime makes of the neutral pose, straight through the retargeting.
    human::HumanPoseReset(*records.output->m_HumanPose);
    RetargetHumanToSkeleton(*records.constant, records.input, *records.workspace, xform(), *records.output);
    // Kept as a copy, because later retargeting goes through records.output and overwrites the
    // neutral pose there.
    skeleton::SkeletonPose* neutral = skeleton::CreateSkeletonPose(*rig.avatarSkeleton, allocator);
    skeleton::SkeletonPoseCopy(*records.output->m_SkeletonPose, *neutral);

    skeleton::SkeletonPose* reference = skeleton::CreateSkeletonPose(*rig.avatarSkeleton, allocator);
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose(*rig.avatarSkeleton, allocator);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose(*rig.avatarSkeleton, allocator);
    // The reference's 3 along x must not appear anywhere in the result, as this avatar has no
    // chain to carry it.
    ComputeHumanReferencePose(avatar, Translated(3, 0, 0), *reference, *local, *global);
    // No root-motion chain: only the root entry is reset.
    ExpectXformNear(xform(), reference->values[0], "root");
    for (uint32_t i = 1; i < count; ++i)
        ExpectXformNear(neutral->values[i], reference->values[i], "node");

    // The skeleton step: the clip's human pose at the node's time on the avatar skeleton.
    Node node;
    // Curve 0 now drives this muscle as well as the root, both reading 0.5 at the node's time.
    node.forward.clip.m_IndexArray[kFirstMuscleSlot + 21] = 0; // left upper leg, front-back
    skeleton::SkeletonPose* posed = skeleton::CreateSkeletonPose(*rig.avatarSkeleton, allocator);
    ClipStepOutput output;
    // Only the skeleton target is set. The step builds the human pose in records.output and copies
    // the retargeted result here.
    output.skeletonPose = posed;
    EvaluateClipPoseParts(node.At(0, 0.5f), output, avatar, false, false, true);
    human::HumanPose expected;
    human::HumanPoseReset(expected);
    ClipNodeTime time;
    time.normalizedTime = 0.5f;
    HumanPoseAtClipInstant(node.forward.clip, node.sample->m_Values, time, false, expected);
    // Overwrites what the step left in records.output, which is harmless to the comparison because
    // `posed` holds its own copy.
    human::HumanPoseCopy(*records.output->m_HumanPose, expected, false);
    RetargetHumanToSkeleton(*records.constant, records.input, *records.workspace, xform(), *records.output);
    for (uint32_t i = 0; i < count; ++i)
        ExpectXformNear(records.output->m_SkeletonPose->values[i], posed->values[i], "posed node");
    // The root's travel is motion, not pose; the leg muscle the curve also drives turned the leg.
    const size_t leg = static_cast<size_t>(rig.rig.m_HumanBoneIndex[human::kLeftUpperLeg] + 1);
    // Equal rotations would give 1. Below 0.999 the leg has turned by more than about 5 degrees,
    // so the comparison above can't pass merely because both poses stayed neutral.
    EXPECT_LT(std::fabs(math::dot4(neutral->values[leg].q, posed->values[leg].q)), 0.999f);
    for (skeleton::SkeletonPose* pose : {posed, global, local, reference, neutral})
        skeleton::DestroySkeletonPose(pose, allocator);
}
}
