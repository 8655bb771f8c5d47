/*
 * Checks pose conversion, index lookup, joint axis conversion and blob reading for skeletons
 * against values worked out by hand. The pose tests share a fixture: MakeChain builds a skeleton
 * of four nodes with two poses, and TearDown releases them. The joint axis tests turn rotations
 * into per-axis values and back for four kinds, with and without limits. The blob tests damage one
 * thing in a byte copy of a small skeleton and expect the reader to answer null.
 */
#include "Runtime/Animation/avatar/Skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace vuzuriz;
using namespace vuzuriz::skeleton;
using math::float4;

// Compares lanes with an absolute tolerance, so q and -q count as different although they are the
// same rotation; callers that may get either sign must match it first.
void ExpectSkeletonNear(const float4& expected, const float4& actual, const char* what, float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << what << " lane " << i;
}

// Builds a unit quaternion, lanes x, y, z, w, from the half angle: a quarter turn gives (0, 0,
// 0.7071, 0.7071).
float4 RotZ(float a)
{
    return {0, 0, std::sin(a / 2), std::cos(a / 2)};
}

float4 RotY(float a)
{
    return {0, std::sin(a / 2), 0, std::cos(a / 2)};
}

class SkeletonTests : public ::testing::Test
{
protected:
    // Poses go before the skeleton they were made from, through the allocator that created them.
    void TearDown() override
    {
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
        DestroySkeleton(skeleton, allocator);
    }
    // root -> 1 -> 2, and 3 under the root.
    void MakeChain()
    {
        skeleton = CreateSkeleton(4, 1, allocator);
        const int32_t parents[] = {-1, 0, 1, 0};
        for (int i = 0; i < 4; ++i)
        {
            skeleton->nodes[static_cast<size_t>(i)].parentIndex = parents[i];
            skeleton->nodeIds[static_cast<size_t>(i)] = 100u + static_cast<uint32_t>(i);
        }
        local = CreateSkeletonPose(*skeleton, allocator);
        global = CreateSkeletonPose(*skeleton, allocator);
    }

    memory::VuzurizAllocator allocator {kMemAnimation};
    Skeleton* skeleton = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
};

TEST_F(SkeletonTests, LocalPosesComposeToGlobalAndBack)
{
    MakeChain();
    local->values[0].t = {1, 0, 0, 0};
    // The quarter turn carries node 1's offset (1, 0, 0) to (0, 1, 0), so node 1 lands at (1, 1,
    // 0). Node 2's offset (0, 2, 0) turns to (-2, 0, 0) and lands at (-1, 1, 0); its own scale
    // does not move it.
    local->values[0].q = RotZ(static_cast<float>(M_PI / 2));
    local->values[1].t = {1, 0, 0, 0};
    local->values[2].t = {0, 2, 0, 0};
    local->values[2].s = {2, 2, 2, 1};
    // Node 0's parent entry is ignored by the whole-pose conversion.
    skeleton->nodes[0].parentIndex = 3;
    SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    ExpectSkeletonNear({1, 1, 0, 0}, global->values[1].t, "node 1");
    ExpectSkeletonNear({-1, 1, 0, 0}, global->values[2].t, "node 2");
    skeleton->nodes[0].parentIndex = -1;

    SkeletonPose* back = CreateSkeletonPose(*skeleton, allocator);
    // The range runs from node 2 to node 0, so the comparison below leaves node 3 out.
    SkeletonPoseComputeLocal(*skeleton, *global, *back, 2, 0);
    for (int i = 0; i < 3; ++i)
    {
        ExpectSkeletonNear(local->values[i].t, back->values[i].t, "t back");
        ExpectSkeletonNear(local->values[i].q, back->values[i].q, "q back");
        ExpectSkeletonNear(local->values[i].s, back->values[i].s, "s back");
    }
    // With index = stopIndex only that node is recomputed, from its parent's current global.
    global->values[1].t = {10, 0, 0, 0};
    global->values[1].q = {0, 0, 0, 1};
    // Node 1 now sits at (10, 0, 0) without rotation, so node 2's local (0, 2, 0) gives (10, 2,
    // 0). Getting (-1, 1, 0) would mean the parent had been recomputed too.
    SkeletonPoseComputeGlobal(*skeleton, *local, *global, 2, 2);
    ExpectSkeletonNear({10, 2, 0, 0}, global->values[2].t, "one node");
    ExpectSkeletonNear({10, 0, 0, 0}, global->values[1].t, "parent untouched");
    DestroySkeletonPose(back, allocator);
}

