/*
 * Checks the script math types for edge rules that are easy to lose: thresholds, signed zeros,
 * NaN, clamping, hash bit patterns and rounding order. Values are boxed before Equals is called,
 * because that method takes an object and tests its class. Expected results are either written as
 * exact numbers or computed separately, one rounded operation at a time. Later tests call members
 * through the runtime's invoke functions and build bone weights directly from their memory layout.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/math/ColorMath.h"
#include "Scripts/Engine/math/VectorMath.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
using namespace ZizavEngine;

// Rounds to single precision once. The product of two floats needs at most 48 significant bits, so
// it is still exact before this cast.
float Rnd(long double value)
{
    return static_cast<float>(value);
}

template<class T>
System::Object* Boxed(T value)
{
    // Boxes from the address of the by-value parameter, so temporaries can be passed in.
    return do2rur_value_box(T::StaticClass(), &value);
}

// Gives an empty string when nothing was raised, so a call that wrongly succeeds fails the
// comparison with a class name. The plain function pointer accepts just lambdas without captures.
std::string ExceptionClassOf(void (*call)())
{
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return {};
}

TEST(Vector2Math, ArithmeticEqualityAndConversions)
{
    const Vector2 a {3, 4};
    EXPECT_EQ(Vector2Math::Magnitude(a), 5.0f);
    // A length of 1e-5 is still treated as too short and gives zero, while 2e-5 is normalised to
    // 1.
    EXPECT_TRUE(Vector2Math::Normalized(Vector2 {1e-5f, 0}).x == 0.0f);
    EXPECT_EQ(Vector2Math::Normalized(Vector2 {2e-5f, 0}).x, 1.0f);
    Vector2 scaled = a;
    Vector2Math::ScaleInPlace(scaled, Vector2 {2, -1});
    EXPECT_EQ(scaled.x, 6.0f);
    EXPECT_EQ(scaled.y, -4.0f);
    // Approximate equality accepts a gap of 1e-6 and rejects one of 1e-5.
    EXPECT_TRUE(Vector2Math::ApproximatelyEqual(Vector2 {0, 0}, Vector2 {1e-6f, 0}));
    EXPECT_FALSE(Vector2Math::ApproximatelyEqual(Vector2 {0, 0}, Vector2 {1e-5f, 0}));
    // Widening a vector fills the added component with 0.
    EXPECT_EQ(Vector2Math::ToVector3(a).z, 0.0f);
    EXPECT_EQ(Vector4Math::FromVector3(Vector3 {1, 2, 3}).w, 0.0f);
    EXPECT_EQ(Vector4Math::Get(Vector4 {1, 2, 3, 4}, 3), 4.0f);
    // The squared length of 1e-5 in single precision is the threshold itself, which is not below it.
    EXPECT_FALSE((Vector3 {0, 0, 0}) == (Vector3 {1e-5f, 0, 0}));
    EXPECT_TRUE((Vector3 {0, 0, 0}) == (Vector3 {1e-6f, 0, 0}));
}

TEST(Vector3Math, MoveTowardsSmoothDampAndHashKeepTheirEdgeRules)
{
    // A step of exactly the distance lands on the target itself, not on a rounded neighbour.
    const Vector3 from {0.1f, 0.2f, 0.3f}, to {0.37f, -0.06f, 0.013f};
    // The step is computed from the same subtraction a caller would write, so its rounding is part
    // of what is tested.
    const Vector3 landed = Vector3Math::MoveTowards(from, to, ZizavEngine::Magnitude(to - from));
    // Bytes are compared because float equality would also accept a zero of the other sign.
    EXPECT_EQ(std::memcmp(&landed, &to, sizeof(to)), 0);
    // A negative step moves away.
    EXPECT_TRUE(Vector3Math::Equals(Vector3Math::MoveTowards(Vector3 {0, 0, 0}, Vector3 {10, 0, 0}, -1), Vector3 {-1, 0, 0}));

    // A smooth time of 0 is taken as 0.0001.
    Vector3 velocityAtZero {0.5f, 0, 0}, velocityAtFloor {0.5f, 0, 0};
    // Both runs start from equal velocities and differ in the smooth time alone, so they must
    // agree to the last bit, in position and in the velocity written back.
    const Vector3 atZero = Vector3Math::SmoothDamp(Vector3 {0, 0, 0}, Vector3 {0, 0, -3}, velocityAtZero, 0.0f, Mathf::Infinity, 1e-6f);
    const Vector3 atFloor = Vector3Math::SmoothDamp(Vector3 {0, 0, 0}, Vector3 {0, 0, -3}, velocityAtFloor, 0.0001f, Mathf::Infinity, 1e-6f);
    EXPECT_FALSE(std::isnan(atZero.z));
    EXPECT_EQ(std::memcmp(&atZero, &atFloor, sizeof(atZero)), 0);
    EXPECT_EQ(std::memcmp(&velocityAtZero, &velocityAtFloor, sizeof(velocityAtZero)), 0);

    // +0 and -0 are equal but hash apart: the hash reads the bits.
    const Vector3 positive {0, 1, 2}, negative {-0.0f, 1, 2};
    EXPECT_TRUE(positive.Equals(Boxed(negative)));
    EXPECT_NE(positive.GetHashCode(), negative.GetHashCode());
}

TEST(MathValueTypes, BadIndexesRaiseIndexOutOfRange)
{
    // Each index lies just outside its range: 3 for three components, 4 for four, -1 below the
    // start. Both reading and writing are covered.
    void (*calls[])() = {
        [] { Vector3Math::Get(Vector3 {}, 3); },
        [] { Vector2Math::Get(Vector2 {}, -1); },
        [] { Vector4Math::Get(Vector4 {}, 4); },
        [] {
            Vector3 v {};
            Vector3Math::Set(v, 3, 1.0f);
        },
        [] { Matrix4x4Math::GetColumn(Matrix4x4Math::identity(), 4); },
    };
    for (auto call : calls)
        EXPECT_EQ(ExceptionClassOf(call), "IndexOutOfRangeException");
}

TEST(Matrix4x4Math, ProductsAndPointTransformsSumLeftToRight)
{
    Matrix4x4 a {};
    Matrix4x4 b {};
    // Fills both matrices through a pointer to m00, which relies on the 16 floats lying side by
    // side. Most of these values are not exact in binary, so another order of summing can show in
    // the last bits.
    for (int i = 0; i < 16; ++i)
    {
        (&a.m00)[i] = 0.1f * static_cast<float>(i + 1) - 0.37f;
        (&b.m00)[i] = 1.0f / static_cast<float>(i + 3);
    }
    // Each helper rounds after a single operation, so expected values hold no fused or wider
    // intermediate results.
    auto mul = [](float p, float q) { return Rnd(static_cast<long double>(p) * q); };
    auto add = [](float p, float q) { return Rnd(static_cast<long double>(p) + q); };
    const Matrix4x4 r = Matrix4x4Math::Multiply(a, b);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            // The sum starts from the first product, not from 0, and then adds the other three
            // from left to right.
            float expected = mul(Matrix4x4Math::At(a, i, 0), Matrix4x4Math::At(b, 0, j));
            for (int k = 1; k < 4; ++k)
                expected = add(expected, mul(Matrix4x4Math::At(a, i, k), Matrix4x4Math::At(b, k, j)));
            EXPECT_EQ(Matrix4x4Math::At(r, i, j), expected) << i << j;
        }
    const Vector3 p {1.5f, -2.25f, 0.7f};
    // The divisor is the point's fourth component, from row 3. Its reciprocal is rounded first and
    // then multiplied in, which can differ in the last bit from a direct division.
    const float s = Rnd(1.0L / add(add(add(mul(a.m30, p.x), mul(a.m31, p.y)), mul(a.m32, p.z)), a.m33));
    const float x = mul(add(add(add(mul(a.m00, p.x), mul(a.m01, p.y)), mul(a.m02, p.z)), a.m03), s);
    EXPECT_EQ(Matrix4x4Math::MultiplyPoint(a, p).x, x);
    // The 3x4 form leaves out row 3 and the division, so the plain row sum is expected.
    EXPECT_EQ(Matrix4x4Math::MultiplyPoint3x4(a, p).y, add(add(add(mul(a.m10, p.x), mul(a.m11, p.y)), mul(a.m12, p.z)), a.m13));
    const Matrix4x4 identity = Matrix4x4Math::identity();
    // The cast binds the temporary to a reference so that its address can be taken; it lives until
    // the end of the statement. The bytes can match because no element of a is zero, so adding
    // zero products leaves each one unchanged.
    EXPECT_EQ(std::memcmp(&a, &static_cast<const Matrix4x4&>(Matrix4x4Math::Multiply(identity, a)), sizeof(a)), 0);
    EXPECT_EQ(std::memcmp(&a, &static_cast<const Matrix4x4&>(Matrix4x4Math::Multiply(a, identity)), sizeof(a)), 0);
    const Vector4 column = Matrix4x4Math::GetColumn(a, 3);
    EXPECT_EQ(column.x, a.m03);
    EXPECT_EQ(column.w, a.m33);
}

// Equality reads the values, the hash their bits: a -0 in place of a +0 is equal but hashes apart.
TEST(Matrix4x4Math, SignedZerosAreEqualButHashApart)
{
    Matrix4x4 a = Matrix4x4Math::identity();
    Matrix4x4 b = a;
    // Replaces the +0 that identity holds at this place.
    b.m21 = -0.0f;
    EXPECT_TRUE(a.Equals(Boxed(b)));
    EXPECT_NE(a.GetHashCode(), b.GetHashCode());
    // Equality has no tolerance: 1e-7 in place of 0 is enough to break it.
    b.m21 = 1e-7f;
    EXPECT_FALSE(a.Equals(Boxed(b)));
    // The vector repeats the matrix's first column, yet a box of another class is refused.
    EXPECT_FALSE(a.Equals(Boxed(Vector4 {1, 0, 0, 0})));
}

TEST(Bounds, SizesCornersAndEncapsulation)
{
    Bounds b {};
    b.Ctor(Vector3 {0, 0, 0}, Vector3 {2, 4, 6});
    EXPECT_TRUE(Vector3Math::Equals(b.get_extents(), Vector3 {1, 2, 3}));
    EXPECT_TRUE(Vector3Math::Equals(b.get_size(), Vector3 {2, 4, 6}));
    EXPECT_TRUE(Vector3Math::Equals(b.get_min(), Vector3 {-1, -2, -3}));
    EXPECT_TRUE(Vector3Math::Equals(b.get_max(), Vector3 {1, 2, 3}));
    // Just the max corner on x moves, from 1 to 5; y and z already contain the point.
    b.Encapsulate(Vector3 {5, 0, 0});
    EXPECT_TRUE(Vector3Math::Equals(b.get_center(), Vector3 {2, 0, 0}));
    EXPECT_TRUE(Vector3Math::Equals(b.get_extents(), Vector3 {3, 2, 3}));
    // Floats near 2 are about 2.4e-7 apart, so 2 + 1e-6 is a different number. The operator
    // tolerates that gap and Equals does not.
    const Bounds near {Vector3 {2 + 1e-6f, 1e-6f, 1e-6f}, b.m_Extents};
    EXPECT_TRUE(Bounds::op_Equality(b, near));
    EXPECT_FALSE(Bounds::op_Inequality(b, near));
    EXPECT_FALSE(b.Equals(Boxed(near)));
    EXPECT_TRUE(b.Equals(Boxed(b)));
    EXPECT_EQ(b.GetHashCode(), b.m_Center.GetHashCode() ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(b.m_Extents.GetHashCode()) << 2));
    // Negative extents are stored as given.
    Bounds inside {};
    inside.set_size(Vector3 {-2, 0, 0});
    EXPECT_EQ(-1.0f, inside.get_extents().x);
    inside.set_center(Vector3 {1, 1, 1});
    // Replaces center and extents together, so the negative extent and the center set before leave
    // no trace.
    inside.SetMinMax(Vector3 {0, 0, 0}, Vector3 {4, 2, 0});
    EXPECT_TRUE(Vector3Math::Equals(inside.get_center(), Vector3 {2, 1, 0}));
    EXPECT_TRUE(Vector3Math::Equals(inside.get_extents(), Vector3 {2, 1, 0}));
}

TEST(Rect, EdgesContainmentAndOverlap)
{
    const Rect r {0, 0, 10, 10};
    // The lower edges belong to the rectangle and the upper ones do not, so x = 10 is outside
    // while the corner (0, 0) is inside.
    EXPECT_FALSE(r.Contains(Vector2 {10, 5}));
    EXPECT_TRUE(r.Contains(Vector2 {0, 0}));
    EXPECT_TRUE(r.Contains(Vector3 {5, 5, 100}));
    // Sharing the edge x = 10 is not an overlap.
    EXPECT_FALSE(r.Overlaps(Rect {10, 0, 5, 5}));
    // A width of -10 spans x from -10 to 0, which covers the other rectangle at -5 to -3. It
    // counts only when the last argument allows inverted rectangles.
    const Rect inverted {0, 0, -10, 10};
    EXPECT_FALSE(inverted.Overlaps(Rect {-5, 0, 2, 2}, false));
    EXPECT_TRUE(inverted.Overlaps(Rect {-5, 0, 2, 2}, true));
    Rect edited = r;
    // Moving the lower edge keeps the upper one in place: with xMax at 10, an xMin of 4 leaves a
    // width of 6.
    edited.set_xMin(4);
    EXPECT_EQ(4.0f, edited.get_x());
    EXPECT_EQ(6.0f, edited.get_width());
    edited.set_xMax(4);
    EXPECT_EQ(0.0f, edited.get_width());
    edited.set_yMin(2);
    EXPECT_EQ(2.0f, edited.get_yMin());
    EXPECT_EQ(10.0f, edited.get_yMax());
    // Moving the upper edge keeps yMin at 2, so the height becomes 3 - 2 = 1.
    edited.set_yMax(3);
    EXPECT_EQ(1.0f, edited.get_height());
    // The edges are not sorted: 1 - 5 gives a width and height of -4.
    const Rect minMax = Rect::MinMaxRect(5, 5, 1, 1);
    EXPECT_EQ(-4.0f, minMax.get_width());
    EXPECT_EQ(-4.0f, minMax.get_height());
    const Rect placed {1, 2, 3, 4};
    EXPECT_EQ(4.0f, placed.get_xMax());
    EXPECT_EQ(6.0f, placed.get_yMax());
    // Corner plus half the size: 1 + 3 / 2 = 2.5, and below 2 + 4 / 2 = 4.
    EXPECT_EQ(2.5f, placed.get_center().x);
    EXPECT_EQ(4.0f, placed.get_center().y);
    EXPECT_EQ(3.0f, placed.get_size().x);
    EXPECT_EQ(2.0f, placed.get_position().y);
    EXPECT_EQ(6.0f, placed.get_max().y);
    Rect copied {};
    copied.Ctor(placed);
    EXPECT_TRUE(Rect::op_Equality(copied, placed));
    EXPECT_TRUE(Rect::op_Equality(Rect::get_zero(), Rect {0, 0, 0, 0}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Rect withNan {nan, 0, 1, 1};
    // The operators follow float rules, where NaN differs from itself; Equals treats two NaNs as
    // the same.
    EXPECT_FALSE(Rect::op_Equality(withNan, withNan));
    EXPECT_TRUE(Rect::op_Inequality(withNan, withNan));
    EXPECT_TRUE(withNan.Equals(Boxed(withNan)));
    // x, width, y, height: swapping y and width changes the hash.
    EXPECT_NE((Rect {1, 2, 3, 4}).GetHashCode(), (Rect {1, 3, 2, 4}).GetHashCode());
}

TEST(Ray, DirectionIsNormalised)
{
    Ray ray {};
    ray.Ctor(Vector3 {0, 0, 0}, Vector3 {0, 0, 10});
    EXPECT_TRUE(Vector3Math::Equals(ray.get_direction(), Vector3 {0, 0, 1}));
    // A distance of 2 reaches z = 2, not 20, because the length of 10 was removed from the
    // direction.
    EXPECT_TRUE(Vector3Math::Equals(ray.GetPoint(2), Vector3 {0, 0, 2}));
    Ray still {};
    // A zero direction has no unit form; it stays zero, so each distance yields the origin.
    still.Ctor(Vector3 {1, 2, 3}, Vector3 {0, 0, 0});
    EXPECT_TRUE(Vector3Math::Equals(still.get_origin(), Vector3 {1, 2, 3}));
    EXPECT_TRUE(Vector3Math::Equals(still.GetPoint(5), Vector3 {1, 2, 3}));
}

TEST(ColorMath, ConversionsTruncateAndInterpolationClamps)
{
    // Channels are clamped to 0..1, scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so
    // 127, and 0.999 gives 254.7 and so 254. NaN becomes 0.
    struct Case
    {
        Color color;
        Color32 bytes;
    } cases[] = {
        {{2, -1, 0.5f, 1}, {255, 0, 127, 255}},
        {ColorMath::yellow(), {255, 235, 4, 255}},
        {{0.999f, 0, 0, 0}, {254, 0, 0, 0}},
        {{std::numeric_limits<float>::quiet_NaN(), 0, 0, 1}, {0, 0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        const Color32 b = ColorMath::ToColor32(c.color);
        // Channels are widened to int for the failure message, as bytes would print as characters.
        EXPECT_EQ(std::memcmp(&b, &c.bytes, sizeof(b)), 0) << int {b.r} << " " << int {b.g} << " " << int {b.b} << " " << int {b.a};
    }
    const Color back = ColorMath::FromColor32(Color32 {255, 128, 0, 255});
    // 128 / 255 in single precision.
    EXPECT_EQ(back.g, 0.501960814f);
    const Color a {0, 0, 0, 0};
    const Color b {1, 0.5f, 0.25f, 1};
    // A factor above 1 is taken as 1 and one below 0 as 0, so the exact end colors come back.
    EXPECT_TRUE(ColorMath::Lerp(a, b, 1.5f).Equals(Boxed(b)));
    EXPECT_TRUE(ColorMath::Lerp(a, b, -3.0f).Equals(Boxed(a)));
    EXPECT_EQ(ColorMath::Lerp(Color32 {0, 0, 0, 0}, Color32 {255, 255, 255, 255}, 0.5f).r, 127);
    // Here the channel falls: 200 + (100 - 200) * 0.5 = 150, so the difference has to be able to
    // go negative.
    EXPECT_EQ(ColorMath::Lerp(Color32 {200, 0, 0, 0}, Color32 {100, 0, 0, 0}, 0.5f).r, 150);
    const Color near {1, 0.5f + 1e-6f, 0.25f, 1};
    EXPECT_TRUE(ColorMath::ApproximatelyEqual(b, near));
    EXPECT_FALSE(b.Equals(Boxed(near)));
    // Color and Vector4 hash alike when their components match in order.
    EXPECT_EQ(b.GetHashCode(), (Vector4 {1, 0.5f, 0.25f, 1}).GetHashCode());
}

TEST(MathValueTypes, ExactEqualityAndHashesFollowTheBitPatterns)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Holds a NaN and a negative zero together, the two places where equality and bit patterns
    // part ways.
    const Vector4 v {1, nan, -0.0f, 2};
    EXPECT_TRUE(v.Equals(Boxed(Vector4 {1, nan, 0.0f, 2})));
    EXPECT_NE(v.GetHashCode(), (Vector4 {1, nan, 0.0f, 2}).GetHashCode());
    // Equal component by component, but the box is of another class.
    EXPECT_FALSE(v.Equals(Boxed(Quaternion {1, nan, 0, 2})));
    EXPECT_FALSE(v.Equals(nullptr));
    // h(x) ^ (h(y) << 2) ^ (h(z) >> 2) ^ (h(w) >> 1), arithmetic shifts: -1.0f is 0xbf800000.
    EXPECT_EQ((Quaternion {0, 0, 0, -1}).GetHashCode(), static_cast<std::int32_t>(0xdfc00000u));
    // 1.0f is 0x3f800000, and shifting it left by 2 sets the sign bit, so the hash is negative.
    EXPECT_EQ((Vector2 {0, 1}).GetHashCode(), static_cast<std::int32_t>(0xfe000000u));
    Matrix4x4 m = Matrix4x4Math::zero();
    Matrix4x4 signedZero = m;
    signedZero.m00 = -0.0f;
    EXPECT_TRUE(m.Equals(Boxed(signedZero)));
    EXPECT_NE(m.GetHashCode(), signedZero.GetHashCode());
    // The end is start plus length and wraps at the 32-bit limit.
    EXPECT_EQ((IntSpan {INT32_MAX, 1}).get_end(), INT32_MIN);
}

TEST(MathValueTypes, TextFormsListTheComponentsInFieldOrder)
{
    EXPECT_EQ((Vector3 {1, -2.5f, 3}).ToString()->ToUtf8(), "(1.0, -2.5, 3.0)");
    EXPECT_EQ((Color32 {1, 2, 3, 255}).ToString()->ToUtf8(), "RGBA(1, 2, 3, 255)");
    // The text goes x, y, width, height, unlike the order used by the hash.
    EXPECT_EQ((Rect {1, 2, 3, 4}).ToString()->ToUtf8(), "(x:1.00, y:2.00, width:3.00, height:4.00)");
}

// The boxed entry runs the member on the box's contents; the address entry on a plain value.
TEST(MathValueTypes, InstanceMembersAreCallableThroughTheBoxedValue)
{
    // Methods are looked up by name and parameter count; the assertion stops the test before a
    // null method is invoked.
    Do2rurMethod* equals = do2rur_class_get_method_from_name(Vector3::StaticClass(), "Equals", 1);
    ASSERT_NE(equals, nullptr);
    System::Object* box = Boxed(Vector3 {1, 2, 3});
    System::Object* same = Boxed(Vector3 {1, 2, 3});
    // An object argument goes into the array as the object pointer itself.
    void* args[] = {same};
    System::Object* result = do2rur_runtime_invoke_boxed(equals, box, args, nullptr);
    ASSERT_NE(result, nullptr);
    // A returned bool comes back boxed and must be unboxed before it is read.
    EXPECT_TRUE(*static_cast<bool*>(do2rur_object_unbox(result)));
    Vector3 plain {1, 2, 4};
    // This entry takes the address of the bare value, not a box. The last component is 4 against
    // 3, so false is expected.
    result = do2rur_runtime_invoke(equals, &plain, args, nullptr);
    EXPECT_FALSE(*static_cast<bool*>(do2rur_object_unbox(result)));
    Do2rurMethod* hash = do2rur_class_get_method_from_name(Quaternion::StaticClass(), "GetHashCode", 0);
    System::Object* quaternion = Boxed(Quaternion {0, 0, 0, -1});
    result = do2rur_runtime_invoke_boxed(hash, quaternion, nullptr, nullptr);
    EXPECT_EQ(*static_cast<std::int32_t*>(do2rur_object_unbox(result)), static_cast<std::int32_t>(0xdfc00000u));
    // A box of another type is refused.
    System::Object* exception = nullptr;
    // With an exception slot supplied, the failure is stored there and the result is null.
    EXPECT_EQ(do2rur_runtime_invoke_boxed(hash, box, nullptr, &exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(do2rur_class_get_name(do2rur_object_get_class(exception)), "ArgumentException");
}
}

namespace
{
// Writes the four weights into the first 16 bytes and the four indexes right after them, so it
// depends on BoneWeight keeping that layout. Array references of fixed length let sizeof measure
// the whole array.
BoneWeight MakeWeight(const float (&weights)[4], const std::int32_t (&indexes)[4])
{
    BoneWeight bone {};
    std::memcpy(&bone, weights, sizeof(weights));
    std::memcpy(reinterpret_cast<char*>(&bone) + sizeof(weights), indexes, sizeof(indexes));
    return bone;
}

// Computes the bit pattern here because the helper in the implementation is local to its own unit.
std::int32_t Bits(float f)
{
    std::int32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

TEST(BoneWeightMath, EqualityComparesIndexesThenExactWeightsAndTheHashMixesBoth)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The NaN, the negative zero and the negative index each make a shift or comparison rule
    // visible that ordinary values would hide.
    const BoneWeight a = MakeWeight({0.5f, nan, 0.25f, -0.0f}, {3, -7, 1 << 20, 9});
    EXPECT_TRUE(a.Equals(Boxed(a)));
    // Single-precision equality: +0 equals -0 and NaN equals NaN.
    EXPECT_TRUE(a.Equals(Boxed(MakeWeight({0.5f, nan, 0.25f, 0.0f}, {3, -7, 1 << 20, 9}))));
    // A NaN against 1.0 is unequal: the special rule needs NaN on both sides.
    EXPECT_FALSE(a.Equals(Boxed(MakeWeight({0.5f, 1.0f, 0.25f, 0.0f}, {3, -7, 1 << 20, 9}))));
    // Differs in the last index alone, 8 for 9.
    EXPECT_FALSE(a.Equals(Boxed(MakeWeight({0.5f, nan, 0.25f, -0.0f}, {3, -7, 1 << 20, 8}))));
    EXPECT_FALSE(a.Equals(Boxed(Vector4 {0.5f, nan, 0.25f, -0.0f})));
    EXPECT_FALSE(a.Equals(nullptr));

    // Computed apart: arithmetic right shifts, left shifts on the 32-bit pattern.
    auto shl = [](std::int64_t v, int n) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << n); };
    // Some terms by hand: (1 << 20) >> 2 is 1 << 18, 9 >> 1 is 4, 0.5f gives 0x3f000000 << 5 =
    // 0xe0000000, and -0.0f gives 0x80000000 >> 3 = 0xf0000000 because the sign bit is copied
    // down.
    const std::int32_t expected = 3 ^ shl(-7, 2) ^ ((1 << 20) >> 2) ^ (9 >> 1) ^ shl(Bits(0.5f), 5) ^ shl(Bits(nan), 4) ^ (Bits(0.25f) >> 4) ^ (Bits(-0.0f) >> 3);
    EXPECT_EQ(a.GetHashCode(), expected);

    // Works on a copy, so a keeps its values for the final comparison. The getters then show that
    // each setter changed its own slot and left the neighbours alone.
    BoneWeight b = a;
    b.set_weight0(1.0f);
    b.set_boneIndex0(12);
    EXPECT_EQ(b.get_boneIndex0(), 12);
    EXPECT_EQ(b.get_boneIndex1(), -7);
    EXPECT_EQ(b.get_boneIndex2(), 1 << 20);
    EXPECT_EQ(b.get_boneIndex3(), 9);
    EXPECT_TRUE(std::isnan(b.get_weight1()));
    EXPECT_EQ(b.get_weight2(), 0.25f);
    EXPECT_TRUE(std::signbit(b.get_weight3()));
    EXPECT_FALSE(a.Equals(Boxed(b)));
}
} // namespace
