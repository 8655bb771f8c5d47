// The OpenGL ES screen blitter on Mesa's software rasterizer: a texture copied onto the target
// whole or into a rectangle, opaque or with its alpha, and converted to sRGB; texture copies.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESTesting.h"
#include "Runtime/GfxDevice/opengles/ScreenBlitterGLES.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace gles_testing;

namespace
{
// A 2 x 2 RGBA texture, rows from the bottom: red, green; blue, half-transparent grey.
TextureID MakeQuadrantTexture(GfxDeviceGLES& device)
{
    // Each texel is four bytes in the order red, green, blue, alpha, so one row takes 8 bytes and
    // the whole image 16. The last texel has 128 in all four channels, which lets one pixel show
    // both what happened to colour and what happened to alpha.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 128, 128, 128, 128};
    const TextureID texture = device.CreateTextureID();
    // The 16 is the byte count (2 x 2 texels of 4 bytes) and the 8 is the graphics format, the
    // argument where a later test passes a format looked up by its GL internal format.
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
        // Packed as Pixel returns it, red in the highest byte and alpha in the lowest: 0x808080FF
        // is the grey made opaque, 0x80808080 the grey with its own alpha.
        uint32_t grey;
    };
    // Alpha mode 0 writes opaque colour, 1 the texture's own alpha.
    for (const Case& c : {Case {0, 0x808080FFu}, Case {1, 0x80808080u}})
    {
        // Starts all zero, and a zero program is what makes the first make build one.
        ScreenBlitterGLES blitter;
        ASSERT_TRUE(MakeScreenBlitterGLES(blitter, *m_Device, c.alphaMode, 0));
        // A second make keeps the program it has.
        const int32_t program = blitter.program;
        // 1 - alphaMode asks for the opposite mode, so a rebuild would also show below as the
        // wrong alpha in the grey pixel, even if GL gave the new program the same name.
        ASSERT_TRUE(MakeScreenBlitterGLES(blitter, *m_Device, 1 - c.alphaMode, 0));
        EXPECT_EQ(program, blitter.program);
        // Transparent black differs from the four expected colours, so a pixel the blit missed
        // fails its check.
        ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);
        BlitScreenFullGLES(blitter, *m_Device, texture);
        // The four samples lie two pixels in from the corners, well away from the seams between
        // the quadrants, where filtering could mix neighbouring colours.
        EXPECT_EQ(0xFF0000FFu, Pixel(2, 2)) << c.alphaMode;
        EXPECT_EQ(0x00FF00FFu, Pixel(kSize - 3, 2)) << c.alphaMode;
        EXPECT_EQ(0x0000FFFFu, Pixel(2, kSize - 3)) << c.alphaMode;
        EXPECT_EQ(c.grey, Pixel(kSize - 3, kSize - 3)) << c.alphaMode;
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        DestroyScreenBlitterGLES(blitter, *m_Device);
        // Destroying must zero the names as well as delete the objects: a stale program name would
        // make a later make return without building anything.
        EXPECT_EQ(0, blitter.program);
        EXPECT_EQ(0, blitter.vertexBuffer);
    }
    m_Device->DeleteTexture(texture);
}

TEST_F(GfxDeviceGLESTests, TheScreenBlitterConvertsLinearColourToSRGBWhenAsked)
{
    const TextureID texture = MakeQuadrantTexture(*m_Device);
    ScreenBlitterGLES blitter;
    // Alpha mode 1 keeps the texture's alpha, so the test can tell whether the conversion touched
    // that channel; mode 0 would hide it behind 255.
    ASSERT_TRUE(MakeScreenBlitterGLES(blitter, *m_Device, 1, 1));
    ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);
    BlitScreenFullGLES(blitter, *m_Device, texture);
    // 128/255 in linear space is about 188/255 in sRGB; alpha stays as it was.
    const uint32_t grey = Pixel(kSize - 3, kSize - 3);
    // The shifts pick red, green and blue. 128/255 is about 0.502, which the sRGB curve takes to
    // about 0.737, or 187.8 of 255; one step either way is allowed for rounding.
    for (int shift : {24, 16, 8})
        EXPECT_LE(std::abs(int((grey >> shift) & 0xFF) - 188), 1) << std::hex << grey;
    EXPECT_EQ(128u, grey & 0xFF);
    // The curve maps 0 to 0 and 1 to 1, so pure red comes out unchanged.
    EXPECT_EQ(0xFF0000FFu, Pixel(2, 2));
    DestroyScreenBlitterGLES(blitter, *m_Device);
    m_Device->DeleteTexture(texture);
}