TEST_F(SkeletonTests, ALaterNodeWithoutParentIsItsOwnRootInTheWholePoseConversions)
{
    MakeChain();
    // Under the first root node 3 would end at (1, 5, 0); as its own root it keeps its local (0,
    // 5, 0).
    skeleton->nodes[3].parentIndex = -1;
    local->values[0].t = {1, 0, 0, 0};
    local->values[1].t = {1, 0, 0, 0};
    local->values[3].t = {0, 5, 0, 0};
    SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    ExpectSkeletonNear({0, 5, 0, 0}, global->values[3].t, "second root");
    ExpectSkeletonNear({2, 0, 0, 0}, global->values[1].t, "child of the first root");

    SkeletonAffinePose* affine = CreateSkeletonAffinePose(*skeleton, allocator);
    SkeletonAffinePose* affineGlobal = CreateSkeletonAffinePose(*skeleton, allocator);
    SkeletonPoseToAffine(*local, *affine);
    SkeletonAffinePoseComputeGlobal(*skeleton, *affine, *affineGlobal);
    ExpectSkeletonNear({0, 5, 0, 0}, affineGlobal->values[3].c[3], "affine second root");
    DestroySkeletonAffinePose(affineGlobal, allocator);
    DestroySkeletonAffinePose(affine, allocator);
}

TEST_F(SkeletonTests, NearZeroParentScalesGiveZeroInsteadOfDividing)
{
    MakeChain();
    // The child's scale is divided by the parent's lane by lane: 3 / 2 gives 1.5 for y. The
    // parent's 0 in x and 1e-10 in z both count as zero; plain division would give infinity and
    // 3e10.
    global->values[0].s = {0, 2, 1e-10f, 1};
    global->values[1].s = {3, 3, 3, 1};
    SkeletonPoseComputeLocal(*skeleton, *global, *local, 1, 1);
    ExpectSkeletonNear({0, 1.5f, 0, 1}, local->values[1].s, "relative scale");
}

TEST_F(SkeletonTests, AMirroredAncestorFlipsTheRotationLanesOfItsDescendants)
{
    MakeChain();
    // A negative scale on x alone mirrors space, which reverses turns about y and z but not about
    // x. The global pose stays unused, since the rotation is worked out from local values.
    local->values[1].s = {-1, 1, 1, 1};
    local->values[2].q = {0.1f, 0.2f, 0.3f, 0.927362f};
    // Node 1 mirrored: y and z negate before its (identity) rotation multiplies.
    ExpectSkeletonNear({0.1f, -0.2f, -0.3f, 0.927362f}, SkeletonGetGlobalRotation(*skeleton, *local, 2), "mirrored");
}

