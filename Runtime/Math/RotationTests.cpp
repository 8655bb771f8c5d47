/*
 * Checks the rotation helpers against values worked out separately: products of single-axis
 * quaternions, known quarter and half turns, and round trips through Euler angles and matrices.
 * The two comparison helpers work component by component, so a test whose result may come back as
 * the negated quaternion flips it before comparing. Where an answer is not unique, as with
 * opposite vectors or locked Euler angles, the tests check a property of the result instead of one
 * fixed value. Several outputs start from odd values, which shows whether a failing call wrote to
 * them.
 */
#include "Runtime/Math/Rotation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Compares q and -q as different although they describe the same rotation; callers that accept
// either sign must align them first.
void ExpectQuatNear(const Quaternionf& a, const Quaternionf& b, float eps)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
    EXPECT_NEAR(a.w, b.w, eps);
}

void ExpectVecNear(const Vector3f& a, const Vector3f& b, float eps)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Builds the expected rotation from the half-angle formula, without the helpers under test. Axis
// is 0, 1 or 2: axis 1 with pi/2 gives about (0, 0.7071, 0, 0.7071).
Quaternionf AxisQuat(int axis, float angle)
{
    Quaternionf q(0, 0, 0, std::cos(angle * 0.5f));
    q[axis] = std::sin(angle * 0.5f);
    return q;
}
}

TEST(Rotation, EulerToQuaternionOrders)
{
    // Each order composes the single-axis rotations as its table says; C of A * B * C acts first.
    const Vector3f e(0.3f, -0.7f, 1.1f);
    Quaternionf qx = AxisQuat(0, e.x), qy = AxisQuat(1, e.y), qz = AxisQuat(2, e.z);
    const Quaternionf expected[6] = {qz * qy * qx, qy * qz * qx, qx * qz * qy,
        qz * qx * qy, qy * qx * qz, qx * qy * qz};
    for (int order = 0; order < 6; ++order)
    {
        Quaternionf q;
        EulerToQuaternion(q, e, order);
        ExpectQuatNear(q, expected[order], 1e-6f);
    }
    // An order outside 0 to 5 must leave the output alone, so both ends of the range are tried and
    // the comparison is exact.
    Quaternionf untouched(1, 2, 3, 4);
    EulerToQuaternion(untouched, e, 6);
    EXPECT_EQ(untouched, Quaternionf(1, 2, 3, 4));
    EulerToQuaternion(untouched, e, -1);
    EXPECT_EQ(untouched, Quaternionf(1, 2, 3, 4));
}

TEST(Rotation, EulerRoundTripEveryOrder)
{
    // Inside the principal ranges: the middle rotation within (-pi/2, pi/2), the others within (-pi, pi).
    const int middleAxis[6] = {1, 2, 2, 0, 0, 1};
    // One list serves all six orders, so some rows lie outside the middle range of some orders and
    // are adjusted in the loop.
    const Vector3f angles[] = {Vector3f(0.3f, -0.7f, 1.1f), Vector3f(-1.2f, 0.4f, -1.5f), Vector3f(0, 0, 0),
        Vector3f(2.9f, -1.4f, -2.5f), Vector3f(-3.1f, 1.5f, 3.0f)};
    for (int order = 0; order < 6; ++order)
    {
        for (Vector3f e : angles)
        {
            int m = middleAxis[order];
            // Beyond a quarter turn in the middle, a second set of angles describes the same
            // rotation and the round trip could not return the input. For order 3 the middle axis
            // is x, so 2.9 becomes 1.4; for order 1 it is z, so -2.5 becomes -1.4.
            if (std::fabs(e[m]) >= kPI / 2)
                e[m] = e[m] < 0 ? -1.4f : 1.4f;
            Quaternionf q;
            EulerToQuaternion(q, e, order);
            Vector3f back;
            QuaternionToEuler(back, q, order);
            ExpectVecNear(back, e, 2e-5f);
        }
    }
}

