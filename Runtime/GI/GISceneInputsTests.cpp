#include "Runtime/GI/GISceneInputs.h"

#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
float Encode(float v)
{
    return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

TEST(GISceneInputs, AFaceImageLandsInItsPlaceInLinearValuesWithAlphaOne)
{
    constexpr int kSize = 2;
    // Bytes as (a, r, g, b): one texel of 0.5 red, 0.25 green, 1 blue; the others black.
    std::vector<uint8_t> bytes(kSize * kSize * 4, 0);
    bytes[0] = 7, bytes[1] = 128, bytes[2] = 64, bytes[3] = 255;
    const std::vector<float> floats = {0.5f, 0.25f, 1.0f, 0.3f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case
    {
        int format;
        const void* image;
        bool gamma;
        float exposure;
    };
    const Case cases[] = {{5, bytes.data(), true, 1.0f}, {5, bytes.data(), false, 1.0f}, {20, floats.data(), true, 2.0f}, {20, floats.data(), false, 0.5f}};
    for (const Case& c : cases)
    {
        std::vector<float> buffer(6 * kSize * kSize * 4, -1.0f);
        ConvertFaceToLinear(buffer.data(), c.exposure, c.image, c.format, kSize, 3, c.gamma);
        const float* face = buffer.data() + 3 * kSize * kSize * 4;
        const float values[3] = {c.format == 5 ? 128 / 255.0f : 0.5f, c.format == 5 ? 64 / 255.0f : 0.25f, 1.0f};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(GIGammaToLinear(c.exposure * (c.gamma ? values[k] : Encode(values[k]))), face[k], 1e-5f) << c.format << " " << c.gamma << " " << k;
        EXPECT_EQ(1.0f, face[3]);
        EXPECT_EQ(0.0f, face[4]);
        // The other faces are not touched.
        EXPECT_EQ(-1.0f, buffer[0]);
        EXPECT_EQ(-1.0f, buffer[4 * kSize * kSize * 4]);
    }
    // Formats other than bytes and floats are left out.
    std::vector<float> buffer(6 * kSize * kSize * 4, -1.0f);
    ConvertFaceToLinear(buffer.data(), 1.0f, bytes.data(), 4, kSize, 0, true);
    EXPECT_EQ(-1.0f, buffer[0]);
}
} // namespace
