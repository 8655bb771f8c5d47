#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Transform/TransformAccess.h"
#include "Runtime/Transform/TransformChangeDispatch.h"

#include <cmath>

namespace
{
const Quaternionf kQuarterTurnZ(0, 0, 0.70710678f, 0.70710678f);

class TransformAccessTests : public GameObjectTest
{
protected:
    Transform& Make(const char* name, Transform* parent = nullptr) { return MakeObject(name, parent).GetTransform(); }

    Quaternionf Euler(float x, float y, float z)
    {
        Quaternionf q;
        EulerToQuaternion(q, Vector3f(x, y, z), 4);
        return q;
    }
};

bool SameRotation(const Quaternionf& a, const Quaternionf& b, float epsilon = 1e-5f)
{
    return std::fabs(std::fabs(Dot(a, b)) - 1.0f) < epsilon;
}
}

TEST_F(TransformAccessTests, PositionComposesThroughRotatedScaledParent)
{
    Transform& parent = Make("Parent");
    parent.SetLocalPositionRotationAndScale(Vector3f(1, 2, 3), kQuarterTurnZ, Vector3f(2, 2, 2));
    Transform& child = Make("Child", &parent);
    child.SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 4, 3), child.GetPosition(), 1e-5f));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 4, 3), child.GetLocalToWorldMatrix().GetPosition(), 1e-5f));
    EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 0), child.InverseTransformPoint(Vector3f(1, 4, 3)), 1e-5f));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 0, 0), parent.InverseTransformPoint(Vector3f(1, 4, 3)), 1e-5f));
}

TEST_F(TransformAccessTests, NegativeParentScaleMirrorsTheRotation)
{
    Transform& parent = Make("Parent");
    parent.SetLocalScale(Vector3f(-1, 1, 1));
    Transform& child = Make("Child", &parent);
    const Quaternionf local = Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    child.SetLocalRotation(local);
    const Quaternionf stored = child.GetLocalRotation();
    const Quaternionf world = child.GetRotation();
    EXPECT_FLOAT_EQ(stored.x, world.x);
    EXPECT_FLOAT_EQ(-stored.y, world.y);
    EXPECT_FLOAT_EQ(-stored.z, world.z);
    EXPECT_FLOAT_EQ(stored.w, world.w);
}

TEST_F(TransformAccessTests, WorldSettersRoundTripUnderAnyParentScale)
{
    const Vector3f scales[] = {Vector3f(1, 1, 1), Vector3f(2, 3, 0.5f), Vector3f(-1, 1, 1), Vector3f(-2, -3, 4), Vector3f(-1, -1, -1)};
    for (const Vector3f& scale : scales)
    {
        Transform& root = Make("Root");
        root.SetLocalPositionRotationAndScale(Vector3f(3, -2, 1), Euler(0.3f, 1.1f, -0.4f), scale);
        Transform& middle = Make("Middle", &root);
        middle.SetLocalPositionRotationAndScale(Vector3f(0, 1, 2), Euler(-0.7f, 0.2f, 0.9f), Vector3f(scale.z, scale.x, scale.y));
        Transform& leaf = Make("Leaf", &middle);

        const Quaternionf rotation = Euler(0.5f, -0.25f, 2.0f);
        leaf.SetRotation(rotation);
        EXPECT_TRUE(SameRotation(rotation, leaf.GetRotation())) << scale.x << " " << scale.y << " " << scale.z;
        leaf.SetPosition(Vector3f(7, 8, 9));
        EXPECT_TRUE(CompareApproximately(Vector3f(7, 8, 9), leaf.GetPosition(), 1e-4f)) << scale.x << " " << scale.y << " " << scale.z;
        Vector3f position;
        Quaternionf both;
        leaf.GetPositionAndRotation(position, both);
        EXPECT_EQ(leaf.GetPosition(), position);
        EXPECT_EQ(leaf.GetRotation(), both);

        // The inverse matrix undoes the forward one, non-uniform scale included.
        const Matrix4x4f product = leaf.GetWorldToLocalMatrix() * leaf.GetLocalToWorldMatrix();
        EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, product, 1e-4f));
        const Vector3f point(0.5f, -1.5f, 2.5f);
        EXPECT_TRUE(CompareApproximately(point, leaf.InverseTransformPoint(leaf.TransformPoint(point)), 1e-4f));
        DestroyGameObjectHierarchy(root.GetGameObject());
    }
}