TEST_F(SkeletonTests, CopiesLookupsAndMatrices)
{
    MakeChain();
    Skeleton* small = CreateSkeleton(3, 0, allocator);
    SkeletonPose* three = CreateSkeletonPose(*small, allocator);
    for (int i = 0; i < 4; ++i)
        local->values[i].t = {static_cast<float>(i + 1), 0, 0, 0};
    three->values[2].t = {9, 9, 9, 0};
    SkeletonPoseCopy(*local, *three);
    ExpectSkeletonNear({3, 0, 0, 0}, three->values[2].t, "copied");
    EXPECT_EQ(3u, three->count);

    // A path twice in the target answers its lower index; a missing one -1.
    small->nodeIds[0] = 102;
    small->nodeIds[1] = 101;
    small->nodeIds[2] = 101;
    int32_t indices[4];
    // The result has one entry per node of skeleton, holding its index in small: ids 100 and 103
    // are absent, 101 sits at 1 and 2, and 102 at 0.
    SkeletonBuildIndexArray(indices, *skeleton, *small);
    EXPECT_EQ((std::vector<int32_t> {-1, 1, 0, -1}), std::vector<int32_t>(indices, indices + 4));
    int32_t reverse[3];
    // Inverts the array just built, so that one must be filled first. Entries 2 and 1 name nodes 0
    // and 1 of small; its node 2, the duplicate, is named by none and gets -1.
    SkeletonBuildReverseIndexArray(reverse, indices, *skeleton, *small);
    EXPECT_EQ((std::vector<int32_t> {2, 1, -1}), std::vector<int32_t>(reverse, reverse + 3));

    // A quarter turn about z with scale 2 as matrix columns, then composed with a child.
    SkeletonAffinePose* affine = CreateSkeletonAffinePose(*skeleton, allocator);
    SkeletonAffinePose* affineGlobal = CreateSkeletonAffinePose(*skeleton, allocator);
    local->values[0].q = RotZ(static_cast<float>(M_PI / 2));
    local->values[0].s = {2, 2, 2, 1};
    SkeletonPoseToAffine(*local, *affine);
    ExpectSkeletonNear({0, 2, 0, 0}, affine->values[0].c[0], "column x");
    ExpectSkeletonNear({1, 0, 0, 0}, affine->values[0].c[3], "translation");
    SkeletonAffinePoseComputeGlobal(*skeleton, *affine, *affineGlobal);
    // Both routes must agree. By hand, node 1's offset 2 is doubled and turned to (0, 4, 0),
    // giving (1, 4, 0); node 2's offset 3 adds (0, 6, 0), giving (1, 10, 0).
    SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    ExpectSkeletonNear(global->values[2].t, affineGlobal->values[2].c[3], "affine agrees");
    DestroySkeletonAffinePose(affineGlobal, allocator);
    DestroySkeletonAffinePose(affine, allocator);
    DestroySkeletonPose(three, allocator);
    DestroySkeleton(small, allocator);
}

