/*
 * Gives script math types their equality, hashing, text forms and native engine calls. Equality
 * unboxes the other object, demands exactly the same class and then compares components; hashing
 * mixes the raw float bits, so two values can be equal and still hash apart. A second group of
 * methods forwards to the engine through internal calls, passing structs by address and taking
 * struct results back through a trailing pointer. The shared state set here is the float limits
 * and Mathf::Epsilon, which stay zero until their EnsureInitialized has run, with FloatLimits
 * first.
 */
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/math/VectorMath.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace ZizavEngineInternal
{
// Reads made before EnsureInitialized see these zeros and false, not the real limits.
volatile float FloatLimits::MinNormal = 0.0f;
volatile float FloatLimits::MinDenormal = 0.0f;
volatile bool FloatLimits::FlushToZeroEnabled = false;

// The fields are volatile: each store is preceded by a full barrier.
void FloatLimits::StaticConstructor()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // 2^-126, the smallest normal float.
    MinNormal = 1.17549435e-38f;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Rounds to 2^-149, the smallest denormal float.
    MinDenormal = 1.4e-45f;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Stored last, after both limits, and it decides which of them Mathf takes as Epsilon.
    FlushToZeroEnabled = true;
}

// call_once makes concurrent first callers wait until the stores are done; later calls return
// without repeating them.
void FloatLimits::EnsureInitialized()
{
    static std::once_flag once;
    std::call_once(once, &FloatLimits::StaticConstructor);
}
}