TEST_F(TransformAccessTests, TinyScaleContributesZeroToInverses)
{
    Transform& root = Make("Root");
    root.SetLocalPositionRotationAndScale(Vector3f(1, 2, 3), Quaternionf(0, 0, 0, 1), Vector3f(1e-15f, 1, 1));
    Transform& child = Make("Child", &root);
    child.SetLocalPosition(Vector3f(1, 1, 1));
    EXPECT_EQ(Vector3f(-1, 3, 3), child.InverseTransformPoint(Vector3f(5, 6, 7)));
    const Matrix4x4f inverse = child.GetWorldToLocalMatrix();
    EXPECT_EQ(0.0f, inverse.Get(0, 0));
}

TEST_F(TransformAccessTests, DirectionsUseSignsButNotMagnitudes)
{
    Transform& parent = Make("Parent");
    parent.SetLocalPositionRotationAndScale(Vector3f(9, 9, 9), kQuarterTurnZ, Vector3f(-2, 5, 1));
    Transform& child = Make("Child", &parent);
    child.SetLocalScale(Vector3f(-3, 1, 1));
    // Only the parent's sign flips the direction: x -> -x, then a quarter turn about z.
    EXPECT_TRUE(CompareApproximately(Vector3f(0, -1, 0), child.TransformDirection(Vector3f(1, 0, 0)), 1e-5f));
    // The inverse also applies the transform's own sign.
    EXPECT_TRUE(CompareApproximately(Vector3f(-1, 0, 0), child.InverseTransformDirection(Vector3f(0, -1, 0)), 1e-5f));
}

// The unscaled world-to-local frame undoes position and rotation and keeps each scale axis's
// sign only: a point one unit along a local axis comes back one unit along it, however large
// the scale, and the frame mirrors exactly when an odd number of axes are negative.
TEST_F(TransformAccessTests, TheUnscaledWorldToLocalFrameKeepsOnlyTheSignsOfTheScale)
{
    const struct
    {
        Vector3f scale;
        float determinant;
    } cases[] = {{Vector3f(1, 1, 1), 1}, {Vector3f(3, 0.5f, 2), 1}, {Vector3f(-2, 1, 1), -1}, {Vector3f(-2, -4, 1), 1}, {Vector3f(5, 1, -0.25f), -1}};
    const Vector3f position(4, -1, 2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scale.x << " " << c.scale.y << " " << c.scale.z);
        Transform& t = Make("Eye");
        t.SetLocalPositionRotationAndScale(position, kQuarterTurnZ, c.scale);
        const Matrix4x4f m = t.GetWorldToLocalUnscaledMatrix();
        EXPECT_NEAR(c.determinant, m.GetDeterminant(), 1e-5f);
        EXPECT_TRUE(CompareApproximately(Vector3f(0, 0, 0), m.MultiplyPoint3(position), 1e-5f));
        // The quarter turn takes local x to world y; a negative x scale points it the other way.
        const float sx = c.scale.x < 0 ? -1.0f : 1.0f;
        EXPECT_TRUE(CompareApproximately(Vector3f(sx, 0, 0), m.MultiplyPoint3(position + Vector3f(0, 1, 0)), 1e-5f));
        // Without a mirror it is the inverse of position and rotation alone.
        if (c.determinant > 0 && c.scale.x > 0 && c.scale.y > 0)
        {
            EXPECT_TRUE(CompareApproximately(t.GetWorldToLocalMatrixNoScale(), m, 1e-5f));
        }
    }
}

