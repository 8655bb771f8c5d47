/*
 * Does the vector, quaternion, matrix and scalar maths that scripts hand to native code. The
 * functions with an out pointer copy their inputs into engine types, compute into a local and
 * write it out as the last step, so out may point at one of the inputs. The scalar functions
 * return their result directly. Nothing is kept between calls. The registration function at the
 * end ties each function to the name scripts call it by.
 */
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/PerlinNoise.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Rotation.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// The maths members scripts do not compute themselves. Values arrive by pointer in the engine
// types' own layouts and are copied, never aliased.
namespace
{
using Scripting::ValueFrom;
using Scripting::ValueTo;

void Vector3_INTERNAL_CALL_Slerp(const void* a, const void* b, float t, void* out)
{
    // The order of the tests decides what NaN does: both comparisons are false, so it ends up as
    // 1. A t of 2 also becomes 1, which gives b.
    const float clamped = t < 0.0f ? 0.0f : (t < 1.0f ? t : 1.0f);
    Vector3f result;
    Vector3Slerp(result, ValueFrom<Vector3f>(a), ValueFrom<Vector3f>(b), clamped);
    ValueTo(out, result);
}

// The axis need not be unit length: the sine is divided by its length.
void Quaternion_INTERNAL_CALL_AngleAxis(float angle, const void* axisValue, void* out)
{
    const Vector3f axis = ValueFrom<Vector3f>(axisValue);
    const float m = std::sqrt((axis.x * axis.x + axis.y * axis.y) + axis.z * axis.z);
    Quaternionf q(0.0f, 0.0f, 0.0f, 1.0f);
    // Guards the division by the axis length. An axis such as (1e-7, 0, 0) is too short to give a
    // direction, so q stays the identity.
    if (m > 1e-6f)
    {
        // Degrees to half the angle in radians: 90 gives 0.25 + 0.25 = 0.5, times pi is 1.5708,
        // halved is 0.7854. The tests compare the result exactly, so regrouping these operations
        // may change the last bit and fail them.
        const float half = ((angle / 360.0f + angle / 360.0f) * 3.1415927f) * 0.5f;
        const float k = std::sin(half) / m;
        q = Quaternionf(axis.x * k, axis.y * k, axis.z * k, std::cos(half));
    }
    ValueTo(out, q);
}

// Neither vector has to be unit length, and a vector close to zero gives the identity; the tests
// hold both.
void Quaternion_INTERNAL_CALL_FromToRotation(const void* from, const void* to, void* out)
{
    Quaternionf q;
    FromToQuaternionSafe(q, ValueFrom<Vector3f>(from), ValueFrom<Vector3f>(to));
    ValueTo(out, q);
}

void Quaternion_INTERNAL_CALL_LookRotation(const void* forwardValue, const void* upwards, void* out)
{
    const Vector3f forward = ValueFrom<Vector3f>(forwardValue);
    Quaternionf q(0.0f, 0.0f, 0.0f, 1.0f);
    // Fails when forward and upwards do not span a rotation, for instance when they are parallel.
    // The fallback then ignores upwards and turns +Z onto forward.
    if (!LookRotationToQuaternion(forward, ValueFrom<Vector3f>(upwards), q))
    {
        const float length = Magnitude(forward);
        // Keeps a near-zero length out of the division below.
        if (length > 1e-5f)
        {
            Matrix3x3f m;
            FromToRotation(m, Vector3f(0.0f, 0.0f, 1.0f), forward / length);
            MatrixToQuaternion(m, q);
        }
        else
        {
            // The call still succeeds for scripts: they get the identity and one log entry. The
            // tests check both the text and the mode 4.
            LogString("Look rotation viewing vector is zero", 0, "", 92, 4);
        }
    }
    ValueTo(out, q);
}

// Passes t on unchanged, unlike the vector version, so values outside [0, 1] reach the
// interpolation.
void Quaternion_INTERNAL_CALL_SlerpUnclamped(const void* a, const void* b, float t, void* out)
{
    Quaternionf q;
    QuaternionSlerp(q, ValueFrom<Quaternionf>(a), ValueFrom<Quaternionf>(b), t);
    ValueTo(out, q);
}

// Normalised first; near-zero quaternions read as the identity.
void Quaternion_INTERNAL_CALL_Internal_ToEulerRad(const void* rotation, void* out)
{
    Quaternionf q = ValueFrom<Quaternionf>(rotation);
    const float m = std::sqrt(((q.x * q.x + q.y * q.y) + q.z * q.z) + q.w * q.w);
    // The length is tested before dividing, so (0, 0, 0, 0) does not turn into NaN.
    q = m < 1e-5f ? Quaternionf(0.0f, 0.0f, 0.0f, 1.0f) : Quaternionf(q.x / m, q.y / m, q.z / m, q.w / m);
    Vector3f euler;
    QuaternionToEuler(euler, q, kOrderZXY);
    ValueTo(out, euler);
}

// A singular matrix comes back as the zero matrix; the failure is not reported.
void Matrix4x4_INTERNAL_CALL_Inverse(const void* m, void* out)
{
    const Matrix4x4f copy = ValueFrom<Matrix4x4f>(m);
    Matrix4x4f inverse;
    InvertFull(copy, inverse);
    ValueTo(out, inverse);
}

void Matrix4x4_INTERNAL_CALL_TRS(const void* position, const void* rotation, const void* scale, void* out)
{
    Matrix4x4f m;
    m.SetTRS(ValueFrom<Vector3f>(position), ValueFrom<Quaternionf>(rotation), ValueFrom<Vector3f>(scale));
    ValueTo(out, m);
}

void Matrix4x4_INTERNAL_CALL_Ortho(float left, float right, float bottom, float top, float zNear, float zFar, void* out)
{
    Matrix4x4f m;
    // With (-1, 1, -1, 1, 0, 1) the depth row is -2z - 1, so z = 0 lands on -1 and z = -1 on 1:
    // the view looks down -Z.
    m.SetOrtho(left, right, bottom, top, zNear, zFar);
    ValueTo(out, m);
}

// Rounds up by filling every bit below the highest one and adding 1. The initial minus 1 keeps
// exact powers in place: 8 becomes 7, then 8, while 5 becomes 4, fills to 7 and gives 8. The work
// is unsigned so that wrapping is defined: 0 and -5 both fill to all ones and wrap to 0.
uint32_t NextPowerOfTwoBits(int32_t value)
{
    uint32_t n = static_cast<uint32_t>(value) - 1u;
    n |= n >> 16;
    n |= n >> 8;
    n |= n >> 4;
    n |= n >> 2;
    n |= n >> 1;
    return n + 1u;
}

// Values above 2^30 round up to 2^31, which reads back as INT32_MIN.
int32_t Mathf_NextPowerOfTwo(int32_t value)
{
    return static_cast<int32_t>(NextPowerOfTwoBits(value));
}

// The upper power on a tie.
int32_t Mathf_ClosestPowerOfTwo(int32_t value)
{
    const uint32_t n = NextPowerOfTwoBits(value);
    const uint32_t v = static_cast<uint32_t>(value);
    // For 5, n is 8 and the distances are 1 and 3, giving 4. For 6 both are 2, and the strict
    // comparison picks 8. For 0 or -5, n is 0 and both choices are 0.
    return static_cast<int32_t>(v - n / 2u < n - v ? n / 2u : n);
}

// The noise is centred on 0; this maps it to about [0, 1], unclamped.
float Mathf_PerlinNoise(float x, float y)
{
    // A noise of -0.69 maps to 0 and 0.793 maps to 1; a noise of 0 gives about 0.465.
    return (PerlinNoise2D(x, y) + 0.69f) / 1.483f;
}
}

void RegisterMathInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.Vector3::INTERNAL_CALL_Slerp", reinterpret_cast<const void*>(&Vector3_INTERNAL_CALL_Slerp));
    scripting_add_internal_call("ZizavEngine.Quaternion::INTERNAL_CALL_AngleAxis", reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_AngleAxis));
    scripting_add_internal_call("ZizavEngine.Quaternion::INTERNAL_CALL_FromToRotation", reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_FromToRotation));
    scripting_add_internal_call("ZizavEngine.Quaternion::INTERNAL_CALL_LookRotation", reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_LookRotation));
    scripting_add_internal_call("ZizavEngine.Quaternion::INTERNAL_CALL_SlerpUnclamped", reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_SlerpUnclamped));
    scripting_add_internal_call("ZizavEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad", reinterpret_cast<const void*>(&Quaternion_INTERNAL_CALL_Internal_ToEulerRad));
    scripting_add_internal_call("ZizavEngine.Matrix4x4::INTERNAL_CALL_Inverse", reinterpret_cast<const void*>(&Matrix4x4_INTERNAL_CALL_Inverse));
    scripting_add_internal_call("ZizavEngine.Matrix4x4::INTERNAL_CALL_TRS", reinterpret_cast<const void*>(&Matrix4x4_INTERNAL_CALL_TRS));
    scripting_add_internal_call("ZizavEngine.Matrix4x4::INTERNAL_CALL_Ortho", reinterpret_cast<const void*>(&Matrix4x4_INTERNAL_CALL_Ortho));
    scripting_add_internal_call("ZizavEngine.Mathf::ClosestPowerOfTwo", reinterpret_cast<const void*>(&Mathf_ClosestPowerOfTwo));
    scripting_add_internal_call("ZizavEngine.Mathf::NextPowerOfTwo", reinterpret_cast<const void*>(&Mathf_NextPowerOfTwo));
    scripting_add_internal_call("ZizavEngine.Mathf::PerlinNoise", reinterpret_cast<const void*>(&Mathf_PerlinNoise));
}
