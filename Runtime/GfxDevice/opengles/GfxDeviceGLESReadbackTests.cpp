// The OpenGL ES device reading multisampled targets: read-backs and grabs resolve into a
// single-sampled temporary first, which GL requires of a pixel read or a copy of a rectangle.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESTesting.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/Image/ImageReference.h"

using namespace gles_testing;

namespace
{
class GfxDeviceGLESMultisampledReadTests : public GfxDeviceGLESTests
{
protected:
    // A 4x multisampled target with the lower left triangle white on black.
    RenderSurfaceBase* DrawnMultisampledTarget()
    {
        if (m_Program == nullptr)
            MakeProgram();
        RenderSurfaceBase* msaa = MakeColorSurface(kSize, kSize, 4);
        BindTarget(msaa);
        ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
        SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        DrawTriangle(-1.0f, 1.0f, 0.0f);
        return msaa;
    }

    bool Multisampling() const { return !m_ES2 && GetGraphicsCaps().gles.maxSamples >= 4; }

    // Checks a kSize x kSize RGBA image of DrawnMultisampledTarget's picture, resolved: pixels on
    // the diagonal are covered by some of their samples only, which a plain copy cannot give.
    static void ExpectResolvedTriangle(const std::vector<uint8_t>& pixels)
    {
        const auto at = [&](int x, int y) {
            const uint8_t* p = &pixels[size_t(y * kSize + x) * 4];
            return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        };
        EXPECT_EQ(0xFFFFFFFFu, at(1, 1));
        EXPECT_EQ(0x000000FFu, at(kSize - 1, kSize - 1));
        bool partial = false;
        for (int x = 0; x < kSize; ++x)
        {
            const uint32_t red = at(x, kSize - 1 - x) >> 24;
            partial = partial || (red > 0 && red < 0xFF);
        }
        EXPECT_TRUE(partial);
    }
};

TEST_F(GfxDeviceGLESMultisampledReadTests, AReadBackOfAMultisampledTargetGivesItsResolvedPixels)
{
    if (!Multisampling())
        GTEST_SKIP() << "no multisampled render targets";
    RenderSurfaceBase* msaa = DrawnMultisampledTarget();
    EXPECT_TRUE(m_Device->NeedsResolveForRead(msaa, nullptr));
    EXPECT_FALSE(m_Device->NeedsResolveForRead(m_Target, nullptr));
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0xCD);
    ImageReference image(kSize, kSize, kSize * 4, 4, pixels.data());
    ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    ExpectResolvedTriangle(pixels);
    // The target stays bound and multisampled; its temporary is gone.
    EXPECT_EQ(msaa, m_Device->GetActiveRenderColorSurface(0));
    EXPECT_EQ(0xFFFFFFFFu, Pixel(1, 1));
    EXPECT_EQ(0x000000FFu, Pixel(kSize - 1, kSize - 1));
}

TEST_F(GfxDeviceGLESMultisampledReadTests, AGrabFromAMultisampledTargetCopiesItsResolvedRectangle)
{
    if (!Multisampling())
        GTEST_SKIP() << "no multisampled render targets";
    struct Case
    {
        int x, y, width, height;
    };
    for (const Case& c : {Case {0, 0, kSize, kSize}, Case {2, 4, 8, 6}, Case {10, 1, 6, 5}})
    {
        RenderSurfaceBase* msaa = DrawnMultisampledTarget();
        RenderSurfaceBase* grabbed = MakeColorSurface(c.width, c.height, 1);
        m_Layer->ResetCallCounts();
        m_Device->GrabIntoRenderTexture(RenderSurfaceHandle(grabbed), RenderSurfaceHandle(), c.x, c.y, c.width, c.height);
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << c.x << "," << c.y;
        // The whole target in the same format resolves straight into the destination; a part of
        // it is resolved into a temporary and copied from there.
        const bool whole = c.x == 0 && c.y == 0 && c.width == kSize && c.height == kSize;
        EXPECT_EQ(1u, m_Layer->CallCount(kGL_glBlitFramebuffer)) << c.x << "," << c.y;
        EXPECT_EQ(whole ? 0u : 1u, m_Layer->CallCount(kGL_glCopyTexSubImage2D)) << c.x << "," << c.y;
        // Off the diagonal each pixel is wholly covered or wholly not.
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                const int sx = c.x + x, sy = c.y + y;
                if (sx + sy == kSize - 1)
                    continue;
                BindTarget(grabbed);
                const uint32_t pixel = Pixel(x, y);
                wrong += pixel != (sx + sy < kSize - 1 ? 0xFFFFFFFFu : 0x000000FFu) ? 1 : 0;
            }
        EXPECT_EQ(0, wrong) << c.x << "," << c.y << " " << c.width << "x" << c.height;
        EXPECT_EQ(msaa->samples, 4);
    }
}

