/*
 * Checks the maths bindings through the script-side maths classes, the way script code reaches
 * them. Comparisons are exact where the order of the arithmetic or the sign of a zero matters, and
 * use a tolerance where rounding is expected. The edge inputs get most of the attention: zero axes
 * and directions, parallel vectors, singular matrices and integers at the ends of their range. The
 * fixture adds nothing to its base, which also supplies the log that the look rotation test
 * counts.
 */
#include "Runtime/Nubo/NuboTesting.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Platform/ScriptRuntime/Api.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using ZizavEngine::Mathf;
using ZizavEngine::Matrix4x4;
using ZizavEngine::Matrix4x4Math;
using ZizavEngine::Quaternion;
using ZizavEngine::QuaternionMath;
using ZizavEngine::Vector3;
using ZizavEngine::Vector3Math;
using ZizavEngine::Vector4;

// Compares component by component, so q and -q count as different although they are the same
// rotation. A NaN fails each comparison. A tolerance of 0 still accepts -0 for 0, which is why
// some checks use memcmp or signbit.
bool Near(Quaternion a, Quaternion b, float tolerance = 1e-6f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
}

bool Near(Vector3 a, Vector3 b, float tolerance = 1e-4f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

class MathBindingsTests : public NuboTest
{};

TEST_F(MathBindingsTests, AngleAxisNormalisesTheAxisThroughTheSine)
{
    const Quaternion unit = QuaternionMath::AngleAxis(90, Vector3 {0, 1, 0});
    const Quaternion longer = QuaternionMath::AngleAxis(90, Vector3 {0, 2, 0});
    // Doubling the axis doubles the length the sine is divided by, so the quaternion stays the
    // same.
    EXPECT_TRUE(Near(unit, longer));
    // half = ((a/360 + a/360) * pi) * 0.5 in single precision.
    const float half = ((90.0f / 360.0f + 90.0f / 360.0f) * 3.1415927f) * 0.5f;
    // Exact on purpose: the formula above repeats the binding's operations in the same order and
    // precision.
    EXPECT_EQ(unit.y, std::sin(half));
    EXPECT_EQ(unit.w, std::cos(half));
    const Quaternion identity = QuaternionMath::AngleAxis(30, Vector3 {1e-7f, 0, 0});
    EXPECT_EQ(std::memcmp(&identity, &static_cast<const Quaternion&>(Quaternion {0, 0, 0, 1}), sizeof(identity)), 0);
    EXPECT_TRUE(Near(QuaternionMath::AngleAxis(45, Vector3 {0, 0, 0}), Quaternion {0, 0, 0, 1}, 0));
}

TEST_F(MathBindingsTests, LookRotationFallsBackAndLogsAZeroDirection)
{
    // Counted first so that earlier messages do not matter.
    const size_t before = log.Count();
    const Quaternion zero = QuaternionMath::LookRotation(Vector3 {0, 0, 0}, Vector3 {0, 1, 0});
    EXPECT_TRUE(Near(zero, Quaternion {0, 0, 0, 1}, 0));
    ASSERT_EQ(log.Count(), before + 1);
    EXPECT_EQ(log.Logs().back().message, "Look rotation viewing vector is zero");
    // An ordinary log message, not an error.
    EXPECT_EQ(log.Logs().back().mode, 4u);
    // Forward parallel to up: no log, the rotation turning +Z onto +Y.
    const Quaternion up = QuaternionMath::LookRotation(Vector3 {0, 1, 0}, Vector3 {0, 1, 0});
    // The parallel case is answered by the fallback, so the count has not moved since the zero
    // direction.
    EXPECT_EQ(log.Count(), before + 1);
    EXPECT_TRUE(Near(up * Vector3 {0, 0, 1}, Vector3 {0, 1, 0}));
    const Quaternion look = QuaternionMath::LookRotation(Vector3 {1, 0, 0});
    EXPECT_TRUE(Near(look * Vector3 {0, 0, 1}, Vector3 {1, 0, 0}));
    // Checking +Y as well as +Z fixes the roll, which the forward direction alone leaves open.
    EXPECT_TRUE(Near(look * Vector3 {0, 1, 0}, Vector3 {0, 1, 0}));
}

TEST_F(MathBindingsTests, EulerConversionsRoundTripAndFoldTheirAngles)
{
    EXPECT_TRUE(Near(QuaternionMath::EulerAngles(QuaternionMath::Euler(0, 0, 0)), Vector3 {0, 0, 0}, 0));
    // Angles read back in the range from 0 up to 360, so -10 returns as 350.
    EXPECT_TRUE(Near(QuaternionMath::EulerAngles(QuaternionMath::Euler(-10, 0, 0)), Vector3 {350, 0, 0}, 1e-3f));
    EXPECT_TRUE(Near(QuaternionMath::EulerAngles(QuaternionMath::Euler(30, 40, 50)), Vector3 {30, 40, 50}, 1e-3f));
    // Pins the handedness: a quarter turn about Y takes +X to -Z.
    EXPECT_TRUE(Near(QuaternionMath::Euler(0, 90, 0) * Vector3 {1, 0, 0}, Vector3 {0, 0, -1}));
    // The singular case folds all turning into y.
    const Vector3 singular = QuaternionMath::EulerAngles(QuaternionMath::Euler(90, 0, 0));
    // At 90 degrees about x, the y and z turns share one axis and cannot be told apart, so z is
    // set to exactly 0.
    EXPECT_EQ(singular.z, 0.0f);
    // A zero quaternion reads as the identity; x comes from an arc sine of -0.
    const Vector3 fromZero = QuaternionMath::Internal_ToEulerRad(Quaternion {0, 0, 0, 0});
    EXPECT_TRUE(Near(fromZero, Vector3 {0, 0, 0}, 0));
    EXPECT_TRUE(std::signbit(fromZero.x));
    const Quaternion inverse = QuaternionMath::Inverse(Quaternion {1, 2, 3, 4});
    // Only the vector part is negated. The input has a squared length of 30, and no division by it
    // takes place.
    EXPECT_TRUE(Near(inverse, Quaternion {-1, -2, -3, 4}, 0));
}

TEST_F(MathBindingsTests, SlerpsAndRotateTowards)
{
    const Quaternion a = QuaternionMath::get_identity();
    const Quaternion b = QuaternionMath::Euler(0, 90, 0);
    // Halfway along a 90 degree turn is 45 degrees.
    EXPECT_TRUE(Near(QuaternionMath::SlerpUnclamped(a, b, 0.5f), QuaternionMath::Euler(0, 45, 0), 1e-5f));
    // The last argument is the largest step in degrees: 30 of the 90 here. A step of 500 stops at
    // the target instead of passing it.
    EXPECT_TRUE(Near(QuaternionMath::RotateTowards(a, b, 30), QuaternionMath::Euler(0, 30, 0), 1e-5f));
    EXPECT_TRUE(Near(QuaternionMath::RotateTowards(a, b, 500), b, 1e-5f));
    // Equal rotations return `to` itself.
    const Quaternion same = QuaternionMath::RotateTowards(a, a, 10);
    EXPECT_EQ(std::memcmp(&same, &a, sizeof(a)), 0);
    // Vector slerp clamps t.
    EXPECT_TRUE(Near(Vector3Math::Slerp(Vector3 {1, 0, 0}, Vector3 {0, 1, 0}, 2), Vector3 {0, 1, 0}));
    EXPECT_TRUE(Near(Vector3Math::Slerp(Vector3 {1, 0, 0}, Vector3 {0, 1, 0}, 0.5f), Vector3 {0.70710677f, 0.70710677f, 0}));
    // The target has length 2, so only its direction may count.
    EXPECT_TRUE(Near(QuaternionMath::FromToRotation(Vector3 {1, 0, 0}, Vector3 {0, 0, 2}) * Vector3 {1, 0, 0}, Vector3 {0, 0, 1}));
    // A source of length 1e-6 has no usable direction and gives the identity.
    EXPECT_TRUE(Near(QuaternionMath::FromToRotation(Vector3 {1e-6f, 0, 0}, Vector3 {0, 0, 1}), Quaternion {0, 0, 0, 1}, 0));
}

TEST_F(MathBindingsTests, MatrixConstructionsAndInverse)
{
    const Matrix4x4 trs = Matrix4x4Math::TRS(Vector3 {1, 2, 3}, QuaternionMath::get_identity(), Vector3 {1, 1, 1});
    EXPECT_TRUE(Near(Matrix4x4Math::MultiplyPoint3x4(trs, Vector3 {0, 0, 0}), Vector3 {1, 2, 3}, 0));
    EXPECT_EQ(trs.m03, 1.0f);
    EXPECT_EQ(trs.m13, 2.0f);
    EXPECT_EQ(trs.m23, 3.0f);
    // The last column of an affine matrix is its translation and 1.
    const Vector4 translation = Matrix4x4Math::GetColumn(trs, 3);
    // Compared by bytes, which would also catch a -0 among the components.
    EXPECT_EQ(std::memcmp(&translation, &static_cast<const Vector4&>(Vector4 {1, 2, 3, 1}), sizeof(translation)), 0);
    const Matrix4x4 ortho = Matrix4x4Math::Ortho(-1, 1, -1, 1, 0, 1);
    // With near 0 and far 1 the scale is -2 / (1 - 0) and the offset below is -(1 + 0) / (1 - 0).
    EXPECT_EQ(ortho.m22, -2.0f);
    EXPECT_EQ(ortho.m23, -1.0f);
    const Matrix4x4 zero = Matrix4x4Math::Inverse(Matrix4x4Math::zero());
    EXPECT_TRUE(zero.Equals(do2rur_value_box(Matrix4x4::StaticClass(), const_cast<Matrix4x4*>(&zero))));
    // Relies on the sixteen floats lying one after another from m00.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ((&zero.m00)[i], 0.0f);
    // Makes the upper-left block all ones. Two columns are then equal and the determinant is 1 * 1
    // - 1 * 1 = 0, though the matrix is not zero itself.
    Matrix4x4 dependent = Matrix4x4Math::identity();
    dependent.m01 = 1.0f;
    dependent.m00 = 1.0f;
    dependent.m10 = 1.0f;
    dependent.m11 = 1.0f;
    EXPECT_EQ(Matrix4x4Math::Inverse(dependent).m00, 0.0f);
    const Matrix4x4 m = Matrix4x4Math::TRS(Vector3 {4, -2, 7}, QuaternionMath::Euler(10, 20, 30), Vector3 {2, 3, 0.5f});
    const Matrix4x4 product = Matrix4x4Math::Multiply(Matrix4x4Math::Inverse(m), m);
    const Matrix4x4 identity = Matrix4x4Math::identity();
    // The inverse carries rounding errors, hence the tolerance; the streamed index names the
    // element that failed.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR((&product.m00)[i], (&identity.m00)[i], 1e-5f) << i;
}

TEST_F(MathBindingsTests, PowersOfTwoAndNoise)
{
    struct Case
    {
        // In the rows below, 3, 6 and 12 are ties that go up: 6 is 2 away from both 4 and 8. 5
        // goes down to 4. The row just above 2^30 shows the two functions parting: the closest
        // power still fits, the next one becomes INT32_MIN.
        std::int32_t value, closest, next;
    } cases[] = {
        {0, 0, 0},
        {1, 1, 1},
        {3, 4, 4},
        {5, 4, 8},
        {6, 8, 8},
        {12, 16, 16},
        {1000, 1024, 1024},
        {-5, 0, 0},
        {(1 << 30) + 1, 1 << 30, INT32_MIN},
        {INT32_MIN, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.value), c.closest) << c.value;
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.value), c.next) << c.value;
    }
    // The noise is 0 at whole-number coordinates, so only the mapping's constants remain.
    EXPECT_EQ(Mathf::PerlinNoise(0, 0), 0.69f / 1.483f);
    EXPECT_EQ(Mathf::PerlinNoise(3, -2), 0.69f / 1.483f);
}
}