TEST_F(GfxDeviceGLESTests, ARectangleBlitFillsItsRectangleAndRestoresViewportAndScissor)
{
    const TextureID texture = MakeQuadrantTexture(*m_Device);
    ScreenBlitterGLES blitter;
    ASSERT_TRUE(MakeScreenBlitterGLES(blitter, *m_Device, 0, 0));
    // Both scissor states are tried, because the blit has to turn the scissor back on in one case
    // and leave it off in the other.
    for (const bool scissorOn : {true, false})
    {
        ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);
        const RectInt viewport = m_Device->GetViewport();
        // This covers pixels 1 to 3 on each axis and leaves out (0, 0), so a blit that obeyed it
        // would miss the first pixel checked below.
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
            // A GL clear obeys the scissor, so leaving it on would confine the next pass's clear
            // to the small rectangle and keep old grey pixels elsewhere.
            m_Device->DisableScissor();
        }
        // Scissor was off for the blit: the whole quarter is grey, the rest keeps the clear.
        EXPECT_EQ(0x808080FFu, Pixel(0, 0)) << scissorOn;
        // The last pixel inside the destination, followed by the first ones outside it to the
        // right and above: together they pin the rectangle's edges to the exact pixel.
        EXPECT_EQ(0x808080FFu, Pixel(kSize / 2 - 1, kSize / 2 - 1)) << scissorOn;
        EXPECT_EQ(0x00000000u, Pixel(kSize / 2, 0)) << scissorOn;
        EXPECT_EQ(0x00000000u, Pixel(0, kSize / 2)) << scissorOn;
    }
    DestroyScreenBlitterGLES(blitter, *m_Device);
    m_Device->DeleteTexture(texture);
}

namespace
{
// The first graphics format the device stores with this GL internal format; 0 when none.
int FormatWithInternal(const GLESCallLayer& layer, GLenum internal)
{
    // Starts at 1 because 0 is the result for no match.
    for (int format = 1; format < kGraphicsFormatCount; ++format)
        if (layer.GetEnumTables().Format(format).internalFormat == internal)
            return format;
    return 0;
}

// Level 0 of a 2D RGBA8 texture, read through a framebuffer of its own.
std::vector<uint8_t> ReadTexture(const TextureGLES& record, int width, int height)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record.name, 0);
    // Filled with 0xEE, a value no expected image here contains, so a read that wrote nothing
    // cannot pass for a black or correct texture.
    std::vector<uint8_t> pixels(size_t(width * height * 4), 0xEE);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The framebuffer was bound with plain GL calls that the device did not make itself, which is
    // why the copy test invalidates the device's state once it has finished reading.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

// Errors logged while alive.
struct CopyErrors
{
    // The object registers its own address, so it must stay where it was made until the destructor
    // unregisters the same pair.
    CopyErrors() { RegisterLogCallback(&Handler, this); }
    ~CopyErrors() { UnregisterLogCallback(&Handler, this); }
    static void Handler(void* data, const LogEntryData& entry, LogType type, bool)
    {
        if (type == kLogTypeError)
            static_cast<CopyErrors*>(data)->messages.push_back(entry.message);
    }
    std::vector<std::string> messages;
};
}