namespace ZizavEngine
{
volatile float Mathf::Epsilon = 0.0f;

void Mathf::StaticConstructor()
{
    using ZizavEngineInternal::FloatLimits;
    // Has to come before the reads below: without it the flag would still be false and MinDenormal
    // 0, leaving Epsilon at 0.
    FloatLimits::EnsureInitialized();
    // With the flag stored as true above, this picks MinNormal, so Epsilon becomes 1.17549435e-38.
    const float epsilon = FloatLimits::FlushToZeroEnabled ? FloatLimits::MinNormal : FloatLimits::MinDenormal;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    Epsilon = epsilon;
}

// Has its own once flag, and the FloatLimits one is taken inside it. The order is never reversed
// here, so the two cannot wait on each other.
void Mathf::EnsureInitialized()
{
    static std::once_flag once;
    std::call_once(once, &Mathf::StaticConstructor);
}

namespace
{
// Copies the bits instead of converting the number: 1.0f gives 0x3f800000, and -0.0f gives
// 0x80000000 where +0.0f gives 0. memcpy avoids the aliasing rules a pointer cast would break.
std::int32_t FloatBits(float f)
{
    std::int32_t bits = 0;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

// Plain float equality plus one case: two NaNs count as the same, so a value holding NaN still
// equals its own copy. +0 and -0 are equal here, although FloatBits tells them apart.
bool SameFloat(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// h(a) ^ (h(b) << 2) ^ (h(c) >> 2) ^ (h(d) >> 1), right shifts arithmetic.
std::int32_t Hash4(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    // The left shift goes through unsigned so that bits leaving the top are simply dropped. The
    // right shifts stay signed and copy the sign bit down: c = 0x80000000 contributes 0xe0000000.
    return a ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(b) << 2) ^ (c >> 2) ^ (d >> 1);
}

// The boxed value of exactly this value type, or null.
template<class T>
const T* Unboxed(System::Object* other)
{
    // The class must match exactly, so a boxed Quaternion is refused by Vector4 even with the same
    // four floats. Null is tested first because the class is read through the pointer.
    if (other == nullptr || other->do2rurClass != T::StaticClass())
        return nullptr;
    return static_cast<const T*>(do2rur_object_unbox(other));
}

// The arguments reach snprintf as variadics, so their types must fit the format: double for %f,
// unsigned for %u.
template<class... A>
System::String* Formatted(const char* format, A... values)
{
    // Text beyond 511 characters is cut, since snprintf keeps the last byte for the terminating
    // zero.
    char text[512];
    std::snprintf(text, sizeof(text), format, values...);
    return System::String::New(text);
}

double D(float f)
{
    return static_cast<double>(f);
}
}

bool Vector2::Equals(System::Object* other) const
{
    const Vector2* o = Unboxed<Vector2>(other);
    return o != nullptr && SameFloat(x, o->x) && SameFloat(y, o->y);
}
// The same mix as Hash4 with its last two inputs zero, so (x, y) hashes like the Vector4 (x, y, 0,
// 0).
std::int32_t Vector2::GetHashCode() const
{
    return FloatBits(x) ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(FloatBits(y)) << 2);
}
// Rounded to one decimal, so different vectors can print alike: 1.26 and 1.3 both show as 1.3. The
// text cannot stand in for equality.
System::String* Vector2::ToString() const
{
    return Formatted("(%.1f, %.1f)", D(x), D(y));
}

bool Vector3::Equals(System::Object* other) const
{
    const Vector3* o = Unboxed<Vector3>(other);
    // Bounds::Equals goes through the same Vector3Math comparison, so a change there affects both
    // types.
    return o != nullptr && Vector3Math::Equals(*this, *o);
}
std::int32_t Vector3::GetHashCode() const
{
    return Vector3Math::GetHashCode(*this);
}
System::String* Vector3::ToString() const
{
    return Formatted("(%.1f, %.1f, %.1f)", D(x), D(y), D(z));
}

bool Vector4::Equals(System::Object* other) const
{
    const Vector4* o = Unboxed<Vector4>(other);
    return o != nullptr && SameFloat(x, o->x) && SameFloat(y, o->y) && SameFloat(z, o->z) && SameFloat(w, o->w);
}
std::int32_t Vector4::GetHashCode() const
{
    return Hash4(FloatBits(x), FloatBits(y), FloatBits(z), FloatBits(w));
}
System::String* Vector4::ToString() const
{
    return Formatted("(%.1f, %.1f, %.1f, %.1f)", D(x), D(y), D(z), D(w));
}

// Compares components, not rotations: q and -q turn a vector the same way but are unequal here.
bool Quaternion::Equals(System::Object* other) const
{
    const Quaternion* o = Unboxed<Quaternion>(other);
    return o != nullptr && SameFloat(x, o->x) && SameFloat(y, o->y) && SameFloat(z, o->z) && SameFloat(w, o->w);
}
// Gives the same number as a Vector4 with these components; only Equals keeps the two types apart.
std::int32_t Quaternion::GetHashCode() const
{
    return Hash4(FloatBits(x), FloatBits(y), FloatBits(z), FloatBits(w));
}
System::String* Quaternion::ToString() const
{
    return Formatted("(%.1f, %.1f, %.1f, %.1f)", D(x), D(y), D(z), D(w));
}

bool Color::Equals(System::Object* other) const
{
    const Color* o = Unboxed<Color>(other);
    return o != nullptr && SameFloat(r, o->r) && SameFloat(g, o->g) && SameFloat(b, o->b) && SameFloat(a, o->a);
}
std::int32_t Color::GetHashCode() const
{
    return Hash4(FloatBits(r), FloatBits(g), FloatBits(b), FloatBits(a));
}
// Three decimals, where the vectors print one.
System::String* Color::ToString() const
{
    return Formatted("RGBA(%.3f, %.3f, %.3f, %.3f)", D(r), D(g), D(b), D(a));
}

System::String* Color32::ToString() const
{
    // Braces widen each channel to the unsigned int that %u reads, and would not compile for a
    // type that had to be narrowed.
    return Formatted("RGBA(%u, %u, %u, %u)", unsigned {r}, unsigned {g}, unsigned {b}, unsigned {a});
}

// Compares the stored corner and size, not the derived far edges.
bool Rect::Equals(System::Object* other) const
{
    const Rect* o = Unboxed<Rect>(other);
    return o != nullptr && SameFloat(m_XMin, o->m_XMin) && SameFloat(m_YMin, o->m_YMin) && SameFloat(m_Width, o->m_Width) && SameFloat(m_Height, o->m_Height);
}
// Note the order x, width, y, height.
std::int32_t Rect::GetHashCode() const
{
    return Hash4(FloatBits(m_XMin), FloatBits(m_Width), FloatBits(m_YMin), FloatBits(m_Height));
}
System::String* Rect::ToString() const
{
    return Formatted("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", D(m_XMin), D(m_YMin), D(m_Width), D(m_Height));
}

// Exact comparison of the stored center and extents. op_Equality below goes through the vectors'
// own == instead, so the two can disagree about nearly equal boxes.
bool Bounds::Equals(System::Object* other) const
{
    const Bounds* o = Unboxed<Bounds>(other);
    return o != nullptr && Vector3Math::Equals(m_Center, o->m_Center) && Vector3Math::Equals(m_Extents, o->m_Extents);
}
std::int32_t Bounds::GetHashCode() const
{
    // The extents' hash is shifted before the mix, so swapping center and extents generally
    // changes the result.
    return m_Center.GetHashCode() ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(m_Extents.GetHashCode()) << 2);
}
// The members of Bounds and Ray that need the vectors' arithmetic: here, in the one unit that
// defines them, so that every caller links whichever headers it read.
void Bounds::Ctor(Vector3 center, Vector3 size)
{
    m_Center = center;
    // Half the size is what is stored: size (2, 4, 6) becomes extents (1, 2, 3). Negative sizes
    // are halved too, without being made positive.
    m_Extents = size * 0.5f;
}
Vector3 Bounds::get_size() const
{
    return m_Extents * 2.0f;
}
// The center stays put, so the box grows or shrinks on both sides of it.
void Bounds::set_size(Vector3 value)
{
    m_Extents = value * 0.5f;
}
// Derived on each call. With a negative extent the corners swap on that axis: center 0 and extent
// -1 give a min of 1 and a max of -1.
Vector3 Bounds::get_min() const
{
    return m_Center - m_Extents;
}
Vector3 Bounds::get_max() const
{
    return m_Center + m_Extents;
}
void Bounds::SetMinMax(Vector3 min, Vector3 max)
{
    // The extents come first because the center is built from them: min (0, 0, 0) and max (4, 2,
    // 0) give extents (2, 1, 0) and then center (2, 1, 0). The corners are not sorted.
    m_Extents = (max - min) * 0.5f;
    m_Center = min + m_Extents;
}
// Both corners are read before the change.
void Bounds::Encapsulate(Vector3 point)
{
    // Center 0 with extents (1, 2, 3) and the point (5, 0, 0) give corners (-1, -2, -3) and (5, 2,
    // 3), hence center (2, 0, 0) and extents (3, 2, 3).
    SetMinMax(Vector3Math::Min(get_min(), point), Vector3Math::Max(get_max(), point));
}
// Boxes equal by this test need not have equal hashes, so it is no substitute for Equals where a
// hash table is involved.
bool Bounds::op_Equality(Bounds lhs, Bounds rhs)
{
    return lhs.m_Center == rhs.m_Center && lhs.m_Extents == rhs.m_Extents;
}
bool Bounds::op_Inequality(Bounds lhs, Bounds rhs)
{
    return !op_Equality(lhs, rhs);
}