TEST_F(GfxDeviceGLESMultisampledReadTests, AMultisampledSurfaceResolvedIntoItselfFillsItsOwnTexture)
{
    if (!Multisampling())
        GTEST_SKIP() << "no multisampled render targets";
    RenderSurfaceBase* msaa = DrawnMultisampledTarget();
    ASSERT_NE(0u, msaa->renderbufferName);
    const TextureGLES* record = m_Device->FindTexture(msaa->textureID);
    ASSERT_NE(nullptr, record);
    m_Device->ResolveColorSurface(msaa, msaa);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

    // What a shader sampling the surface's texture sees.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint reader = 0;
    glGenFramebuffers(1, &reader);
    glBindFramebuffer(GL_FRAMEBUFFER, reader);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record->name, 0);
    ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0xCD);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &reader);
    m_Device->InvalidateState();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    ExpectResolvedTriangle(pixels);
    // The surface still renders multisampled.
    EXPECT_EQ(msaa, m_Device->GetActiveRenderColorSurface(0));
    EXPECT_EQ(0xFFFFFFFFu, Pixel(1, 1));
}

class GfxDeviceGLESMultisampledTextureTests : public GfxDeviceGLESMultisampledReadTests
{
protected:
    int Level() const override { return kGLLevelES31; }
};

TEST_F(GfxDeviceGLESMultisampledTextureTests, ASurfaceWhoseSamplesShadersReadIsAMultisampledTextureThatReadsBackResolved)
{
    if (!Multisampling() || m_Layer->GetEntryPoint(kGL_glTexStorage2DMultisample) == nullptr)
        GTEST_SKIP() << "no multisampled textures";
    constexpr uint32_t kMultisampledTexture = 0x4000;
    MakeProgram();
    RenderSurfaceBase* msaa = MakeColorSurface(kSize, kSize, 4, true, kMultisampledTexture);
    const TextureGLES* record = m_Device->FindTexture(msaa->textureID);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(GLenum(GL_TEXTURE_2D_MULTISAMPLE), record->target);
    EXPECT_EQ(0u, msaa->renderbufferName);
    EXPECT_EQ(record->name, msaa->textureName);
    GLint samples = 0;
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, record->name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &samples);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    m_Device->InvalidateState();
    EXPECT_EQ(4, samples);

    BindTarget(msaa);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EXPECT_EQ(0xFFFFFFFFu, Pixel(1, 1));
    EXPECT_EQ(0x000000FFu, Pixel(kSize - 1, kSize - 1));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// The engine sends a render texture's sampling settings like any texture's; a multisampled
// texture has no sampler state, and GL would refuse each parameter with an error.
TEST_F(GfxDeviceGLESMultisampledTextureTests, SamplingSettingsLeaveAMultisampledTextureAlone)
{
    if (!Multisampling() || m_Layer->GetEntryPoint(kGL_glTexStorage2DMultisample) == nullptr)
        GTEST_SKIP() << "no multisampled textures";
    constexpr uint32_t kMultisampledTexture = 0x4000;
    RenderSurfaceBase* msaa = MakeColorSurface(kSize, kSize, 4, true, kMultisampledTexture);
    const TextureGLES* record = m_Device->FindTexture(msaa->textureID);
    ASSERT_NE(nullptr, record);
    ASSERT_EQ(GLenum(GL_TEXTURE_2D_MULTISAMPLE), record->target);
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GfxSamplerSettings settings;
    settings.filter = 2;
    settings.wrapU = settings.wrapV = 0;
    settings.hasMipmaps = true;
    settings.compareMode = 0;
    m_Device->SetTextureParams(msaa->textureID, settings);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EXPECT_EQ(GLenum(GL_TEXTURE_2D_MULTISAMPLE), m_Device->FindTexture(msaa->textureID)->target);
}

TEST_F(GfxDeviceGLESMultisampledReadTests, ASingleSampledTargetIsReadWithoutATemporary)
{
    ClearTarget(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_FALSE(m_Device->NeedsResolveForRead(m_Target, nullptr));
    m_Layer->ResetCallCounts();
    std::vector<uint8_t> pixels(4 * 4 * 4, 0);
    ImageReference image(4, 4, 16, 4, pixels.data());
    ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
    EXPECT_EQ(0u, m_Layer->CallCount(kGL_glBlitFramebuffer));
    EXPECT_EQ(0x00, pixels[0]);
    EXPECT_EQ(0xFF, pixels[1]);
}
}