TEST_F(TransformAccessTests, ScaleTypesFollowTheThresholds)
{
    struct Case
    {
        Vector3f scale;
        uint32_t type;
    };
    const Case cases[] = {
        {Vector3f(1, 1, 1), 0},
        {Vector3f(1, 1, 1.00009f), 0},
        {Vector3f(1, 1, 1.0002f), 2},
        {Vector3f(1.0002f, 1.0002f, 1.0002f), 1},
        {Vector3f(-1, -1, -1), 6},
        {Vector3f(-1, -1, 1), 2},
        {Vector3f(3, 3, 3), 1},
        {Vector3f(-0.0f, 1, 1), 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type, ComputeScaleType(c.scale)) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}

TEST_F(TransformAccessTests, WorldScaleTypeFoldsTheChain)
{
    struct Case
    {
        Vector3f parent;
        Vector3f child;
        uint32_t world;
    };
    const Case cases[] = {
        {Vector3f(-1, -1, -1), Vector3f(-1, -1, -1), 2},
        {Vector3f(2, 2, 2), Vector3f(1, 2, 3), 2},
        {Vector3f(2, 2, 2), Vector3f(1, 1, 1), 1},
        {Vector3f(1, 1, 1), Vector3f(1, 1, -1), 6},
    };
    for (const Case& c : cases)
    {
        Transform& parent = Make("Parent");
        parent.SetLocalScale(c.parent);
        Transform& child = Make("Child", &parent);
        child.SetLocalScale(c.child);
        EXPECT_EQ(c.world, child.GetWorldScaleType());
        DestroyGameObjectHierarchy(parent.GetGameObject());
    }
}

TEST_F(TransformAccessTests, UnchangedValuesMarkNothing)
{
    Transform& transform = Make("Still");
    transform.SetLocalPosition(Vector3f(1, 2, 3));
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    const int system = dispatch.RegisterSystem("StillWatcher", TransformChangeDispatch::kTRSBits);
    TransformHierarchy& h = *transform.GetHierarchyInternal();
    dispatch.SetSystemInterested(h, 0, system, true);

    transform.SetLocalPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(0u, h.changedMask[0] & (1ull << system));
    EXPECT_EQ(-1, h.pendingListIndex);
    transform.SetLocalPosition(Vector3f(1, 2, 4));
    EXPECT_NE(0u, h.changedMask[0] & (1ull << system));
    EXPECT_NE(-1, h.pendingListIndex);
    int handle = system;
    dispatch.UnregisterSystem(handle);
}

// One write of some of the three values: only those are written, the entry and its subtree are
// marked with what changed, and the storage is left for the caller to queue.
TEST_F(TransformAccessTests, WritingSomeValuesMarksOnlyWhatChangedAndQueuesNothing)
{
    struct Case
    {
        const char* name;
        bool position, rotation, scale;
        // The values given are the ones stored already.
        bool same;
        bool marked;
        uint32_t childKinds;
    };
    const Case cases[] = {
        {"position", true, false, false, false, true, TransformChangeDispatch::kPositionBit},
        {"rotation and scale", false, true, true, false, true, TransformChangeDispatch::kTRSBits},
        {"position and rotation", true, true, false, false, true, TransformChangeDispatch::kPositionBit | TransformChangeDispatch::kRotationBit},
        {"all three unchanged", true, true, true, true, false, 0},
    };
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    int kinds[3] = {
        dispatch.RegisterSystem("PositionWatcher", TransformChangeDispatch::kPositionBit),
        dispatch.RegisterSystem("RotationWatcher", TransformChangeDispatch::kRotationBit),
        dispatch.RegisterSystem("ScaleWatcher", TransformChangeDispatch::kScaleBit),
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform& parent = Make("Parent");
        Transform& child = Make("Child", &parent);
        parent.SetLocalPositionRotationAndScale(Vector3f(1, 2, 3), kQuarterTurnZ, Vector3f(2, 2, 2));
        TransformHierarchy& h = *parent.GetHierarchyInternal();
        for (const int system : kinds)
            for (int entry = 0; entry < 2; ++entry)
                dispatch.SetSystemInterested(h, entry, system, true);
        if (h.pendingListIndex != -1)
            dispatch.RemoveFromPending(h);
        const Vector3f position = c.same ? Vector3f(1, 2, 3) : Vector3f(4, 5, 6);
        const Quaternionf rotation = c.same ? kQuarterTurnZ : Quaternionf(0, 0, 0, 2);
        const Vector3f scale = c.same ? Vector3f(2, 2, 2) : Vector3f(1, 3, 1);
        const bool marked = SetLocalValuesWithMarks(parent.GetTransformRef(), c.position ? &position : nullptr, c.rotation ? &rotation : nullptr,
            c.scale ? &scale : nullptr, 0);
        EXPECT_EQ(c.marked, marked);
        EXPECT_EQ(-1, h.pendingListIndex);
        EXPECT_EQ(c.position ? position : Vector3f(1, 2, 3), parent.GetLocalPosition());
        EXPECT_EQ(c.rotation && !c.same ? Quaternionf(0, 0, 0, 1) : kQuarterTurnZ, parent.GetLocalRotation());
        EXPECT_EQ(c.scale ? scale : Vector3f(2, 2, 2), parent.GetLocalScale());
        const int childIndex = child.GetTransformRef().index;
        const uint32_t bits[3] = {TransformChangeDispatch::kPositionBit, TransformChangeDispatch::kRotationBit, TransformChangeDispatch::kScaleBit};
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ((c.childKinds & bits[k]) != 0, (h.changedMask[childIndex] & (1ull << kinds[k])) != 0) << k;
        DestroyGameObjectHierarchy(parent.GetGameObject());
    }
    for (int& system : kinds)
        dispatch.UnregisterSystem(system);
}

TEST_F(TransformAccessTests, RotationSettersNormalize)
{
    Transform& transform = Make("Spun");
    transform.SetLocalRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), transform.GetLocalRotation());
    transform.SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), transform.GetLocalRotation());
    transform.SetLocalRotation(Quaternionf(0, 3, 0, 4));
    EXPECT_TRUE(CompareApproximately(Quaternionf(0, 0.6f, 0, 0.8f), transform.GetLocalRotation(), 1e-6f));
}

