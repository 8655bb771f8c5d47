/*
 * Checks the raw coefficients and the shader constants built from them. A default-constructed
 * object holds indeterminate floats, so each test clears it or fills all 27 entries before adding.
 */
#include "Runtime/Math/SphericalHarmonicsL2.h"

#include <gtest/gtest.h>

TEST(SphericalHarmonicsL2, AmbientLight)
{
    SphericalHarmonicsL2 s;
    s.Clear();
    s.AddAmbientLight(ColorRGBAf(1, 0.5f, 0.25f, 1));
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
    {
        // Entries 0, 9 and 18 are coefficient 0 of red, green and blue.
        const float expected = i == 0 ? 1.0f : i == 9 ? 0.5f
                                           : i == 18  ? 0.25f
                                                      : 0.0f;
        EXPECT_EQ(s.sh[i], expected) << i;
    }
    Vector4f c[7];
    s.GetShaderConstants(c);
    // w is s0 - s6, and ambient light leaves s6 at zero, so the colour comes back exactly.
    EXPECT_EQ(c[0].w, 1.0f);
    EXPECT_EQ(c[1].w, 0.5f);
    EXPECT_EQ(c[2].w, 0.25f);
    EXPECT_EQ(c[6], Vector4f(0, 0, 0, 1));
}

TEST(SphericalHarmonicsL2, DirectionalLightAlongZ)
{
    SphericalHarmonicsL2 s;
    s.Clear();
    s.AddDirectionalLight(Vector4f(0, 0, 1, 0), ColorRGBAf(1, 1, 1, 1));
    for (int ch = 0; ch < 3; ++ch)
        for (int k = 0; k < 9; ++k)
        {
            // With x = y = 0 just the constant, z and z^2 - 1/3 terms remain; a negative zero
            // elsewhere still equals 0.0f.
            if (k == 0 || k == 2 || k == 6)
            {
                EXPECT_GT(s.Get(ch, k), 0.0f);
                EXPECT_EQ(s.Get(ch, k), s.Get(0, k));
            }
            else
                EXPECT_EQ(s.Get(ch, k), 0.0f) << ch << " " << k;
        }
    EXPECT_NEAR(s.Get(0, 0), 0.28209478f * 0.2820948f * 2.956793f, 1e-7f);
    EXPECT_NEAR(s.Get(0, 6), 0.078847893f * (0.94617468f * (1.0f - 0.33333334f)) * 2.956793f, 1e-7f);
    Vector4f c[7];
    s.GetShaderConstants(c);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ(c[3 + ch].z, 3.0f * s.Get(ch, 6));
}

TEST(SphericalHarmonicsL2, TermsArePositiveMultiplesOfTheDirection)
{
    SphericalHarmonicsL2 s;
    s.Clear();
    // The squares 0.2304 + 0.36 + 0.4096 add up to a unit vector with positive components.
    // Coefficient 8 stays out of the loop because x^2 - y^2 is -0.1296.
    s.AddDirectionalLight(Vector4f(0.48f, 0.6f, 0.64f, 0), ColorRGBAf(1, 0, 0, 1));
    for (int k : {1, 2, 3, 4, 5, 7})
        EXPECT_GT(s.Get(0, k), 0.0f) << k;
    EXPECT_EQ(s.Get(1, 1), 0.0f);
    Vector4f c[7];
    s.GetShaderConstants(c);
    EXPECT_EQ(c[0], Vector4f(s.Get(0, 3), s.Get(0, 1), s.Get(0, 2), s.Get(0, 0) - s.Get(0, 6)));
    EXPECT_EQ(c[3], Vector4f(s.Get(0, 4), s.Get(0, 5), 3.0f * s.Get(0, 6), s.Get(0, 7)));
    EXPECT_EQ(c[6].x, s.Get(0, 8));
}

TEST(SphericalHarmonicsL2, SumsAndWeights)
{
    SphericalHarmonicsL2 a, b;
    for (int i = 0; i < 27; ++i)
    {
        a.sh[i] = float(i);
        b.sh[i] = 1.0f;
    }
    SphericalHarmonicsL2 c = a;
    c.AddWeighted(b, 0.0f);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(c.sh[i], a.sh[i]);
    // Each entry becomes i + 2 * 1, then + 1: i + 3, exact for such small integers.
    c.AddWeighted(b, 2.0f);
    c += b;
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(c.sh[i], float(i) + 3.0f);
}