namespace
{
// The shell's own GL objects wrapped as engine surfaces.
using GfxDeviceGLESExternalSurfaceTests = GfxDeviceGLESMultisampledReadTests;

TEST_F(GfxDeviceGLESExternalSurfaceTests, AShellTextureWrappedAsASurfaceIsNamedInTheDevicesRecordsUntilTheSurfaceGoes)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, m_ES2 ? GL_RGBA : GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    m_Device->InvalidateState();
    RenderSurfaceExtents extents;
    extents.width = extents.height = kSize;

    EXPECT_FALSE(WrapTextureAsColorSurface(nullptr, 0).IsValid());
    const TextureID id = WrapTextureAsColorSurface(nullptr, texture);
    ASSERT_TRUE(id.IsValid());
    RenderSurfaceBase* surface = InitExternalSurface(nullptr, true, kTexDim2D, id, texture, 0, 8, 0, extents);
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(id, surface->textureID);
    const TextureGLES* record = m_Device->FindTexture(id);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(texture, record->name);
    EXPECT_EQ(GLenum(GL_TEXTURE_2D), record->target);
    EXPECT_EQ(kSize, record->width);
    EXPECT_EQ(1, record->mipCount);
    // Wrapping again keeps the surface's identifier.
    EXPECT_EQ(id, WrapTextureAsColorSurface(surface, texture));

    // The device renders into it and resolves into it like into a texture of its own.
    BindTarget(surface);
    ClearTarget(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(0x0000FFFFu, Pixel(0, 0));
    if (Multisampling())
    {
        RenderSurfaceBase* msaa = MakeColorSurface(kSize, kSize, 4, false);
        BindTarget(msaa);
        ClearTarget(1.0f, 0.0f, 0.0f, 1.0f);
        m_Device->ResolveColorSurface(msaa, surface);
        BindTarget(surface);
        EXPECT_EQ(0xFF0000FFu, Pixel(kSize - 1, 0));
    }
    BindTarget(m_Target);

    // A stand-in has no storage and no identifier.
    RenderSurfaceBase* placeholder = InitExternalSurface(nullptr, true, kTexDim2D, TextureID(), 0, 0, 8, 0x40, extents);
    EXPECT_EQ(0x40u, placeholder->flags);
    EXPECT_FALSE(placeholder->textureID.IsValid());
    EXPECT_EQ(kSize, placeholder->width);
    DestroyWrappedSurface(placeholder);

    // The surface going takes the record with it, not the shell's texture.
    DestroyWrappedSurface(surface);
    EXPECT_EQ(nullptr, m_Device->FindTexture(id));
    EXPECT_EQ(GL_TRUE, glIsTexture(texture));
    glDeleteTextures(1, &texture);
}
}

namespace
{
// A float target grabbed into a fixed-point texture: no copy or blit joins the two classes, so
// the source's texture is drawn across.
TEST_F(GfxDeviceGLESMultisampledReadTests, AGrabFromAFloatTargetIntoAFixedPointTextureDrawsItAcross)
{
    if (m_ES2)
        GTEST_SKIP() << "no float render targets";
    constexpr int kARGBHalf = 2;
    RenderSurfaceBase* hdr = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), kSize, kSize, 1, 1, kTexDim2D, kARGBHalf, 0);
    if (hdr == nullptr)
        GTEST_SKIP() << "no half-float render targets";
    m_Surfaces.push_back(hdr);
    BindTarget(hdr);
    ClearTarget(0.0f, 1.0f, 0.0f, 1.0f);
    RenderSurfaceBase* grabbed = MakeColorSurface(8, 8, 1);
    m_Device->GrabIntoRenderTexture(RenderSurfaceHandle(grabbed), RenderSurfaceHandle(), 2, 2, 8, 8);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EXPECT_EQ(hdr, m_Device->GetActiveRenderColorSurface(0));
    BindTarget(grabbed);
    EXPECT_EQ(0x00FF00FFu, Pixel(0, 0));
    EXPECT_EQ(0x00FF00FFu, Pixel(7, 7));
}