TEST_F(TransformAccessTests, RotateAroundTurnsTheWorldRotation)
{
    Transform& parent = Make("Parent");
    parent.SetLocalScale(Vector3f(2, -1, 3));
    Transform& child = Make("Child", &parent);
    const Vector3f before = child.GetPosition();
    child.RotateAroundInternal(Vector3f(0, 0, 5), 1.5707963f);
    EXPECT_TRUE(SameRotation(kQuarterTurnZ, child.GetRotation()));
    EXPECT_EQ(before, child.GetPosition());
    const Quaternionf unchanged = child.GetLocalRotation();
    child.RotateAroundInternal(Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(unchanged, child.GetLocalRotation());
}

TEST_F(TransformAccessTests, WorldScaleMatrixRestoresTheLocalScale)
{
    Transform& parent = Make("Parent");
    parent.SetLocalPositionRotationAndScale(Vector3f(1, 1, 1), Euler(0.2f, 0.4f, 0.6f), Vector3f(2, 2, 2));
    Transform& child = Make("Child", &parent);
    child.SetLocalPositionRotationAndScale(Vector3f(1, 2, 3), Euler(-0.3f, 0.1f, 0.2f), Vector3f(1.5f, 0.5f, 3));
    const Vector3f position = child.GetPosition();
    const Quaternionf rotation = child.GetRotation();
    const Matrix3x3f scale = child.GetWorldScale();
    child.SetLocalPositionRotationAndScale(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));

    child.SetWorldPositionRotationAndScale(position, rotation, scale);
    EXPECT_TRUE(CompareApproximately(Vector3f(1.5f, 0.5f, 3), child.GetLocalScale(), 1e-4f));
    EXPECT_TRUE(CompareApproximately(Vector3f(1, 2, 3), child.GetLocalPosition(), 1e-4f));
    EXPECT_TRUE(CompareApproximately(Vector3f(3, 1, 6), child.GetWorldScaleLossy(), 1e-4f));
}
