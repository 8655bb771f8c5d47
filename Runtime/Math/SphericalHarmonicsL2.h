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

    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[kFloatCount] = {"sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]", "sh[18]", "sh[19]", "sh[20]", "sh[21]",
            "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < kFloatCount; ++i)
            transfer.Transfer(sh[i], kNames[i]);
    }
};