void Ray::Ctor(Vector3 origin, Vector3 direction)
{
    m_Origin = origin;
    // GetPoint relies on this unit length to treat its argument as a distance.
    m_Direction = Vector3Math::Normalize(direction);
}
Vector3 Ray::GetPoint(float distance) const
{
    // A direction of zero length leaves the result at the origin for every finite distance.
    return m_Origin + m_Direction * distance;
}
System::String* Bounds::ToString() const
{
    // Prints the half sizes as stored: a box of size (2, 4, 6) shows extents (1.0, 2.0, 3.0).
    return Formatted("Center: (%.1f, %.1f, %.1f), Extents: (%.1f, %.1f, %.1f)", D(m_Center.x), D(m_Center.y), D(m_Center.z), D(m_Extents.x), D(m_Extents.y),
        D(m_Extents.z));
}

System::String* Ray::ToString() const
{
    return Formatted("Origin: (%.1f, %.1f, %.1f), Dir: (%.1f, %.1f, %.1f)", D(m_Origin.x), D(m_Origin.y), D(m_Origin.z), D(m_Direction.x), D(m_Direction.y),
        D(m_Direction.z));
}

bool Matrix4x4::Equals(System::Object* other) const
{
    const Matrix4x4* o = Unboxed<Matrix4x4>(other);
    if (o == nullptr)
        return false;
    // Going by columns lets the float rule of SameFloat apply to each element, which a byte
    // comparison would not: it would split +0 from -0.
    for (int column = 0; column < 4; ++column)
    {
        const Vector4 a = Matrix4x4Math::GetColumn(*this, column);
        const Vector4 b = Matrix4x4Math::GetColumn(*o, column);
        if (!(SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.z, b.z) && SameFloat(a.w, b.w)))
            return false;
    }
    return true;
}
std::int32_t Matrix4x4::GetHashCode() const
{
    // Each column is first hashed as a Vector4, then the four hashes are mixed again. The element
    // m21 is thus shifted right by 2 within column 1, and that column's hash left by 2 in the
    // outer mix.
    auto column = [this](int i) { return Matrix4x4Math::GetColumn(*this, i).GetHashCode(); };
    return Hash4(column(0), column(1), column(2), column(3));
}
System::String* Matrix4x4::ToString() const
{
    // Written row by row, unlike the column order used above. Tabs separate the elements and each
    // row, the last included, ends in a newline.
    return Formatted("%.5f\t%.5f\t%.5f\t%.5f\n%.5f\t%.5f\t%.5f\t%.5f\n%.5f\t%.5f\t%.5f\t%.5f\n%.5f\t%.5f\t%.5f\t%.5f\n", D(m00), D(m01), D(m02), D(m03), D(m10), D(m11),
        D(m12), D(m13), D(m20), D(m21), D(m22), D(m23), D(m30), D(m31), D(m32), D(m33));
}

