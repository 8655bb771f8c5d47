/*
 * Accumulates lights into 27 floats, nine per colour channel, and repacks them for a shader. The
 * add methods sum into whatever is already there, so a caller starts with Clear, adds or blends as
 * many contributions as it needs, then calls GetShaderConstants, which leaves the coefficients
 * unchanged.
 */
#include "Runtime/Math/SphericalHarmonicsL2.h"

void SphericalHarmonicsL2::Clear()
{
    for (float& f : sh)
        f = 0.0f;
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator+=(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i];
    return *this;
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += weight * other.sh[i];
}

void SphericalHarmonicsL2::AddAmbientLight(const ColorRGBAf& color)
{
    Get(0, 0) += color.r;
    Get(1, 0) += color.g;
    Get(2, 0) += color.b;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector4f& d, const ColorRGBAf& color)
{
    // Basis constants and the cosine-lobe convolution weights.
    static const float kA[kCoefficients] = {0.2820948f, 0.48860252f, 0.48860252f, 0.48860252f, 1.0925485f,
        1.0925485f, 0.94617468f, 1.0925485f, 0.54627424f};
    // Each negative weight meets a negated basis entry, so the signs cancel: for y = 1, -0.3257 *
    // (0.4886 * -1) is about +0.159.
    static const float kW[kCoefficients] = {0.28209478f, -0.32573497f, 0.32573497f, -0.32573497f, 0.27313709f,
        -0.27313709f, 0.078847893f, -0.27313709f, 0.13656854f};
    const float kNormalization = 2.956793f; // 16 pi / 17
    const float x = d.x, y = d.y, z = d.z;
    const float basis[kCoefficients] = {1.0f, -y, z, -x, x * y, -(y * z), z * z - 0.33333334f, -(x * z), x * x - y * y};
    const float c[3] = {color.r * kNormalization, color.g * kNormalization, color.b * kNormalization};
    for (int k = 0; k < kCoefficients; ++k)
    {
        const float term = kW[k] * (kA[k] * basis[k]);
        for (int ch = 0; ch < 3; ++ch)
            Get(ch, k) += term * c[ch];
    }
}

void SphericalHarmonicsL2::GetShaderConstants(Vector4f out[7]) const
{
    for (int c = 0; c < 3; ++c)
    {
        // Coefficient 6 enters as s6 * (3z^2 - 1): the -1 folds into w as s0 - s6, and the factor
        // of z^2 becomes 3 * s6.
        const float* s = sh + c * kCoefficients;
        out[c] = Vector4f(s[3], s[1], s[2], s[0] - s[6]);
        out[3 + c] = Vector4f(s[4], s[5], 3.0f * s[6], s[7]);
    }
    out[6] = Vector4f(Get(0, 8), Get(1, 8), Get(2, 8), 1.0f);
}