TEST(Rotation, QuaternionToEulerCases)
{
    const float h = std::sqrt(0.5f);
    Quaternionf q;
    // The middle axis of this order is x, so a quarter turn about y is not locked and its angle
    // must come back.
    EulerToQuaternion(q, Vector3f(0, kPI / 2, 0), kOrderZXY);
    ExpectQuatNear(q, Quaternionf(0, h, 0, h), 1e-6f);
    Vector3f e;
    QuaternionToEuler(e, q, kOrderZXY);
    ExpectVecNear(e, Vector3f(0, kPI / 2, 0), 1e-6f);

    // +90 degrees about X in order 4 is the gimbal lock: z is 0, x is pi/2.
    QuaternionToEuler(e, Quaternionf(h, 0, 0, h), kOrderZXY);
    EXPECT_EQ(e.z, 0.0f);
    // asin is steep next to 1: the float rounding of 2s costs a few 1e-4.
    EXPECT_NEAR(e.x, kPI / 2, 1e-3f);
    EXPECT_NEAR(e.y, 0.0f, 1e-6f);

    // An unknown order must not touch the angles either.
    Vector3f untouched(1, 2, 3);
    QuaternionToEuler(untouched, q, 7);
    EXPECT_EQ(untouched, Vector3f(1, 2, 3));
}

TEST(Rotation, GimbalLockEveryOrderKeepsTheRotation)
{
    // A middle angle of +-90 degrees locks; the first-applied angle becomes 0 and the result still
    // describes the same rotation.
    const int middleAxis[6] = {1, 2, 2, 0, 0, 1};
    for (int order = 0; order < 6; ++order)
    {
        for (float sign : {1.0f, -1.0f})
        {
            Vector3f e(0.4f, -0.6f, 0.8f);
            // Overwrites only the middle angle; the outer two stay nonzero, so the lock has to
            // fold both into one angle.
            e[middleAxis[order]] = sign * kPI / 2;
            Quaternionf q;
            EulerToQuaternion(q, e, order);
            Vector3f back;
            QuaternionToEuler(back, q, order);
            // In the lock many angle pairs give the same rotation, so the angles cannot be
            // compared with the input. Converting them back and comparing quaternions tests what
            // must survive.
            Quaternionf again;
            EulerToQuaternion(again, back, order);
            // The second conversion may land on the opposite sign of the same rotation.
            if (Dot(again, q) < 0)
                again = -again;
            ExpectQuatNear(again, q, 1e-3f);
        }
    }
}

TEST(Rotation, MatrixToQuaternion)
{
    // Half turn about Y: trace -1, diagonal branch with i = 1.
    Matrix3x3f m;
    m.SetIdentity();
    m.Get(0, 0) = -1;
    m.Get(2, 2) = -1;
    Quaternionf q;
    MatrixToQuaternion(m, q);
    EXPECT_EQ(q, Quaternionf(0, 1, 0, 0));

    // The largest component is w, x, y and z in turn. The trace is 4w² - 1, so the first row has a
    // positive trace (about 2.4) and the other three a negative one.
    const Quaternionf rotations[] = {
        Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Normalize(Quaternionf(0.9f, 0.1f, -0.2f, 0.1f)),
        Normalize(Quaternionf(0.1f, -0.9f, 0.2f, 0.1f)), Normalize(Quaternionf(0.1f, 0.2f, 0.95f, -0.05f))};
    for (const Quaternionf& r : rotations)
    {
        Matrix4x4f m4;
        QuaternionToMatrix(r, m4);
        MatrixToQuaternion(m4, q);
        if (Dot(q, r) < 0)
            q = -q;
        ExpectQuatNear(q, r, 1e-6f);
    }
}

TEST(Rotation, EulerAndAxisAngleMatrices)
{
    const Vector3f e(0.3f, -0.7f, 1.1f);
    Quaternionf q;
    EulerToQuaternion(q, e, kOrderZXY);
    // EulerToMatrix takes no order, and this pins it to the same order as kOrderZXY.
    Matrix3x3f fromQuat, fromEuler;
    QuaternionToMatrix(q, fromQuat);
    EulerToMatrix(e, fromEuler);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(fromEuler[i], fromQuat[i], 1e-6f);

    Matrix3x3f aa;
    // A quarter turn about z must carry +x to +y, which fixes the direction of rotation.
    AxisAngleToMatrix(aa, Vector3f(0, 0, 1), kPI / 2);
    ExpectVecNear(aa.MultiplyVector3(Vector3f(1, 0, 0)), Vector3f(0, 1, 0), 1e-6f);
}