TEST(JointAxesTests, RotationsBecomeMuscleValuesByKindAndBack)
{
    // The product has x = -sin(0.2) * sin(0.15), about -0.0297, although neither factor turns
    // about x. So three kinds report a twist of about -0.061, while the Euler kind, composed as z,
    // y, x, recovers the plain angles 0, 0.3 and 0.4.
    const float4 rotation = math::quatMul(RotZ(0.4f), RotY(0.3f));
    struct Case
    {
        uint32_t kind;
        float4 values;
    };
    // In the first row each value is twice the arctangent of a lane over w: x / w is about
    // -0.03064, which gives -0.06125.
    const Case cases[] = {
        {JointAxes::kHalfTangent, {-0.06125f, 0.3f, 0.4f, 0}},
        {JointAxes::kSwingTwist, {-0.06125f, 0.31184f, 0.39074f, 0}},
        {JointAxes::kTwistSwing, {-0.06125f, 0.28758f, 0.40851f, 0}},
        {JointAxes::kEuler, {0, 0.3f, 0.4f, 0}},
    };
    for (const Case& c : cases)
    {
        JointAxes axes;
        axes.kind = c.kind;
        ExpectSkeletonNear({0, 0, 0.3f, 0}, JointAxesRotationToDoF(axes, RotZ(0.3f)), "about z");
        const float4 values = JointAxesRotationToDoF(axes, rotation);
        ExpectSkeletonNear(c.values, values, "values");
        float4 back = JointAxesDoFToRotation(axes, values);
        if (math::dot4(back, rotation) < 0)
            back = -back;
        ExpectSkeletonNear(rotation, back, "round trip");
    }
    // Limits project each lane; the Euler kind ignores the signs.
    JointAxes limited;
    limited.kind = JointAxes::kEuler;
    limited.limitMin = {-0.5f, -2, -3, 0};
    limited.limitMax = {2, 0.5f, 4, 0};
    limited.signs = {-1, 1, -1, 1};
    // Built from x = 0.2987, y = 0.1954 and z = -2.9505. Positive angles are divided by the upper
    // limit, negative ones by the size of the lower: 0.2987 / 2 = 0.1494, 0.1954 / 0.5 = 0.3908,
    // -2.9505 / 3 = -0.9835. The rounded inputs need the wider tolerance.
    const float4 euler = math::quatMul(math::quatMul(RotZ(-2.9505f), RotY(0.1954f)), float4 {std::sin(0.2987f / 2), 0, 0, std::cos(0.2987f / 2)});
    ExpectSkeletonNear({0.1494f, 0.3907f, -0.9835f, 0}, JointAxesRotationToDoF(limited, euler), "limits", 2e-4f);
    // A lane without range is locked at 0, whatever the rotation does about it, and the values
    // come back as the rotation about the other lanes.
    for (uint32_t kind : {JointAxes::kHalfTangent, JointAxes::kSwingTwist, JointAxes::kTwistSwing, JointAxes::kEuler})
    {
        JointAxes locked;
        locked.kind = kind;
        // The range of y has no width, so dividing by it would give infinity or NaN; the checks
        // demand exactly 0 there and finite values beside it.
        locked.limitMin = {-1, 0, -1, 0};
        locked.limitMax = {1, 0, 1, 0};
        for (const float4& q : {rotation, RotZ(0.4f)})
        {
            const float4 values = JointAxesRotationToDoF(locked, q);
            EXPECT_EQ(0.0f, values.y) << kind;
            EXPECT_TRUE(std::isfinite(values.x) && std::isfinite(values.z)) << kind;
            const float4 back = JointAxesDoFToRotation(locked, values);
            EXPECT_NEAR(1.0f, math::dot4(back, back), 1e-5f) << kind;
        }
        ExpectSkeletonNear({0, 0, 0.4f, 0}, JointAxesRotationToDoF(locked, RotZ(0.4f)), "locked y");
    }
    // A near-zero w follows the sign of the vector part.
    JointAxes plain;
    // With w near zero the angle is close to pi, and the sign of w alone would decide between pi
    // and -pi. Both inputs must give +pi because x is positive.
    for (float w : {1e-8f, -1e-8f})
        EXPECT_NEAR(static_cast<float>(M_PI), JointAxesRotationToDoF(plain, {0.6f, 0, 0, w}).x, 1e-4f) << w;
}

TEST(JointAxesTests, AligningTheBoneAxisKeepsTheTwist)
{
    memory::VuzurizAllocator allocator {kMemAnimation};
    Skeleton* skeleton = CreateSkeleton(1, 1, allocator);
    skeleton->nodes[0].axesIndex = 0;
    const float4 twist {std::sin(0.25f), 0, 0, std::cos(0.25f)};
    const float4 reference = RotZ(0.7f);
    float4 rotation = twist;
    AlignJointAxis(*skeleton, reference, rotation, 0);
    ExpectSkeletonNear(math::quatMul(reference, twist), rotation, "aligned");
    // Opposite axes still give a unit rotation that points the bone the other way.
    float4 opposite {0, 0, 0, 1};
    // This reference is a half turn about z and sends x to -x. Between opposite directions the
    // shortest arc has no definite axis, so the checks cover just the unit length and the
    // direction reached.
    AlignJointAxis(*skeleton, float4 {0, 0, 1, 0}, opposite, 0);
    EXPECT_NEAR(1.0f, math::dot4(opposite, opposite), 1e-5f);
    ExpectSkeletonNear({-1, 0, 0, 0}, math::quatRotate(opposite, {1, 0, 0, 0}), "reversed");
    DestroySkeleton(skeleton, allocator);
}
}

