// The player on the default data set blending and convolving reflection cubes on the GPU: a
// blend writes the mix of two cubes by its clamped value into every face, and a convolution
// fills the probe's mip chain (in full, and one face and level at a time) from its top level
// through the blur ladder and the copies. Runs in a process of its own (the engine starts once),
// on OpenGL ES 3, whose shaders read cube mip levels.
#include "Classes/PlayerBootTesting.h"
#include "Runtime/Camera/probes/CubeFilters.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace cube_filters_startup_tests
{
namespace
{
constexpr int kSize = 32;

RenderTexture* MakeCube(bool mips)
{
    RenderTexture* cube = CreateObjectOfType<RenderTexture>();
    cube->Reset();
    cube->SetWidth(kSize);
    cube->SetHeight(kSize);
    cube->SetDepthFormat(0);
    cube->SetDimension(kTexDimCube);
    cube->SetMipMap(mips);
    cube->SetAutoGenerateMips(false);
    return cube;
}

void Fill(RenderTexture* cube, int mip, int face, const ColorRGBAf& colour)
{
    RenderTexture::SetActive(cube, mip, face);
    GetGfxDevice().Clear(kClearColor, colour, 1.0f, 0);
    RenderTexture::SetActive(nullptr);
}

// The pixel in the middle of a face's mip, as 8-bit channels.
ColorRGBA32 Middle(RenderTexture* cube, int mip, int face)
{
    const int size = std::max(kSize >> mip, 1);
    Texture2D* readback = CreateObjectOfType<Texture2D>();
    readback->Reset();
    readback->InitTexture(size, size, 4, 0, 1, 1, nullptr, 2);
    RenderTexture::SetActive(cube, mip, face);
    readback->ReadPixels(0, 0, 0, size, size, 0, 0, false, false);
    RenderTexture::SetActive(nullptr);
    const uint8_t* p = readback->GetImageData()->GetLevel(0, 0) + 4 * (size / 2 * size + size / 2);
    const ColorRGBA32 pixel(p[0], p[1], p[2], p[3]);
    DestroySingleObject(readback);
    return pixel;
}

bool Near(ColorRGBA32 a, int r, int g, int b)
{
    return std::abs(int(a.r) - r) <= 3 && std::abs(int(a.g) - g) <= 3 && std::abs(int(a.b) - b) <= 3;
}

TEST(CubeFiltersStartup, CubesBlendByTheirClampedValueAndAConvolutionFillsTheProbesMipChain)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(1));
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();

        RenderTexture* a = MakeCube(false);
        RenderTexture* b = MakeCube(false);
        RenderTexture* blended = MakeCube(false);
        for (int face = 0; face < 6; ++face)
        {
            Fill(a, 0, face, ColorRGBAf(1, 0, 0, 1));
            Fill(b, 0, face, ColorRGBAf(0, 0, 1, 1));
        }
        const struct
        {
            float value;
            int r, b;
        } blends[] = {{0.25f, 191, 64}, {1.5f, 0, 255}, {-0.5f, 255, 0}};
        for (const auto& blend : blends)
        {
            CubeBlend(a, b, blend.value, blended);
            for (int face : {0, 3, 5})
            {
                const ColorRGBA32 pixel = Middle(blended, 0, face);
                EXPECT_TRUE(Near(pixel, blend.r, 0, blend.b)) << blend.value << " face " << face << ": " << int(pixel.r) << " " << int(pixel.g) << " "
                                                              << int(pixel.b);
            }
        }

        // A probe of one colour keeps it down its whole chain.
        RenderTexture* probe = MakeCube(true);
        RenderTexture* scratch = MakeCube(true);
        for (int face = 0; face < 6; ++face)
            for (int mip = 0; (kSize >> mip) > 0; ++mip)
            {
                Fill(probe, mip, face, mip == 0 ? ColorRGBAf(0, 0.8f, 0, 1) : ColorRGBAf(0, 0, 0, 1));
                Fill(scratch, mip, face, ColorRGBAf(0, 0, 0, 1));
            }
        // One face and one level at a time: level 1 of face 0 only.
        CubeConvolve(probe, scratch, 1, 1, 1, 1, false);
        EXPECT_TRUE(Near(Middle(probe, 1, 0), 0, 204, 0));
        EXPECT_TRUE(Near(Middle(probe, 1, 1), 0, 0, 0));
        EXPECT_TRUE(Near(Middle(probe, 2, 0), 0, 0, 0));
        EXPECT_EQ(0, probe->GetSettings().m_FilterMode);
        // In full: every level of every face.
        CubeConvolve(probe, scratch, 1, 0x3F, 1, ~0u, true);
        for (int face : {0, 2, 5})
            for (int mip = 1; (kSize >> mip) > 0; ++mip)
            {
                const ColorRGBA32 pixel = Middle(probe, mip, face);
                EXPECT_TRUE(Near(pixel, 0, 204, 0)) << "face " << face << " mip " << mip << ": " << int(pixel.r) << " " << int(pixel.g) << " "
                                                    << int(pixel.b);
            }
        EXPECT_EQ(2, probe->GetSettings().m_FilterMode);
        EXPECT_EQ(2, scratch->GetSettings().m_FilterMode);
        device.EndFrame();
        ASSERT_TRUE(harness.Frames(1));
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
