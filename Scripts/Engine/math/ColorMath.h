/*
 * Stateless colour helpers: float colours are computed per channel, alpha included, and byte
 * colours are reached through ToByte or mixed directly. Comparison borrows the four-component
 * vector's tolerance by way of ToVector4.
 */
#pragma once

#include <cstdint>

#include "Scripts/Engine/math/VectorMath.h"

// The members of ZizavEngine.Color and ZizavEngine.Color32. Nothing clamps except the
// conversion to bytes and the interpolation factor.
namespace ZizavEngine
{
struct ColorMath
{
    static Color red() { return Color {1, 0, 0, 1}; }
    static Color green() { return Color {0, 1, 0, 1}; }
    static Color blue() { return Color {0, 0, 1, 1}; }
    static Color white() { return Color {1, 1, 1, 1}; }
    static Color black() { return Color {0, 0, 0, 1}; }
    // Not pure 1, 1, 0: green is 235/255 and blue 4/255.
    static Color yellow() { return Color {1, 0.921568632f, 0.0156862754f, 1}; }
    static Color cyan() { return Color {0, 1, 1, 1}; }
    static Color magenta() { return Color {1, 0, 1, 1}; }
    static Color gray() { return Color {0.5f, 0.5f, 0.5f, 1}; }
    static Color clear() { return Color {0, 0, 0, 0}; }

    // Alpha is scaled too, so halving an opaque colour also makes it half transparent.
    static Color Multiply(Color c, float k) { return Color {c.r * k, c.g * k, c.b * k, c.a * k}; }
    static Vector4 ToVector4(Color c) { return Vector4 {c.r, c.g, c.b, c.a}; }
    static bool ApproximatelyEqual(Color a, Color b) { return Vector4Math::ApproximatelyEqual(ToVector4(a), ToVector4(b)); }
    static Color Lerp(Color a, Color b, float t)
    {
        t = Mathf::Clamp01(t);
        return Color {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Truncates: 0.999 gives 254; NaN gives 0.
    static Color32 ToColor32(Color c) { return Color32 {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }
    static Color FromColor32(Color32 c) { return Color {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
    static Color32 Lerp(Color32 a, Color32 b, float t)
    {
        t = Mathf::Clamp01(t);
        auto mix = [t](std::uint8_t x, std::uint8_t y) {
            // The signed difference lets a channel fall: 200 to 100 at 0.25 gives 200 - 25 = 175.
            // The cast drops the fraction, so 0 to 255 at 0.5 gives 127.
            return static_cast<std::uint8_t>(static_cast<float>(x) + static_cast<float>(static_cast<std::int32_t>(y) - static_cast<std::int32_t>(x)) * t);
        };
        return Color32 {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
    }

private:
    static std::uint8_t ToByte(float value)
    {
        const float clamped = Mathf::Clamp01(value);
        // Only NaN differs from itself; it must be caught before the cast, because converting NaN
        // to an integer is undefined.
        if (!(clamped == clamped))
            return 0;
        return static_cast<std::uint8_t>(static_cast<std::uint32_t>(clamped * 255.0f));
    }
};
}