// Where reads need no resolve, the float texture itself is drawn across with the screen blitter,
// which binds it on unit 0 behind the device's unit records: a draw reading the grabbed texture
// there afterwards gets it.
TEST_F(GfxDeviceGLESMultisampledReadTests, AGrabDrawnAcrossLeavesTheDrawsBindingsRight)
{
    if (m_ES2)
        GTEST_SKIP() << "no float render targets";
    constexpr int kARGBHalf = 2;
    RenderSurfaceBase* hdr = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), kSize, kSize, 1, 1, kTexDim2D, kARGBHalf, 0);
    if (hdr == nullptr)
        GTEST_SKIP() << "no half-float render targets";
    m_Surfaces.push_back(hdr);
    BindTarget(hdr);
    ClearTarget(0.0f, 1.0f, 0.0f, 1.0f);
    RenderSurfaceBase* grabbed = MakeColorSurface(8, 8, 1);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool multisample = caps.hasMultisampleFramebuffer;
    caps.hasMultisampleFramebuffer = false;
    m_Layer->ResetCallCounts();
    m_Device->GrabIntoRenderTexture(RenderSurfaceHandle(grabbed), RenderSurfaceHandle(), 2, 2, 8, 8);
    caps.hasMultisampleFramebuffer = multisample;
    ASSERT_EQ(1u, m_Layer->CallCount(kGL_glDrawElements));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    GfxTextureParam drawn;
    drawn.texture = grabbed->textureID;
    m_Device->SetTextures(0, 1, &drawn);
    glActiveTexture(GL_TEXTURE0);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLint(grabbed->textureName), bound);
    BindTarget(grabbed);
    EXPECT_EQ(0x00FF00FFu, Pixel(0, 0));
}
}

namespace
{
// A render pass whose multisampled attachment stores with a resolve ends with its samples
// resolved into the attachment's resolve surface.
TEST_F(GfxDeviceGLESMultisampledReadTests, ARenderPassStoringWithAResolveResolvesItsMultisampledAttachment)
{
    if (!Multisampling())
        GTEST_SKIP() << "no multisampled render targets";
    MakeProgram();
    RenderSurfaceBase* msaa = MakeColorSurface(kSize, kSize, 4, false);
    RenderSurfaceBase* resolved = MakeColorSurface(kSize, kSize, 1);
    msaa->resolveSurface = resolved;
    RenderPassSetup pass;
    RenderPassAttachment attachment;
    attachment.surface = msaa;
    attachment.loadAction = kLoadActionClear;
    attachment.storeAction = kStoreActionResolve;
    attachment.clearValue.color[0] = 0.0f;
    attachment.clearValue.color[1] = 0.0f;
    attachment.clearValue.color[2] = 1.0f;
    attachment.clearValue.color[3] = 1.0f;
    pass.attachments.push_back(attachment);
    pass.subPasses.push_back(RenderPassSubPass {{}, {0}, false});
    m_Device->BeginRenderPass(pass);
    SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    m_Layer->ResetCallCounts();
    m_Device->EndRenderPass();
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glBlitFramebuffer));
    msaa->resolveSurface = nullptr;
    BindTarget(resolved);
    EXPECT_EQ(0xFFFFFFFFu, Pixel(1, 1));
    EXPECT_EQ(0x0000FFFFu, Pixel(kSize - 1, kSize - 1));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}
}

namespace
{
// A surface with mipmaps gets the whole chain: a volume's depth counts as a third side.
TEST_F(GfxDeviceGLESMultisampledReadTests, ASurfaceWithMipmapsGetsTheWholeChainOfItsLongestSide)
{
    if (m_ES2)
        GTEST_SKIP() << "no volume textures";
    constexpr uint32_t kMipmaps = 0x2;
    const struct
    {
        int dimension, width, height, depth, mips;
    } cases[] = {
        {kTexDim2D, 16, 4, 1, 5},
        {kTexDim3D, 4, 4, 32, 6},
        {kTexDim3D, 8, 2, 2, 4},
    };
    for (const auto& c : cases)
    {
        RenderSurfaceBase* surface =
            m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), c.width, c.height, 1, c.depth, c.dimension, 0, kMipmaps);
        ASSERT_NE(nullptr, surface) << c.dimension << " " << c.depth;
        m_Surfaces.push_back(surface);
        const TextureGLES* record = m_Device->FindTexture(surface->textureID);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(c.mips, record->mipCount) << c.dimension << " " << c.width << "x" << c.height << "x" << c.depth;
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}
}