TEST(Rotation, LookRotationToQuaternion)
{
    // The nines prove that success overwrites the whole quaternion, and the forward length of 5
    // that the input need not be normalized.
    Quaternionf q(9, 9, 9, 9);
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(0, 0, 5), Vector3f(0, 1, 0), q));
    ExpectQuatNear(q, Quaternionf(0, 0, 0, 1), 1e-6f);
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1, 0, 0), Vector3f(0, 1, 0), q));
    ExpectVecNear(q * Vector3f(0, 0, 1), Vector3f(1, 0, 0), 1e-6f);

    struct Row
    {
        Vector3f forward, up;
    };
    // The two failures are a forward vector of zero length and one parallel to up, which leaves no
    // sideways axis.
    const Row failures[] = {{Vector3f(0, 0, 0), Vector3f(0, 1, 0)}, {Vector3f(0, 2, 0), Vector3f(0, 1, 0)}};
    for (const Row& r : failures)
    {
        Matrix3x3f m;
        // Starting from zero, a 1 at (0, 0) can only come from the call. On failure the matrix is
        // written, while the quaternion version keeps its old value.
        m.SetZero();
        EXPECT_FALSE(LookRotationToMatrix(r.forward, r.up, m));
        EXPECT_EQ(m.Get(0, 0), 1.0f);
        EXPECT_EQ(m.Get(1, 0), 0.0f);
        Quaternionf untouched(1, 2, 3, 4);
        EXPECT_FALSE(LookRotationToQuaternion(r.forward, r.up, untouched));
        EXPECT_EQ(untouched, Quaternionf(1, 2, 3, 4));
    }
}