TEST_F(GfxDeviceGLESTests, TextureCopiesCopyWholeTexturesElementsAndRegionsOfOneFormatGroup)
{
    if (GetGraphicsCaps().copyTextureSupport == 0)
        GTEST_SKIP() << "no image copies in this context";
    const TextureID source = MakeQuadrantTexture(*m_Device);
    // Sixteen zero bytes fill a 2 x 2 texture of this format, so texels a copy did not touch read
    // back as zero.
    const std::vector<uint8_t> zeros(16, 0);
    const TextureID whole = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(whole, kTexDim2D, zeros.data(), 16, 2, 2, 8, 1, 0, 0);
    const TextureID region = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(region, kTexDim2D, zeros.data(), 16, 2, 2, 8, 1, 0, 0);
    // Made after the uploads, so it hears just what the copies log.
    CopyErrors errors;
    m_Device->CopyTexture(source, whole);
    // The top right texel (grey) into the bottom left of the other.
    m_Device->CopyTextureRegion(source, 0, 0, 1, 1, 1, 1, 1, region, 0, 0, 1, 0, 0);
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    const std::vector<uint8_t> expected {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 128, 128, 128, 128};
    EXPECT_EQ(expected, ReadTexture(*m_Device->FindTexture(whole), 2, 2));
    // Only the first texel, bottom left, is grey; the twelve zeros show that the region copy left
    // the other three texels alone.
    const std::vector<uint8_t> grey {128, 128, 128, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(grey, ReadTexture(*m_Device->FindTexture(region), 2, 2));
    const TextureID element = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(element, kTexDim2D, zeros.data(), 16, 2, 2, 8, 1, 0, 0);
    // These are plain 2D textures with a single image, so copying element 0 must give the same
    // result as the whole copy.
    m_Device->CopyTextureElement(source, 0, 0, 1, element, 0, 0, 1);
    EXPECT_EQ(expected, ReadTexture(*m_Device->FindTexture(element), 2, 2));
    for (const TextureID texture : {source, whole, region, element})
        m_Device->DeleteTexture(texture);
    m_Device->InvalidateState();
}

TEST_F(GfxDeviceGLESTests, ATextureCopyWithoutGLTexturesOrAcrossFormatGroupsIsRefused)
{
    if (GetGraphicsCaps().copyTextureSupport == 0)
        GTEST_SKIP() << "no image copies in this context";
    const TextureID rgba8 = MakeQuadrantTexture(*m_Device);
    // Looked up by GL internal format rather than written as fixed numbers, because the expected
    // error message quotes the GL values.
    const int halfFormat = FormatWithInternal(*m_Layer, GL_RGBA16F);
    const int floatFormat = FormatWithInternal(*m_Layer, GL_R32F);
    ASSERT_NE(0, halfFormat);
    ASSERT_NE(0, floatFormat);
    // 32 bytes fill 2 x 2 texels of RGBA16F at 8 bytes each; the R32F upload uses the first 16, at
    // 4 bytes a texel.
    const std::vector<uint8_t> zeros(32, 0);
    const TextureID half = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(half, kTexDim2D, zeros.data(), 32, 2, 2, halfFormat, 1, 0, 0);
    const TextureID single = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(single, kTexDim2D, zeros.data(), 16, 2, 2, floatFormat, 1, 0, 0);
    // An id with no upload behind it, so the device finds no GL texture for it.
    const TextureID missing = m_Device->CreateTextureID();
    // The block sizes are bytes per texel: four channels of one byte give 4 for RGBA8, and four of
    // two bytes give 8 for RGBA16F.
    const std::string group = "Graphics.CopyTexture can only copy between same texture format groups (OpenGL internal "
                              "formats: src=" +
                              std::to_string(GL_RGBA8) + ", blockSize=4 ; dst=" + std::to_string(GL_RGBA16F) +
                              ", blockSize=8)";
    struct Case
    {
        TextureID source;
        TextureID destination;
        std::string message;
    };
    const Case cases[] = {
        {missing, rgba8,
            "Graphics.CopyTexture could not find source GL texture object. Maybe it is a RenderTexture that is not "
            "created yet?"},
        {rgba8, missing,
            "Graphics.CopyTexture could not find destination GL texture object. Maybe it is a RenderTexture that is not "
            "created yet?"},
        {rgba8, half, group},
    };
    for (const Case& c : cases)
    {
        // A new collector for each case, so the comparison also proves that exactly one message
        // was logged, with none left over from the case before.
        CopyErrors errors;
        m_Device->CopyTexture(c.source, c.destination);
        EXPECT_EQ(std::vector<std::string> {c.message}, errors.messages);
    }
    // Four-byte blocks both: RGBA8 into a single float copies.
    CopyErrors errors;
    m_Device->CopyTexture(rgba8, single);
    EXPECT_TRUE(errors.messages.empty());
    // Read once at the end, so it covers the refused copies as well as the one that went through.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    for (const TextureID texture : {rgba8, half, single})
        m_Device->DeleteTexture(texture);
    m_Device->InvalidateState();
}

TEST_F(GfxDeviceGLESTests, TexturesSurfacesBuffersAndProgramsCarryTheirNamesAsDebugLabels)
{
    const GraphicsCapsGLES& gl = GetGraphicsCaps().gles;
    if (!gl.hasDebugLabel)
        GTEST_SKIP() << "no object labels in this context";
    // Read back through the entry point the labels were set with.
    auto label = [&](int kind, GLuint name) {
        // `kind` is an index into the layer's enum tables, not a GL enum; the checks below use 0
        // for a buffer, 2 for a program, 7 for a texture and 8 for a renderbuffer.
        const GLenum type = m_Layer->GetEnumTables().ObjectLabelType(kind);
        // Zeroed, so that a call that writes no text yields an empty string and fails the
        // comparison instead of reading stray bytes.
        char text[64] = {};
        if (gl.hasDebugOutput)
            m_Layer->Entry<PFNGLGETOBJECTLABELKHRPROC>(kGL_GetObjectLabel)(type, name, sizeof(text), nullptr, text);
        else
            m_Layer->Entry<PFNGLGETOBJECTLABELEXTPROC>(kGL_glGetObjectLabelEXT)(type, name, sizeof(text), nullptr, text);
        return std::string(text);
    };
    const TextureID texture = MakeQuadrantTexture(*m_Device);
    m_Device->SetTextureName(texture, "Quadrants");
    EXPECT_EQ("Quadrants", label(7, m_Device->FindTexture(texture)->name));
    RenderSurfaceBase* depth = MakeDepthSurface(kSize, kSize, 1);
    m_Device->SetRenderSurfaceName(m_Target, "Target");
    m_Device->SetRenderSurfaceName(depth, "Depth");
    EXPECT_EQ("Target", label(7, m_Target->textureName));
    // A depth surface is backed by either a texture or a renderbuffer. A zero texture name means
    // the label was put on the renderbuffer, which GL labels as another kind of object.
    if (depth->textureName != 0)
        EXPECT_EQ("Depth", label(7, depth->textureName));
    else
        EXPECT_EQ("Depth", label(8, depth->renderbufferName));
    GfxBufferDesc desc;
    desc.size = 64;
    const std::vector<uint8_t> bytes(64, 1);
    GfxBuffer* buffer = m_Device->CreateBuffer(desc, bytes.data());
    m_Buffers.push_back(buffer);
    m_Device->SetBufferName(buffer, "Vertices");
    EXPECT_EQ("Vertices", label(0, static_cast<BufferGLES*>(buffer)->GetGLName()));
    MakeProgram();
    m_Device->SetGpuProgramName(m_Program, "FlatColor");
    EXPECT_EQ("FlatColor", label(2, static_cast<GlslGpuProgramGLES*>(m_Program)->GetGLProgram()));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    m_Device->DeleteTexture(texture);
}