bool BoneWeight::Equals(System::Object* other) const
{
    const BoneWeight* o = Unboxed<BoneWeight>(other);
    if (o == nullptr)
        return false;
    // Indexes are plain integers and are settled before the weights, which need the NaN rule.
    if (boneIndex0 != o->boneIndex0 || boneIndex1 != o->boneIndex1 || boneIndex2 != o->boneIndex2 || boneIndex3 != o->boneIndex3)
        return false;
    return SameFloat(weight0, o->weight0) && SameFloat(weight1, o->weight1) && SameFloat(weight2, o->weight2) && SameFloat(weight3, o->weight3);
}
std::int32_t BoneWeight::GetHashCode() const
{
    auto shl = [](std::int32_t v, int n) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << n); };
    // Indexes use the common mix, while each weight gets its own shift, so moving a weight to
    // another slot usually changes the hash. A weight0 of 1.0f adds 0x3f800000 << 5, which is
    // 0xf0000000.
    return Hash4(boneIndex0, boneIndex1, boneIndex2, boneIndex3) ^ shl(FloatBits(weight0), 5) ^ shl(FloatBits(weight1), 4) ^ (FloatBits(weight2) >> 4) ^
           (FloatBits(weight3) >> 3);
}

void Vector3Math::RaiseIndex(const char* message)
{
    // The exception class is found by these strings, so they must spell its namespace and name
    // exactly.
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "IndexOutOfRangeException", message));
}

Vector3 Vector3Math::Slerp(Vector3 a, Vector3 b, float t)
{
    // The pointer type has to agree with the signature in the string, because the compiler cannot
    // check one against the other. Here t travels by value, while the vectors and the result
    // travel by address.
    DO2RUR_ICALL(void (*)(const void*, const void*, float, void*), "ZizavEngine.Vector3::INTERNAL_CALL_Slerp(ZizavEngine.Vector3&,ZizavEngine.Vector3&,System.Single,ZizavEngine.Vector3&)");
    Vector3 result {};
    icall(&a, &b, t, &result);
    return result;
}

Vector3 Vector3Math::SmoothDamp(Vector3 current, Vector3 target, Vector3& currentVelocity, float smoothTime)
{
    // Supplies no speed limit and the current frame's delta time. The caller must keep
    // currentVelocity between calls, since it is passed on by reference as running state.
    return SmoothDamp(current, target, currentVelocity, smoothTime, Mathf::Infinity, Time::get_deltaTime());
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime)
{
    return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, Time::get_deltaTime());
}

