/*
 * Lets curve code loop over the lanes of a float, vector or quaternion in the same way, with At
 * reaching one lane and the other helpers built on it.
 */
#pragma once

#include "Runtime/Math/FloatMath.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <limits>
#include <type_traits>

// Per-component access to the curve value types (float, Vector3f, Quaternionf).
namespace curve
{
// Gives 1 for float. T must consist of floats only, since padding or another member would add
// false lanes.
template<typename T>
constexpr int kComponents = sizeof(T) / sizeof(float);

template<typename T>
inline float& At(T& v, int i)
{
    // A float has no operator[], so the choice must be made at compile time.
    if constexpr (std::is_same_v<T, float>)
        return v;
    else
        return v[i];
}

template<typename T>
inline float At(const T& v, int i)
{
    if constexpr (std::is_same_v<T, float>)
        return v;
    else
        return v[i];
}

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Exponent bits all ones: infinite or NaN.
inline bool IsInfOrNaN(float v)
{
    // The sign bit is masked out, so minus infinity counts too.
    return (FloatAsBits(v) & 0x7F800000u) == 0x7F800000u;
}

template<typename T>
inline bool AnyInfOrNaN(const T& v)
{
    for (int i = 0; i < kComponents<T>; ++i)
        if (IsInfOrNaN(At(v, i)))
            return true;
    return false;
}

template<typename T>
inline bool AnyPlusInfinity(const T& v)
{
    for (int i = 0; i < kComponents<T>; ++i)
        if (At(v, i) == kInfinity)
            return true;
    return false;
}

template<typename T>
inline bool AllEqual(const T& a, const T& b)
{
    // Exact comparison: NaN differs from itself, while 0 equals -0.
    for (int i = 0; i < kComponents<T>; ++i)
        if (At(a, i) != At(b, i))
            return false;
    return true;
}

template<typename T>
inline T Zero()
{
    // Sets each lane explicitly, whatever T's default constructor does; for a quaternion the
    // result is no rotation.
    T v;
    for (int i = 0; i < kComponents<T>; ++i)
        At(v, i) = 0.0f;
    return v;
}

// For a quaternion this yields the same rotation with opposite signs.
template<typename T>
inline T Negate(const T& v)
{
    T r;
    for (int i = 0; i < kComponents<T>; ++i)
        At(r, i) = -At(v, i);
    return r;
}
}
