/*
 * Stateless inline helpers that clamp, round, wrap and compare floats, plus two functions that
 * move a float's bit pattern to and from an integer.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Scalar float helpers shared by the maths value types.

constexpr float kPI = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPI / 180.0f;
constexpr float kRad2Deg = 180.0f / kPI;
constexpr float kEpsilon = 0.000001f;

inline float Abs(float v) { return std::fabs(v); }
inline float Sqr(float v) { return v * v; }
// Zero, negative zero and NaN give 1, so the result is never 0.
inline float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

template<typename T>
inline T Clamp(T v, T lo, T hi)
{
    // A NaN fails both comparisons and comes back unchanged.
    return v < lo ? lo : (v > hi ? hi : v);
}

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsNaN(float v) { return std::isnan(v); }

// True when |a - b| <= epsilon; a NaN difference gives false.
inline bool CompareApproximately(float a, float b, float epsilon = 0.000001f)
{
    return std::fabs(a - b) <= epsilon;
}

inline int FloorfToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilfToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Halves round towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
inline int RoundfToInt(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

// t wrapped into [0, length).
inline float Repeat(float t, float length) { return t - std::floor(t / length) * length; }

// t bounced between 0 and length.
inline float PingPong(float t, float length)
{
    // With length 2, t = 3 stays 3 after wrapping into [0, 4), and the next line folds it to 2 -
    // |3 - 2| = 1.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

inline uint32_t FloatAsBits(float v)
{
    uint32_t u;
    // Copying the bytes avoids the undefined behaviour of reading a float through an integer
    // pointer.
    std::memcpy(&u, &v, sizeof u);
    return u;
}

inline float BitsAsFloat(uint32_t u)
{
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}
