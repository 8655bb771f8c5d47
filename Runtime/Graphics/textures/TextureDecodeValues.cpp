/*
 * Picks the shader's decode vector from the usage mode's group and the colour space. The second
 * overload also folds an intensity into the multiplier in x.
 */
#include "Runtime/Graphics/textures/TextureDecodeValues.h"

#include <cmath>

namespace
{
// 5 ^ 2.2 and 2 ^ 2.2 as the float values the shaders expect.
constexpr float kRGBMRangeLinear = 34.4932442f;
constexpr float kDoubleLDRLinear = 4.5947938f;
constexpr float kGammaExponent = 2.2f;

// Follows the sRGB curve up to 1 and a plain 2.2 power above it, so 2 gives about 4.5948, the
// double-LDR constant.
float DecodeGammaToLinear(float g)
{
    if (g <= 0.04045f)
        return g / 12.92f;
    if (g < 1.0f)
        return std::pow((g + 0.055f) / 1.055f, 2.4f);
    if (g == 1.0f)
        return 1.0f;
    return std::pow(g, 2.2f);
}

bool IsRGBM(int mode)
{
    return mode == 2 || mode == 5 || mode == 9;
}

bool IsDoubleLDR(int mode)
{
    return mode == 1 || mode == 7;
}
}

Vector4f GetTextureDecodeValues(int usageMode, bool linear)
{
    if (IsRGBM(usageMode))
        return linear ? Vector4f(kRGBMRangeLinear, kGammaExponent, 0, 1) : Vector4f(5, 1, 0, 1);
    if (IsDoubleLDR(usageMode))
        return linear ? Vector4f(kDoubleLDRLinear, 1, 0, 0) : Vector4f(2, 1, 0, 0);
    if (usageMode == 4)
        return Vector4f(2, 1, -1, 0);
    return Vector4f(1, 1, 0, 0);
}

// The intensityInGamma flag counts only for mode 0 and for RGBM outside linear space. Linear RGBM
// and linear double-LDR always convert, the latter after doubling: intensity 1 gives 2, then
// 4.5948. Other modes ignore the intensity.
Vector4f GetTextureDecodeValues(int usageMode, bool linear, bool intensityInGamma, float intensity)
{
    const float scaled = intensityInGamma ? DecodeGammaToLinear(intensity) : intensity;
    if (usageMode == 0)
        return Vector4f(scaled, 1, 0, 0);
    if (IsDoubleLDR(usageMode))
        return Vector4f(linear ? DecodeGammaToLinear(2 * intensity) : 2 * intensity, 1, 0, 0);
    if (IsRGBM(usageMode))
        return linear ? Vector4f(DecodeGammaToLinear(intensity) * kRGBMRangeLinear, kGammaExponent, 0, 1) : Vector4f(5 * scaled, 1, 0, 1);
    if (usageMode == 4)
        return Vector4f(2, 1, -1, 0);
    return Vector4f(1, 1, 0, 0);
}
