/*
 * Checks SkinFromAnimatorPose on a small skeleton built by hand, without a renderer or a real
 * animator. The fixture makes a default pose and a separately raised evaluated pose, so the height
 * of a result tells which of the two was used. The tests fill requests directly and cover the
 * output spaces, bind poses, a culled animator, a source without a pose and misaligned storage.
 */
#include "Runtime/Animation/animator/AnimatorSkinning.h"

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Transform/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using namespace vuzuriz;
using math::float4;
using math::xform;

// The moved point is compared within a tolerance, the last row exactly: in an affine matrix it is
// 0 0 0 1, and no rounding should enter it.
void ExpectPoint(const Vector3f& expected, const Matrix4x4f& m, const Vector3f& point, const char* what)
{
    const Vector3f p = m.MultiplyPoint3(point);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], p[i], 1e-4f) << what << " lane " << i;
    EXPECT_EQ(0.0f, m.Get(3, 0));
    EXPECT_EQ(0.0f, m.Get(3, 1));
    EXPECT_EQ(0.0f, m.Get(3, 2));
    EXPECT_EQ(1.0f, m.Get(3, 3));
}

// A chain of three nodes: the root, a node 1 up, a node 1 further up and turned a quarter
// about z; its evaluated global pose has the whole chain raised by 10.
class AnimatorSkinningTests : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        skeleton = skeleton::CreateSkeleton(3, 0, allocator);
        // The first value is the parent: -1, 0, 1 for the three nodes, which makes a single chain
        // with node 0 as its root.
        for (int i = 0; i < 3; ++i)
            skeleton->nodes[i] = {i - 1, -1};
        defaultPose = skeleton::CreateSkeletonPose(*skeleton, allocator);
        defaultPose->values[1].t = {0, 1, 0, 0};
        defaultPose->values[2].t = {0, 1, 0, 0};
        // A quaternion holds half the angle: 0.7853982 is an eighth of a turn in radians, which
        // gives the quarter turn about z.
        defaultPose->values[2].q = {0, 0, std::sin(0.7853982f), std::cos(0.7853982f)};
        skeleton::SkeletonPose* evaluated = skeleton::CreateSkeletonPose(*skeleton, allocator);
        skeleton::SkeletonPoseCopy(*defaultPose, *evaluated);
        // Only the root of the copy is raised. The global pass carries that down the chain to
        // heights 10, 11 and 12, while the default pose keeps 0, 1 and 2.
        evaluated->values[0].t = {0, 10, 0, 0};
        skeleton::SkeletonAffinePose* local = skeleton::CreateSkeletonAffinePose(*skeleton, allocator);
        globalPose = skeleton::CreateSkeletonAffinePose(*skeleton, allocator);
        skeleton::SkeletonPoseToAffine(*evaluated, *local);
        skeleton::SkeletonAffinePoseComputeGlobal(*skeleton, *local, *globalPose);
        skeleton::DestroySkeletonAffinePose(local, allocator);
        skeleton::DestroySkeletonPose(evaluated, allocator);
        source.skeleton = skeleton;
        source.defaultPose = defaultPose;
        source.globalPose = globalPose;
        source.poseReady = true;
    }
    void TearDown() override
    {
        // The poses go before the skeleton they were made for, and all of them before the base
        // fixture.
        skeleton::DestroySkeletonAffinePose(globalPose, allocator);
        skeleton::DestroySkeletonPose(defaultPose, allocator);
        skeleton::DestroySkeleton(skeleton, allocator);
        GameObjectTest::TearDown();
    }

    memory::VuzurizAllocator allocator {kMemAnimation};
    skeleton::Skeleton* skeleton = nullptr;
    skeleton::SkeletonPose* defaultPose = nullptr;
    skeleton::SkeletonAffinePose* globalPose = nullptr;
    AnimatorSkinningSource source;
    // Listed against the node order, so output 0 is node 2 and output 1 is node 1; mixing up bone
    // and node indices would show.
    const uint16_t bones[2] = {2, 1};
    // Aligned because SkinFromAnimatorPose refuses storage that is not on a 16-byte boundary.
    alignas(16) Matrix4x4f out[2];
};

TEST_F(AnimatorSkinningTests, BoneMatricesAreTheNodesOfTheEvaluatedPoseInTheRootsSpaceWithTheirBindPoses)
{
    // The bind poses move a vertex 1 along x first.
    Matrix4x4f bind[2];
    // A move along x shows the order of the product: applied before the bone's turn it ends up
    // along y, applied after it would stay along x.
    for (Matrix4x4f& m : bind)
    {
        m = Matrix4x4f::identity;
        m.Get(0, 3) = 1.0f;
    }
    struct Case
    {
        int32_t rootNode;
        bool skip, withBind;
        Vector3f bone2Origin, bone2XOne, bone1Origin;
    };
    // Node 2 sits at (0, 12, 0) in the pose, turned so that its x points along y; node 1 at
    // (0, 11, 0).
    const Case cases[] = {
        {0, false, false, {0, 2, 0}, {0, 3, 0}, {0, 1, 0}},
        {1, false, false, {0, 1, 0}, {0, 2, 0}, {0, 0, 0}},
        {0, true, false, {0, 12, 0}, {0, 13, 0}, {0, 11, 0}},
        {0, false, true, {0, 3, 0}, {0, 4, 0}, {1, 1, 0}},
    };
    // In the second row the root is node 1 at height 11, so node 2 at 12 comes out at 1. The third
    // row skips root space with no hierarchy set and keeps the pose's own heights. In the last,
    // the bind pose takes the origin to (1, 0, 0), node 2's turn makes that (0, 1, 0), and its
    // height of 2 gives (0, 3, 0); node 1 is not turned and gives (1, 1, 0).
    for (const Case& c : cases)
    {
        AnimatorSkinningRequest request;
        request.boneNodes = bones;
        request.boneCount = 2;
        request.rootNode = c.rootNode;
        request.skipRootSpace = c.skip;
        request.bindPoses = c.withBind ? bind : nullptr;
        request.outputMatrices = out;
        ScopedLogCapture logs;
        SkinFromAnimatorPose(request, &source);
        EXPECT_EQ(0u, logs.Count());
        ExpectPoint(c.bone2Origin, out[0], Vector3f(0, 0, 0), "bone 2");
        ExpectPoint(c.bone2XOne, out[0], Vector3f(1, 0, 0), "bone 2, x");
        ExpectPoint(c.bone1Origin, out[1], Vector3f(0, 0, 0), "bone 1");
    }
}

