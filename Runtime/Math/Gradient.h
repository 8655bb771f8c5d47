#pragma once

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

// Script-side key records.
struct GradientColorKey
{
    ColorRGBAf color; // alpha ignored
    float time;
};
static_assert(sizeof(GradientColorKey) == 20);

struct GradientAlphaKey
{
    float alpha;
    float time;
};
static_assert(sizeof(GradientAlphaKey) == 8);

// Normalized time to colour. Colour (RGB) and alpha keys are separate lists of up to eight keys with
// 16-bit times (65535 = 1.0) that share one array of eight colours: the RGB of entry i belongs to
// colour key i, its alpha to alpha key i.
class Gradient
{
public:
    enum Mode
    {
        kModeBlend = 0,
        kModeFixed = 1, // every non-zero mode evaluates as fixed
    };
    static constexpr int kMaxKeys = 8;

    // Two white opaque keys at 0 and 1 in both lists, blend mode.
    Gradient();

    // At most eight keys are used; times are clamped to [0, 1] (NaN gives 0) and keys sorted by
    // time, equal times keeping their order. Fewer than two keys are repaired to two keys at 0 and
    // 1 with the first key's value.
    void SetColorKeys(const GradientColorKey* keys, int count);
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);
    void ValidateColorKeys();
    void ValidateAlphaKeys();

    // Four times at once; out[0] holds the four reds, out[1] greens, out[2] blues, out[3] alphas.
    static void EvaluateBlend4(Vector4f out[4], const Gradient& gradient, const float times[4]);
    static void EvaluateFixed4(Vector4f out[4], const Gradient& gradient, const float times[4]);

    ColorRGBAf m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
    int32_t m_Mode;
};

// Four times to four 8-bit colours (each channel trunc(clamp01(c) * 255 + 0.5)).
void EvaluateColor32x4Blend(ColorRGBA32 out[4], const Gradient& gradient, const float times[4]);
void EvaluateColor32x4Fixed(ColorRGBA32 out[4], const Gradient& gradient, const float times[4]);

// The particle system's sampling table: up to 16 sorted sample times with their colours.
struct OptimizedGradient
{
    ColorRGBA32 colors[16];
    float times[16];
    float inverseDeltas[16]; // entry k (k >= 1) = 1 / (times[k] - times[k - 1])
    int32_t count;

    void Build(const Gradient& gradient);
};