namespace
{
// A skeleton blob as outside bytes, in 16-byte aligned storage.
struct SkeletonBlobBytes
{
    alignas(16) uint8_t bytes[512] = {};
    size_t size = 0;

    SkeletonBlobBytes()
    {
        memory::VuzurizAllocator allocator {kMemAnimation};
        Skeleton* skeleton = CreateSkeleton(3, 1, allocator);
        skeleton->nodes[1].parentIndex = 0;
        skeleton->nodes[2].parentIndex = 1;
        skeleton->nodes[2].axesIndex = 0;
        size = SkeletonBlobSize(3, 1);
        // The header finds its arrays by offsets, so the byte copy works by itself once the
        // original is destroyed. Node 0 keeps its parent entry from creation; the others name
        // parents with lower indices, as the reader requires.
        std::memcpy(bytes, skeleton, size);
        DestroySkeleton(skeleton, allocator);
    }
    Skeleton& Header() { return *reinterpret_cast<Skeleton*>(bytes); }
    void SetWord(size_t at, int32_t value) { std::memcpy(bytes + at, &value, sizeof(value)); }
};

TEST(SkeletonBlobTests, BlobsWhoseOffsetsOrCountsLeaveTheirBytesAreRefused)
{
    struct Case
    {
        const char* name;
        void (*damage)(SkeletonBlobBytes& blob);
        bool accepted;
    };
    // The words at bytes 4, 8 and 16 hold the offsets of the nodes, ids and axes. The count of
    // 0xFFFFFFFF covers a size computation that could wrap to a small number if done in 32 bits.
    const Case cases[] = {
        {"intact", [](SkeletonBlobBytes&) {}, true},
        {"cut short", [](SkeletonBlobBytes& b) { b.size -= 4; }, false},
        {"header only", [](SkeletonBlobBytes& b) { b.size = 12; }, false},
        {"count past the data", [](SkeletonBlobBytes& b) { b.Header().nodeCount = 40; }, false},
        {"huge count", [](SkeletonBlobBytes& b) { b.Header().axesCount = 0xFFFFFFFFu; }, false},
        {"nodes before the blob", [](SkeletonBlobBytes& b) { b.SetWord(4, -4096); }, false},
        {"ids far after it", [](SkeletonBlobBytes& b) { b.SetWord(8, 0x7FFFFFF0); }, false},
        {"misaligned nodes", [](SkeletonBlobBytes& b) { b.SetWord(4, 29); }, false},
        {"null axes with a count", [](SkeletonBlobBytes& b) { b.SetWord(16, 0); }, false},
        {"parent after its child", [](SkeletonBlobBytes& b) { b.Header().nodes[1].parentIndex = 2; }, false},
        {"root with a parent", [](SkeletonBlobBytes& b) { b.Header().nodes[0].parentIndex = 0; }, false},
        {"axes index past the axes", [](SkeletonBlobBytes& b) { b.Header().nodes[2].axesIndex = 1; }, false},
        {"unknown axes kind", [](SkeletonBlobBytes& b) { b.Header().axes[0].kind = 9; }, false},
    };
    for (const Case& c : cases)
    {
        SkeletonBlobBytes blob;
        c.damage(blob);
        const Skeleton* read = ReadSkeletonBlob(blob.bytes, blob.size);
        EXPECT_EQ(c.accepted, read != nullptr) << c.name;
        if (read != nullptr)
        {
            EXPECT_EQ(3u, read->nodeCount);
            EXPECT_EQ(1, read->nodes[2].parentIndex);
        }
    }
    EXPECT_EQ(nullptr, ReadSkeletonBlob(nullptr, 0));
}
}
