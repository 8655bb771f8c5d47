#pragma once

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Vector4f.h"

// Second-order spherical harmonics, nine coefficients per colour channel: entry 9c + k is
// coefficient k of channel c (red, green, blue). Coefficient order: constant; y, z, x;
// xy, yz, z^2 - 1/3, xz, x^2 - y^2.
class SphericalHarmonicsL2
{
public:
    static constexpr int kCoefficients = 9;
    static constexpr int kFloatCount = 27;

    float sh[kFloatCount];

    float& Get(int channel, int coefficient) { return sh[channel * kCoefficients + coefficient]; }
    float Get(int channel, int coefficient) const { return sh[channel * kCoefficients + coefficient]; }

    void Clear();
    SphericalHarmonicsL2& operator+=(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // Adds the colour to the constant coefficient of each channel, unscaled.
    void AddAmbientLight(const ColorRGBAf& color);
    // direction: unit vector in x, y, z.
    void AddDirectionalLight(const Vector4f& direction, const ColorRGBAf& color);
    // Seven constants: out[c] = (s3, s1, s2, s0 - s6), out[3 + c] = (s4, s5, 3 * s6, s7) for the
    // channels c, out[6] = the three s8 and 1.
    void GetShaderConstants(Vector4f out[7]) const;
};