TEST(Rotation, FromToQuaternionSafe)
{
    struct Row
    {
        Vector3f from, to;
    };
    // The first two rows are exact opposites, where the cross product vanishes and many axes would
    // do. Rotating the vector and comparing it accepts whichever axis is picked.
    const Row rows[] = {
        {Vector3f(1, 0, 0), Vector3f(-1, 0, 0)},
        {Vector3f(0, 1, 0), Vector3f(0, -1, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        {Vector3f(1, 2, 3), Vector3f(-3, 1, 0.5f)},
        {Vector3f(0, 0, 2), Vector3f(0, 0, 3)},
    };
    for (const Row& r : rows)
    {
        Quaternionf q;
        FromToQuaternionSafe(q, r.from, r.to);
        ExpectVecNear(q * Normalize(r.from), Normalize(r.to), 1e-5f);
        EXPECT_NEAR(Magnitude(q), 1.0f, 1e-6f);
    }
    Quaternionf q(1, 2, 3, 4);
    FromToQuaternionSafe(q, Vector3f(0, 0, 0), Vector3f(1, 0, 0));
    EXPECT_EQ(q, Quaternionf(0, 0, 0, 1));
    // A length of 1e-6 counts as zero, so the result is the identity and not a quarter turn.
    FromToQuaternionSafe(q, Vector3f(1, 0, 0), Vector3f(0, 0.000001f, 0));
    EXPECT_EQ(q, Quaternionf(0, 0, 0, 1));
}

TEST(Rotation, QuaternionSlerp)
{
    Quaternionf a(0, 0, 0, 1);
    Quaternionf b = AxisQuat(1, kPI / 2);
    Quaternionf r;
    QuaternionSlerp(r, a, b, 0.5f);
    ExpectQuatNear(r, AxisQuat(1, kPI / 4), 1e-6f);
    // -b is the same rotation as b but has a negative dot with a; the result must still follow the
    // short arc.
    QuaternionSlerp(r, a, -b, 0.5f);
    ExpectQuatNear(r, AxisQuat(1, kPI / 4), 1e-6f);

    // Dot 0.97 takes the normalized linear path, and t = 2 extrapolates.
    float angle = 2.0f * std::acos(0.97f);
    Quaternionf c = AxisQuat(2, angle);
    QuaternionSlerp(r, a, c, 0.5f);
    // A tolerance of zero asks for the same floats as this expression, so a change in the order of
    // arithmetic can fail here.
    ExpectQuatNear(r, Normalize(a + (c - a) * 0.5f), 0.0f);
    QuaternionSlerp(r, a, c, 2.0f);
    ExpectQuatNear(r, Normalize(a + (c - a) * 2.0f), 0.0f);
    EXPECT_GT(r.z, c.z);
}

TEST(Rotation, Vector3Slerp)
{
    Vector3f r;
    // Direction and length are interpolated separately: halfway between lengths 1 and 2 is 1.5, at
    // 45 degrees, or about (1.06, 1.06, 0).
    Vector3Slerp(r, Vector3f(1, 0, 0), Vector3f(0, 2, 0), 0.5f);
    ExpectVecNear(r, Vector3f(std::sqrt(0.5f), std::sqrt(0.5f), 0) * 1.5f, 1e-6f);

    // Opposite directions leave the plane of the arc open, so only the length and the right angle
    // to the start are checked.
    Vector3Slerp(r, Vector3f(1, 0, 0), Vector3f(-1, 0, 0), 0.5f);
    EXPECT_NEAR(Magnitude(r), 1.0f, 1e-6f);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);

    Vector3Slerp(r, Vector3f(0, 0, 0), Vector3f(2, 0, 0), 0.25f);
    EXPECT_EQ(r, Vector3f(0.5f, 0, 0));
    Vector3Slerp(r, Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5f);
    EXPECT_EQ(r, Vector3f(2, 0, 0));
}

TEST(Rotation, OrthogonalizeAxes)
{
    // Removing the part of b along the normalized a turns (1, 0, 1) into (1, 0, 0).
    Vector3f a(0, 0, 3), b(1, 0, 1);
    OrthogonalizeAxes(a, b);
    EXPECT_EQ(a, Vector3f(0, 0, 1));
    EXPECT_EQ(b, Vector3f(1, 0, 0));

    // A zero a falls back to the x axis, which is parallel to this b, so b needs a replacement as
    // well.
    a = Vector3f(0, 0, 0);
    b = Vector3f(5, 0, 0);
    OrthogonalizeAxes(a, b);
    EXPECT_EQ(a, Vector3f(1, 0, 0));
    EXPECT_NEAR(Dot(a, b), 0.0f, 1e-6f);
    EXPECT_NEAR(Magnitude(b), 1.0f, 1e-6f);

    const Vector3f normals[] = {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0.6f, 0, 0.8f)};
    for (const Vector3f& n : normals)
    {
        Vector3f o;
        OrthoNormalVector(o, n);
        EXPECT_NEAR(Dot(o, n), 0.0f, 1e-6f);
        EXPECT_NEAR(Magnitude(o), 1.0f, 1e-6f);
    }
}

TEST(Rotation, NormalizeRobust)
{
    struct Row
    {
        Vector3f in;
        float epsilon;
        Vector3f out;
        float inverseLength;
    };
    // In the last row y is below epsilon and must be dropped: kept, it would give 0.000025, far
    // outside the 1e-7 tolerance.
    const Row rows[] = {
        {Vector3f(0, 0, 0), 0.001f, Vector3f(0, 1, 0), 0.0f},
        {Vector3f(0.0005f, -0.0005f, 0), 0.001f, Vector3f(0, 1, 0), 0.0f},
        {Vector3f(3, 0, -4), 0.0f, Vector3f(0.6f, 0, -0.8f), 0.2f},
        {Vector3f(0, -2, 0), 0.0f, Vector3f(0, -1, 0), 0.5f},
        {Vector3f(4, 0.0001f, 0), 0.001f, Vector3f(1, 0, 0), 0.25f},
    };
    for (const Row& r : rows)
    {
        Vector3f out;
        // Starting at -1 shows that the zero-vector rows really write an inverse length of 0.
        float inv = -1;
        NormalizeRobust(out, r.in, inv, r.epsilon);
        ExpectVecNear(out, r.out, 1e-7f);
        EXPECT_FLOAT_EQ(inv, r.inverseLength);
    }
}
