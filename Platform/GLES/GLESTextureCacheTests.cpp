/*
 * Checks the texture cache against a real GLES 2 context, and the pixel buffer's size and format
 * rules without one. The fixture makes a context current, then a cache and a 2 × 2 BGRA buffer
 * with a different colour in each pixel, so a swapped channel or a misplaced row shows up. Texture
 * contents are read back through a temporary framebuffer.
 */
#include "Platform/GLES/GLESContext.h"
#include "Platform/GLES/GLESTextureCache.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

namespace plat
{
namespace
{
struct TextureCacheTests : ::testing::Test
{
    void SetUp() override
    {
        context = GLESContext::Create(kGLESRenderingAPIOpenGLES2);
        // The context has to be current before a test makes a texture, as the cache refuses to
        // work without one of its group.
        ASSERT_TRUE(context && SetCurrentGLESContext(context));
        ASSERT_EQ(GLESTextureCache::Create(context, &cache), kPixelBufferSuccess);
        PixelBufferAttributes attributes;
        attributes.glesCompatible = true;
        ASSERT_EQ(PixelBuffer::Create(2, 2, kPixelFormat32BGRA, attributes, &buffer), kPixelBufferSuccess);
        // In B, G, R, A order: blue and green in the first row, red and a mixed colour in the
        // second. The copy below is one run of 16 bytes, so it relies on rows of 8 bytes without
        // padding.
        const uint8_t bgra[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255};
        std::copy(bgra, bgra + 16, buffer->BaseAddress());
    }
    void TearDown() override { SetCurrentGLESContext(nullptr); }

    // GLES 2 cannot read a texture directly, so it is attached to a framebuffer and one pixel is
    // read from there. The result is packed as 0xRRGGBBAA.
    uint32_t ReadTexel(GLuint texture, int x, int y)
    {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        uint8_t p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }

    std::shared_ptr<GLESContext> context;
    std::shared_ptr<GLESTextureCache> cache;
    std::shared_ptr<PixelBuffer> buffer;
};

TEST_F(TextureCacheTests, TextureHoldsThePixelBufferAsRGBA)
{
    std::shared_ptr<GLESCacheTexture> texture;
    ASSERT_EQ(cache->CreateTextureFromImage(buffer, GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0,
                  &texture),
        kPixelBufferSuccess);
    EXPECT_EQ(texture->Target(), GLuint(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsTexture(texture->Name()));
    EXPECT_EQ(ReadTexel(texture->Name(), 0, 0), 0x0000FFFFu);
    EXPECT_EQ(ReadTexel(texture->Name(), 1, 0), 0x00FF00FFu);
    // The bytes 10, 20, 30, 255 are B, G, R, A, so red is 30 (0x1E), green 20 (0x14) and blue 10
    // (0x0A).
    EXPECT_EQ(ReadTexel(texture->Name(), 1, 1), 0x1E140AFFu);
}

TEST_F(TextureCacheTests, ReleasedTexturesAreDeletedAtOnceOrAtTheNextFlush)
{
    std::shared_ptr<GLESCacheTexture> texture;
    ASSERT_EQ(cache->CreateTextureFromImage(buffer, GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0,
                  &texture),
        kPixelBufferSuccess);
    // Kept aside because the object is gone when the name is checked below.
    GLuint name = texture->Name();
    // With no context current, the destructor can only queue the name.
    SetCurrentGLESContext(nullptr);
    texture.reset();
    EXPECT_EQ(cache->PendingDeletions(), 1u);
    SetCurrentGLESContext(context);
    // The name lives on until Flush, which itself needs the group current again.
    EXPECT_TRUE(glIsTexture(name));
    cache->Flush(0);
    EXPECT_EQ(cache->PendingDeletions(), 0u);
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TextureCacheTests, RefusesWhatItCannotMake)
{
    struct Case
    {
        uint32_t target;
        int32_t width, height;
        uint32_t format, type;
        size_t plane;
    };
    // Each case departs in one value from a request that would succeed, so no other check can
    // account for the refusal. The width of 3 is one more than the buffer has.
    const Case cases[] = {
        {GL_TEXTURE_CUBE_MAP, 2, 2, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0},
        {GL_TEXTURE_2D, 3, 2, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0},
        {GL_TEXTURE_2D, 0, 2, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0},
        {GL_TEXTURE_2D, 2, 2, GL_LUMINANCE, GL_UNSIGNED_BYTE, 0},
        {GL_TEXTURE_2D, 2, 2, GL_BGRA_EXT, GL_FLOAT, 0},
        {GL_TEXTURE_2D, 2, 2, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 1},
    };
    for (const Case& c : cases)
    {
        std::shared_ptr<GLESCacheTexture> texture;
        EXPECT_EQ(cache->CreateTextureFromImage(buffer, c.target, GL_RGBA, c.width, c.height, c.format, c.type,
                      c.plane, &texture),
            kPixelBufferInvalidArgument);
        EXPECT_EQ(texture, nullptr);
    }
    std::shared_ptr<GLESTextureCache> none;
    EXPECT_EQ(GLESTextureCache::Create(nullptr, &none), kPixelBufferInvalidArgument);
}

TEST(PixelBuffer, RefusesEmptySizesAndOtherFormats)
{
    std::shared_ptr<PixelBuffer> buffer;
    EXPECT_EQ(PixelBuffer::Create(0, 4, kPixelFormat32BGRA, {}, &buffer), kPixelBufferInvalidArgument);
    EXPECT_EQ(PixelBuffer::Create(4, 4, 0x34323076, {}, &buffer), kPixelBufferInvalidPixelFormat);
    // Neither refusal may leave a buffer behind.
    EXPECT_EQ(buffer, nullptr);
    ASSERT_EQ(PixelBuffer::Create(4, 3, kPixelFormat32BGRA, {}, &buffer), kPixelBufferSuccess);
    // Four pixels of 4 bytes make a row of 16, and three rows make 48.
    EXPECT_EQ(buffer->BytesPerRow(), 16u);
    EXPECT_EQ(buffer->Storage()->size(), 48u);
}
}
}