TEST_F(AnimatorSkinningTests, ACulledAnimatorSkinsTheDefaultPosePlacedWhereTheAnimatorIs)
{
    GameObject& object = MakeObject("Hero");
    object.GetTransform().SetPosition(Vector3f(5, 0, 0));
    const TransformRef ref = object.GetTransform().GetTransformRef();
    // The raised global pose is still in the source, so a height of 2 instead of 12 shows that the
    // default pose was taken.
    source.poseReady = false;
    AnimatorSkinningRequest request;
    request.boneNodes = bones;
    request.boneCount = 2;
    request.skipRootSpace = true;
    request.hierarchy = ref.hierarchy;
    request.index = ref.index;
    request.outputMatrices = out;
    SkinFromAnimatorPose(request, &source);
    ExpectPoint(Vector3f(5, 2, 0), out[0], Vector3f(0, 0, 0), "bone 2 of the default pose");
    ExpectPoint(Vector3f(5, 1, 0), out[1], Vector3f(0, 0, 0), "bone 1 of the default pose");
    // An evaluated pose is in its own root's space (node 0 at (0, 10, 0) here): the world matrices
    // place that root where the animator is.
    source.poseReady = true;
    // The result is the same as for the culled pose because the root's 10 is taken off before the
    // animator's (5, 0, 0) is applied: (0, 12, 0) becomes (0, 2, 0), then (5, 2, 0).
    SkinFromAnimatorPose(request, &source);
    ExpectPoint(Vector3f(5, 2, 0), out[0], Vector3f(0, 0, 0), "bone 2 of the evaluated pose");
    ExpectPoint(Vector3f(5, 3, 0), out[0], Vector3f(1, 0, 0), "bone 2 of the evaluated pose, x");
    ExpectPoint(Vector3f(5, 1, 0), out[1], Vector3f(0, 0, 0), "bone 1 of the evaluated pose");
}

TEST_F(AnimatorSkinningTests, WithoutAPoseTheBonesStayInBindPoseAndTheFaultIsLogged)
{
    AnimatorSkinningRequest request;
    request.boneNodes = bones;
    request.boneCount = 2;
    request.outputMatrices = out;
    // A leftover value in the first matrix, so finding identity there proves that it was written.
    out[0].Get(0, 3) = 7.0f;
    AnimatorSkinningSource noSkeleton;
    // Both ways to have no pose: no source at all, and a source whose pointers are all null.
    for (const AnimatorSkinningSource* s : {static_cast<const AnimatorSkinningSource*>(nullptr), static_cast<const AnimatorSkinningSource*>(&noSkeleton)})
    {
        ScopedLogCapture logs;
        SkinFromAnimatorPose(request, s);
        // One error per call, not one per bone. The assert also guards the index on the next line.
        ASSERT_EQ(1u, logs.Errors().size());
        EXPECT_EQ("no animated pose. thread failure.", logs.Errors()[0]);
        EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, out[0]));
        EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, out[1]));
    }
    // No bones: nothing written, nothing said.
    request.boneCount = 0;
    ScopedLogCapture logs;
    SkinFromAnimatorPose(request, &source);
    EXPECT_EQ(0u, logs.Count());
}

// Storage out of the matrices' 16-byte line is refused with the error and left as it was.
TEST_F(AnimatorSkinningTests, MisalignedMatrixStorageIsRefusedAndLeftAlone)
{
    // The spare 16 bytes leave room for two whole matrices after the shift by 4.
    alignas(16) unsigned char storage[sizeof(Matrix4x4f) * 2 + 16];
    std::memset(storage, 0x5a, sizeof(storage));
    AnimatorSkinningRequest request;
    request.boneNodes = bones;
    request.boneCount = 2;
    request.outputMatrices = reinterpret_cast<Matrix4x4f*>(storage + 4);
    ScopedLogCapture logs;
    // The source has a ready pose, so the call gets past the branch that writes identity matrices
    // and reaches the alignment check.
    SkinFromAnimatorPose(request, &source);
    ASSERT_EQ(1u, logs.Errors().size());
    EXPECT_EQ("Skin matrices must be 16-byte aligned", logs.Errors()[0]);
    // Covers the bytes before and after the two matrices as well, so a write outside them would
    // also be caught.
    for (const unsigned char byte : storage)
        ASSERT_EQ(0x5a, byte);
}
}