std::int32_t Mathf::ClosestPowerOfTwo(std::int32_t value)
{
    // Integers go and return by value, so no result buffer is needed. The value is not checked
    // here for zero or a negative number.
    DO2RUR_ICALL(std::int32_t(*)(std::int32_t), "ZizavEngine.Mathf::ClosestPowerOfTwo(System.Int32)");
    return icall(value);
}

std::int32_t Mathf::NextPowerOfTwo(std::int32_t value)
{
    DO2RUR_ICALL(std::int32_t(*)(std::int32_t), "ZizavEngine.Mathf::NextPowerOfTwo(System.Int32)");
    return icall(value);
}

float Mathf::PerlinNoise(float x, float y)
{
    DO2RUR_ICALL(float (*)(float, float), "ZizavEngine.Mathf::PerlinNoise(System.Single,System.Single)");
    return icall(x, y);
}

Quaternion QuaternionMath::AngleAxis(float angle, Vector3 axis)
{
    DO2RUR_ICALL(void (*)(float, const void*, void*), "ZizavEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,ZizavEngine.Vector3&,ZizavEngine.Quaternion&)");
    Quaternion result {};
    icall(angle, &axis, &result);
    return result;
}

// Both vectors arrive as untyped pointers, so swapping them would still compile and ask for a
// different rotation.
Quaternion QuaternionMath::FromToRotation(Vector3 fromDirection, Vector3 toDirection)
{
    DO2RUR_ICALL(void (*)(const void*, const void*, void*),
        "ZizavEngine.Quaternion::INTERNAL_CALL_FromToRotation(ZizavEngine.Vector3&,ZizavEngine.Vector3&,ZizavEngine.Quaternion&)");
    Quaternion result {};
    icall(&fromDirection, &toDirection, &result);
    return result;
}

Quaternion QuaternionMath::LookRotation(Vector3 forward, Vector3 upwards)
{
    DO2RUR_ICALL(void (*)(const void*, const void*, void*),
        "ZizavEngine.Quaternion::INTERNAL_CALL_LookRotation(ZizavEngine.Vector3&,ZizavEngine.Vector3&,ZizavEngine.Quaternion&)");
    Quaternion result {};
    icall(&forward, &upwards, &result);
    return result;
}

Quaternion QuaternionMath::SlerpUnclamped(Quaternion a, Quaternion b, float t)
{
    // t is handed over as given, with no clamp to 0..1 on this side.
    DO2RUR_ICALL(void (*)(const void*, const void*, float, void*),
        "ZizavEngine.Quaternion::INTERNAL_CALL_SlerpUnclamped(ZizavEngine.Quaternion&,ZizavEngine.Quaternion&,System.Single,ZizavEngine.Quaternion&)");
    Quaternion result {};
    icall(&a, &b, t, &result);
    return result;
}

// Returns what the engine wrote, without converting units.
Vector3 QuaternionMath::Internal_ToEulerRad(Quaternion rotation)
{
    DO2RUR_ICALL(void (*)(const void*, void*), "ZizavEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(ZizavEngine.Quaternion&,ZizavEngine.Vector3&)");
    Vector3 result {};
    icall(&rotation, &result);
    return result;
}

Matrix4x4 Matrix4x4Math::Inverse(const Matrix4x4& m)
{
    DO2RUR_ICALL(void (*)(const void*, void*), "ZizavEngine.Matrix4x4::INTERNAL_CALL_Inverse(ZizavEngine.Matrix4x4&,ZizavEngine.Matrix4x4&)");
    // The engine gets the address of this local copy, not of the caller's matrix.
    const Matrix4x4 copy = m;
    Matrix4x4 result {};
    icall(&copy, &result);
    return result;
}