namespace
{
// A float image takes a half-float target's values as they are and a fixed-point target's bytes
// as fractions: the read asks each target for the form it gives.
TEST_F(GfxDeviceGLESMultisampledReadTests, AFloatImageReadsFloatTargetsAsFloatsAndFixedPointTargetsAsFractions)
{
    if (m_ES2)
        GTEST_SKIP() << "no float render targets";
    constexpr int kARGB32 = 0, kARGBHalf = 2;
    const struct
    {
        int format;
        float clear[4];
        float expected[4];
    } cases[] = {
        {kARGBHalf, {0.25f, 2.0f, 0.5f, 1.0f}, {0.25f, 2.0f, 0.5f, 1.0f}},
        {kARGB32, {1.0f, 0.0f, 0.2f, 1.0f}, {1.0f, 0.0f, 51.0f / 255.0f, 1.0f}},
    };
    for (const auto& c : cases)
    {
        RenderSurfaceBase* target = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 4, 4, 1, 1, kTexDim2D, c.format, 0);
        if (target == nullptr)
            continue;
        m_Surfaces.push_back(target);
        BindTarget(target);
        ClearTarget(c.clear[0], c.clear[1], c.clear[2], c.clear[3]);
        std::vector<float> pixels(4 * 4 * 4, -1.0f);
        constexpr int kRGBAFloat = 20;
        ImageReference image(4, 4, 4 * 16, kRGBAFloat, reinterpret_cast<uint8_t*>(pixels.data()));
        ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, 4, 4, 0, 0));
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << c.format;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(c.expected[i], pixels[size_t(60 + i)], 0.002f) << c.format << " component " << i;
    }
}
}

namespace
{
// Depth the target does not keep is dropped before the resolve blit, once.
TEST_F(GfxDeviceGLESMultisampledReadTests, AResolveDropsTheCurrentDepthThatIsNotToBeStoredFirst)
{
    if (!Multisampling() || !GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        GTEST_SKIP() << "no multisampled render targets or invalidation";
    RenderSurfaceBase* msaa = MakeColorSurface(kSize, kSize, 4, false);
    RenderSurfaceBase* depth = MakeDepthSurface(kSize, kSize, 4);
    RenderSurfaceBase* resolved = MakeColorSurface(kSize, kSize, 1);
    BindTarget(msaa, depth);
    ClearTarget(0.0f, 1.0f, 0.0f, 1.0f);
    RenderSurfaceHandle handle(depth);
    m_Device->DiscardContents(handle);
    ASSERT_EQ(kStoreActionDontCare, depth->storeAction);
    m_Layer->ResetCallCounts();
    m_Device->ResolveColorSurface(msaa, resolved);
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glInvalidateFramebuffer));
    EXPECT_EQ(kStoreActionStore, depth->storeAction);
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glBlitFramebuffer));
    m_Device->ResolveColorSurface(msaa, resolved);
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glInvalidateFramebuffer));
    BindTarget(resolved);
    EXPECT_EQ(0x00FF00FFu, Pixel(0, 0));
}
}

namespace
{
// A rectangle in a format the context cannot sample never goes up in that format: as whole
// images do, it goes up converted to the first sampled format of its fallback chain, or not at all.
TEST_F(GfxDeviceGLESMultisampledReadTests, ASubImageInAFormatTheContextCannotSampleGoesUpInItsFallback)
{
    int refused = 0;
    for (int format = 1; format < kGraphicsFormatCount && refused == 0; ++format)
        if (m_Layer->GetEnumTables().Format(format).internalFormat != 0 && (GetGraphicsCaps().formatUsage[format] & kUsageSample) == 0)
            refused = format;
    if (refused == 0)
        GTEST_SKIP() << "every format with a GL form samples here";
    int fallback = int(GetPixelFormatDesc(uint32_t(refused)).fallbackFormat);
    while (fallback > 0 && (GetGraphicsCaps().formatUsage[fallback] & kUsageSample) == 0)
        fallback = int(GetPixelFormatDesc(uint32_t(fallback)).fallbackFormat);
    const TextureID texture = m_Device->CreateTextureID();
    const uint8_t texels[64] = {};
    m_Device->UploadTexture2D(texture, kTexDim2D, texels, 64, 4, 4, 8, 1, 0, 0);
    m_Layer->ResetCallCounts();
    m_Device->UploadTextureSubData2D(texture, texels, 64, 0, 0, 0, 4, 4, refused);
    const bool compressedFallback = fallback > 0 && IsCompressedFormat(uint32_t(fallback));
    EXPECT_EQ(fallback > 0 && !compressedFallback ? 1u : 0u, m_Layer->CallCount(kGL_glTexSubImage2D)) << refused << " " << fallback;
    EXPECT_EQ(compressedFallback ? 1u : 0u, m_Layer->CallCount(kGL_glCompressedTexSubImage2D)) << refused << " " << fallback;
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << refused;
    m_Layer->ResetCallCounts();
    m_Device->UploadTextureSubData2D(texture, texels, 64, 0, 0, 0, 4, 4, 8);
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glTexSubImage2D));
    m_Device->DeleteTexture(texture);
}
}
