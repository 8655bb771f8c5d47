// The Metal device's built-in programs against the OpenGL ES device on Mesa: the same in-pass
// clear and the same final blit give the same pixels (the stand-in's twins draw the Metal side).
#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESTesting.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/GfxDevice/opengles/ScreenBlitterGLES.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Image/TextureFormat.h"

#include <cstdlib>
#include <vector>

using namespace gles_testing;

namespace
{
// The Metal device over a stand-in of its own beside the current OpenGL ES device.
struct MetalBeside
{
    std::shared_ptr<plat::MTLDevice> metal = std::make_shared<plat::MTLDevice>();
    std::unique_ptr<GfxDeviceMetal> device;
    MetalBeside()
    {
        MetalScratchBuffer::SetDevice(metal);
        device = std::make_unique<GfxDeviceMetal>(metal);
    }
    ~MetalBeside()
    {
        device.reset();
        MetalScratchBuffer::SetDevice(nullptr);
    }
    // RGBA bytes of a texel, rows from the top.
    static std::vector<uint8_t> Texel(const plat::MTLTexture& texture, uint32_t x, uint32_t y)
    {
        const uint8_t* p = texture.Bytes() + (size_t(y) * texture.Width() + x) * 4;
        if (texture.PixelFormat() == plat::kMTLPixelFormatBGRA8Unorm)
            return {p[2], p[1], p[0], p[3]};
        return {p[0], p[1], p[2], p[3]};
    }
};

std::vector<uint8_t> Unpack(uint32_t rgba)
{
    return {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
}

bool Near(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance)
{
    for (size_t c = 0; c < 4; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > tolerance)
            return false;
    return true;
}
}

TEST_F(GfxDeviceGLESTests, AMetalInPassClearGivesTheOpenGLESDevicesPixels)
{
    const ColorRGBAf colors[] = {ColorRGBAf(0.0f, 0.5f, 1.0f, 1.0f), ColorRGBAf(0.25f, 0.75f, 0.1f, 0.5f)};
    MetalBeside metal;
    RenderSurfaceHandle target(metal.device->CreateRenderColorSurface(metal.device->CreateTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0));
    for (const ColorRGBAf& color : colors)
    {
        ClearTarget(0.1f, 0.1f, 0.1f, 1.0f);
        m_Device->Clear(kClearColor, color, 1.0f, 0);
        RenderTargetSetup setup;
        setup.color[0] = target.object;
        setup.colorCount = 1;
        metal.device->SetRenderTargets(setup);
        metal.device->Clear(kClearColor, ColorRGBAf(0.1f, 0.1f, 0.1f, 1.0f), 1.0f, 0);
        ASSERT_TRUE(metal.device->IsRenderPassOpen());
        metal.device->Clear(kClearColor, color, 1.0f, 0);
        metal.device->FinishRendering();
        for (int y = 0; y < kSize; y += 5)
            for (int x = 0; x < kSize; x += 3)
            {
                const std::vector<uint8_t> gles = Unpack(Pixel(x, y));
                const std::vector<uint8_t> drawn = MetalBeside::Texel(*target.object->metalTexture, uint32_t(x), uint32_t(kSize - 1 - y));
                EXPECT_TRUE(Near(gles, drawn, 1)) << x << "," << y << ": " << int(gles[0]) << "," << int(gles[1]) << "," << int(gles[2])
                                                  << "," << int(gles[3]) << " against " << int(drawn[0]) << "," << int(drawn[1]) << ","
                                                  << int(drawn[2]) << "," << int(drawn[3]);
            }
    }
    metal.device->ReleaseRenderSurface(target);
    EXPECT_EQ(std::vector<std::string>(), metal.metal->TakeUsageErrors());
}

TEST_F(GfxDeviceGLESTests, TheMetalFinalBlitGivesTheOpenGLESDevicesPixelsAndLetterboxes)
{
    // The reference is the OpenGL ES 3 device's rectangle blit.
    if (m_ES2)
        GTEST_SKIP() << "compared with the OpenGL ES 3 device";
    // A 4 x 2 picture of four colour columns, rows from the bottom as both devices upload them.
    std::vector<uint8_t> texels;
    const uint8_t columns[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            texels.insert(texels.end(), columns[x], columns[x] + 4);
    const TextureID glesTexture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(glesTexture, kTexDim2D, texels.data(), int(texels.size()), 4, 2, kTexFormatRGBA32, 1, 0, 0);
    // The Metal blit samples bilinearly and clamped, whatever the texture says: so does this one.
    m_Device->SetTextureParams(glesTexture, GfxSamplerSettings());
    MetalBeside metal;
    const TextureID metalTexture = metal.device->CreateTextureID();
    metal.device->UploadTexture2D(metalTexture, kTexDim2D, texels.data(), int(texels.size()), 4, 2, kTexFormatRGBA32, 1, 0, 0);
    plat::MTLTextureDescriptor descriptor = plat::MTLTextureDescriptor::Texture2D(plat::kMTLPixelFormatRGBA8Unorm, kSize, kSize, false);
    descriptor.usage = plat::kMTLTextureUsageRenderTarget | plat::kMTLTextureUsageShaderRead;
    std::shared_ptr<plat::MTLTexture> drawable = metal.metal->NewTexture(descriptor);

    ScreenBlitterGLES blitter;
    ASSERT_TRUE(MakeScreenBlitterGLES(blitter, *m_Device, 1, 0));
    // Fitted by aspect, 4 : 2 onto a square is the full width and half the height, centred.
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    BlitScreenRectGLES(blitter, *m_Device, 4, 2, glesTexture, RectInt {0, 0, 4, 2}, RectInt {0, kSize / 4, kSize, kSize / 2});
    metal.device->BlitToTexture(GetMetalTexture(metalTexture), drawable, 1);
    metal.device->FinishRendering();
    int compared = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const std::vector<uint8_t> gles = Unpack(Pixel(x, y));
            const std::vector<uint8_t> drawn = MetalBeside::Texel(*drawable, uint32_t(x), uint32_t(kSize - 1 - y));
            ASSERT_TRUE(Near(gles, drawn, 2)) << x << "," << y << ": " << int(gles[0]) << "," << int(gles[1]) << "," << int(gles[2]) << ","
                                              << int(gles[3]) << " against " << int(drawn[0]) << "," << int(drawn[1]) << ","
                                              << int(drawn[2]) << "," << int(drawn[3]);
            ++compared;
        }
    EXPECT_EQ(kSize * kSize, compared);
    // The bars are opaque black on both.
    EXPECT_EQ((std::vector<uint8_t> {0, 0, 0, 255}), MetalBeside::Texel(*drawable, 0, 0));
    DestroyScreenBlitterGLES(blitter, *m_Device);
    m_Device->DeleteTexture(glesTexture);
    metal.device->DeleteTexture(metalTexture);
    EXPECT_EQ(std::vector<std::string>(), metal.metal->TakeUsageErrors());
}
