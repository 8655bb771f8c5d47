/*
 * Checks the layer drawing by reading pixels back from an offscreen 64 x 32 framebuffer. Each test
 * gets a new OpenGL ES 2 context whose framebuffer stays bound and starts out blue, so blue in a
 * read pixel means that no layer covered it. One test looks at placement, row order and blending,
 * the other at the upload count, the stacking order and the GL state left behind.
 */
#include "Platform/Core/ScreenLayers.h"
#include "Platform/GLES/GLESContext.h"
#include "Platform/GLES/ScreenLayerRenderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

namespace plat
{
namespace
{
// A 64 x 32 framebuffer of the current context, cleared to blue.
struct ScreenLayerRendererTests : ::testing::Test
{
    void SetUp() override
    {
        context = GLESContext::Create(kGLESRenderingAPIOpenGLES2);
        ASSERT_TRUE(context && SetCurrentGLESContext(context));
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        // Eight bits per channel let the tests compare colours exactly; a 16-bit format would
        // round them.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, kWidth, kHeight);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        // Needs the context to be current still, as do the two deletions below, so the context is
        // let go last.
        ReleaseScreenLayersGLES();
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colour);
        SetCurrentGLESContext(nullptr);
    }

    // The pixel at (x, y) from the frame's top left as 0xRRGGBBAA.
    uint32_t Pixel(int x, int y)
    {
        uint8_t p[4] = {};
        // GL counts rows from the bottom, so y = 4 from the top reads row 32 - 1 - 4 = 27.
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 32;
    std::shared_ptr<GLESContext> context;
    GLuint colour = 0;
    GLuint framebuffer = 0;
};

std::shared_ptr<const LayerImage> Image(uint32_t width, uint32_t height, std::vector<uint32_t> pixels)
{
    auto image = std::make_shared<LayerImage>();
    image->width = width;
    image->height = height;
    image->pixels = std::move(pixels);
    return image;
}

TEST_F(ScreenLayerRendererTests, AShownLayerIsDrawnWhereItsFrameIsTopRowFirstAndBlendedPremultiplied)
{
    ScreenLayer layer;
    // Top row: opaque red, half-covering green; bottom row: clear, opaque white.
    layer.SetImage(Image(2, 2, {0xFFFF0000u, 0x80008000u, 0x00000000u, 0xFFFFFFFFu}));
    // Each image pixel covers 16 x 8 frame pixels. The points read below lie near the outer
    // corners of the frame, away from the seams where filtering could mix neighbours.
    layer.SetFrame(16, 8, 32, 16);
    EXPECT_EQ(0, DrawScreenLayersGLES(kWidth, kHeight)) << "a layer not shown is not drawn";
    layer.SetShown(true);
    EXPECT_EQ(1, DrawScreenLayersGLES(kWidth, kHeight));
    EXPECT_EQ(0x0000FFFFu, Pixel(4, 4)) << "outside the frame the game's pixels stay";
    EXPECT_EQ(0xFF0000FFu, Pixel(18, 10));
    // Pixels are 0xAARRGGBB with colour already multiplied by alpha: green stays 128 and blue
    // keeps 255 - 128 = 127. Multiplying by alpha again would give a green of about 64.
    const uint32_t half = Pixel(45, 10);
    EXPECT_NEAR(0, int(half >> 24), 2);
    EXPECT_NEAR(128, int((half >> 16) & 0xFF), 3);
    EXPECT_NEAR(127, int((half >> 8) & 0xFF), 3);
    EXPECT_EQ(0x0000FFFFu, Pixel(18, 21)) << "a clear pixel shows the game";
    EXPECT_EQ(0xFFFFFFFFu, Pixel(45, 21));
}

TEST_F(ScreenLayerRendererTests, AnImageIsUploadedOnceAndTheLayersGLStateIsPutBack)
{
    ScreenLayer below, above;
    below.SetImage(Image(1, 1, {0xFF00FF00u}));
    below.SetFrame(0, 0, 32, 32);
    below.SetShown(true);
    above.SetImage(Image(1, 1, {0xFFFF0000u}));
    above.SetFrame(16, 0, 32, 32);
    above.SetShown(true);
    // State that would spoil the drawing if it stayed in force: the scissor alone would cut the
    // layers down to one pixel.
    glViewport(1, 2, 3, 4);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
    // The count is compared with this starting value, so uploads made by earlier tests do not
    // matter.
    const uint64_t uploads = ScreenLayers::UploadCount();
    EXPECT_EQ(2, DrawScreenLayersGLES(kWidth, kHeight));
    EXPECT_EQ(2, DrawScreenLayersGLES(kWidth, kHeight));
    EXPECT_EQ(uploads + 2, ScreenLayers::UploadCount()) << "unchanged images are not sent again";
    EXPECT_EQ(0xFF0000FFu, Pixel(20, 5)) << "the layer shown later is on top";
    EXPECT_EQ(0x00FF00FFu, Pixel(10, 5));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(1, viewport[0]);
    EXPECT_EQ(4, viewport[3]);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Starts at -1 so that a query that wrote nothing cannot pass for program 0.
    GLint source = 0, program = -1;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(GL_SRC_ALPHA, source);
    EXPECT_EQ(0, program);
    // Showing again brings it to the top; a new image is sent once.
    below.SetImage(Image(1, 1, {0xFFFFFFFFu}));
    below.SetShown(true);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_EQ(2, DrawScreenLayersGLES(kWidth, kHeight));
    EXPECT_EQ(uploads + 3, ScreenLayers::UploadCount());
    EXPECT_EQ(0xFFFFFFFFu, Pixel(20, 5));
}
}
}