Matrix4x4 Matrix4x4Math::TRS(Vector3 position, Quaternion rotation, Vector3 scale)
{
    DO2RUR_ICALL(void (*)(const void*, const void*, const void*, void*),
        "ZizavEngine.Matrix4x4::INTERNAL_CALL_TRS(ZizavEngine.Vector3&,ZizavEngine.Quaternion&,ZizavEngine.Vector3&,ZizavEngine.Matrix4x4&)");
    Matrix4x4 result {};
    icall(&position, &rotation, &scale, &result);
    return result;
}

// Six floats of one type in a row: their order must follow left, right, bottom, top, near, far, as
// a swap would compile.
Matrix4x4 Matrix4x4Math::Ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    DO2RUR_ICALL(void (*)(float, float, float, float, float, float, void*),
        "ZizavEngine.Matrix4x4::INTERNAL_CALL_Ortho(System.Single,System.Single,System.Single,System.Single,System.Single,System.Single,ZizavEngine.Matrix4x4&)");
    Matrix4x4 result {};
    icall(left, right, bottom, top, zNear, zFar, &result);
    return result;
}

void Random::set_seed(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.Random::set_seed(System.Int32)");
    icall(value);
}

void Random::InitState(std::int32_t seed)
{
    DO2RUR_ICALL(void (*)(std::int32_t), "ZizavEngine.Random::InitState(System.Int32)");
    icall(seed);
}

// The caller owns the storage, which must be a valid State for the engine to write to.
void Random::INTERNAL_get_state(State* value)
{
    DO2RUR_ICALL(void (*)(void*), "ZizavEngine.Random::INTERNAL_get_state(ZizavEngine.Random/State&)");
    icall(value);
}

void Random::INTERNAL_set_state(const State* value)
{
    DO2RUR_ICALL(void (*)(const void*), "ZizavEngine.Random::INTERNAL_set_state(ZizavEngine.Random/State&)");
    icall(value);
}

// Pairs with set_state: keep the returned value and pass it back later to restore the generator.
Random::State Random::get_state()
{
    State state {};
    INTERNAL_get_state(&state);
    return state;
}

void Random::set_state(State value)
{
    // value is this method's own copy, so its address stays valid for the length of the call.
    INTERNAL_set_state(&value);
}

float Random::get_value()
{
    DO2RUR_ICALL(float (*)(), "ZizavEngine.Random::get_value()");
    return icall();
}

// The limits are passed in the given order, without a swap when min exceeds max.
float Random::Range(float min, float max)
{
    DO2RUR_ICALL(float (*)(float, float), "ZizavEngine.Random::Range(System.Single,System.Single)");
    return icall(min, max);
}

std::int32_t Random::RandomRangeInt(std::int32_t min, std::int32_t max)
{
    DO2RUR_ICALL(std::int32_t(*)(std::int32_t, std::int32_t), "ZizavEngine.Random::RandomRangeInt(System.Int32,System.Int32)");
    return icall(min, max);
}

void Random::GetRandomUnitCircle(Vector2* output)
{
    DO2RUR_ICALL(void (*)(void*), "ZizavEngine.Random::GetRandomUnitCircle(ZizavEngine.Vector2&)");
    icall(output);
}

Vector2 Random::get_insideUnitCircle()
{
    Vector2 point {};
    // The wrapper owns the storage and returns it by value, so callers need no output pointer.
    GetRandomUnitCircle(&point);
    return point;
}
}

// These stand outside the namespace, hence the qualified names. Each ties a C++ type to an
// assembly, namespace and class name; the nested State is written with a slash after its outer
// class.
DO2RUR_DEFINE(ZizavEngine::Ray, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Ray", .serializable())
DO2RUR_DEFINE(ZizavEngine::Matrix4x4, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Matrix4x4", .serializable())
DO2RUR_DEFINE(ZizavEngine::BoneWeight, "ZizavEngine.CoreModule.dll", "ZizavEngine", "BoneWeight", .serializable())
DO2RUR_DEFINE(ZizavEngine::IntSpan, "ZizavEngine.CoreModule.dll", "ZizavEngine", "IntSpan")
DO2RUR_DEFINE(ZizavEngine::Random, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Random")
DO2RUR_DEFINE(ZizavEngine::Random::State, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Random/State", .serializable())
