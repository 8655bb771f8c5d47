// The OpenGL ES screen blitter on Mesa's software rasterizer: a texture copied onto the target
// whole or into a rectangle, opaque or with its alpha, and converted to sRGB.
#include "Runtime/GfxDevice/GfxDeviceGLESTesting.h"
#include "Runtime/GfxDevice/ScreenBlitterGLES.h"

#include <cstdlib>

using namespace gles_testing;

namespace
{
// A 2 x 2 RGBA texture, rows from the bottom: red, green; blue, half-transparent grey.
TextureID MakeQuadrantTexture(GfxDeviceGLES& device)
{
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 128, 128, 128, 128};
    const TextureID texture = device.CreateTextureID();
    device.UploadTexture2D(texture, kTexDim2D, texels, 16, 2, 2, 8, 1, 0, 0);
    return texture;
}
}

TEST_F(GfxDeviceGLESTests, TheScreenBlitterCopiesATextureOverTheWholeTarget)
{
    const TextureID texture = MakeQuadrantTexture(*m_Device);
    struct Case
    {
        int alphaMode;
        uint32_t grey;
    };
    // Alpha mode 0 writes opaque colour, 1 the texture's own alpha.
    for (const Case& c : {Case {0, 0x808080FFu}, Case {1, 0x80808080u}})
    {
        ScreenBlitterGLES blitter;
        ASSERT_TRUE(MakeScreenBlitterGLES(blitter, *m_Device, c.alphaMode, 0));
        // A second make keeps the program it has.
        const int32_t program = blitter.program;
        ASSERT_TRUE(MakeScreenBlitterGLES(blitter, *m_Device, 1 - c.alphaMode, 0));
        EXPECT_EQ(program, blitter.program);
        ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);
        BlitScreenFullGLES(blitter, *m_Device, texture);
        EXPECT_EQ(0xFF0000FFu, Pixel(2, 2)) << c.alphaMode;
        EXPECT_EQ(0x00FF00FFu, Pixel(kSize - 3, 2)) << c.alphaMode;
        EXPECT_EQ(0x0000FFFFu, Pixel(2, kSize - 3)) << c.alphaMode;
        EXPECT_EQ(c.grey, Pixel(kSize - 3, kSize - 3)) << c.alphaMode;
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        DestroyScreenBlitterGLES(blitter, *m_Device);
        EXPECT_EQ(0, blitter.program);
        EXPECT_EQ(0, blitter.vertexBuffer);
    }
    m_Device->DeleteTexture(texture);
}

TEST_F(GfxDeviceGLESTests, TheScreenBlitterConvertsLinearColourToSRGBWhenAsked)
{
    const TextureID texture = MakeQuadrantTexture(*m_Device);
    ScreenBlitterGLES blitter;
    ASSERT_TRUE(MakeScreenBlitterGLES(blitter, *m_Device, 1, 1));
    ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);
    BlitScreenFullGLES(blitter, *m_Device, texture);
    // 128/255 in linear space is about 188/255 in sRGB; alpha stays as it was.
    const uint32_t grey = Pixel(kSize - 3, kSize - 3);
    for (int shift : {24, 16, 8})
        EXPECT_LE(std::abs(int((grey >> shift) & 0xFF) - 188), 1) << std::hex << grey;
    EXPECT_EQ(128u, grey & 0xFF);
    EXPECT_EQ(0xFF0000FFu, Pixel(2, 2));
    DestroyScreenBlitterGLES(blitter, *m_Device);
    m_Device->DeleteTexture(texture);
}

TEST_F(GfxDeviceGLESTests, ARectangleBlitFillsItsRectangleAndRestoresViewportAndScissor)
{
    const TextureID texture = MakeQuadrantTexture(*m_Device);
    ScreenBlitterGLES blitter;
    ASSERT_TRUE(MakeScreenBlitterGLES(blitter, *m_Device, 0, 0));
    for (const bool scissorOn : {true, false})
    {
        ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);
        const RectInt viewport = m_Device->GetViewport();
        const RectInt scissor {1, 1, 3, 3};
        if (scissorOn)
            m_Device->SetScissorRect(scissor);
        else
            m_Device->DisableScissor();
        // The texture's top right texel (the grey) into the bottom left quarter of the target.
        BlitScreenRectGLES(blitter, *m_Device, 2, 2, texture, RectInt {1, 1, 1, 1}, RectInt {0, 0, kSize / 2, kSize / 2});
        EXPECT_EQ(viewport, m_Device->GetViewport());
        EXPECT_EQ(scissorOn, m_Device->IsScissorEnabled());
        if (scissorOn)
        {
            EXPECT_EQ(scissor, m_Device->GetScissorRect());
            m_Device->DisableScissor();
        }
        // Scissor was off for the blit: the whole quarter is grey, the rest keeps the clear.
        EXPECT_EQ(0x808080FFu, Pixel(0, 0)) << scissorOn;
        EXPECT_EQ(0x808080FFu, Pixel(kSize / 2 - 1, kSize / 2 - 1)) << scissorOn;
        EXPECT_EQ(0x00000000u, Pixel(kSize / 2, 0)) << scissorOn;
        EXPECT_EQ(0x00000000u, Pixel(0, kSize / 2)) << scissorOn;
    }
    DestroyScreenBlitterGLES(blitter, *m_Device);
    m_Device->DeleteTexture(texture);
}
