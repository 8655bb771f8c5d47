// The OpenGL ES device on Mesa's software rasterizer, headless: textures, buffers, render
// targets, GLSL programs with their uniform cache, states and draws, checked by reading pixels.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESTesting.h"

using namespace gles_testing;

namespace
{
TEST_F(GfxDeviceGLESTests, EveryUncompressedFormatTheCapsAllowReadsBackBitExactly)
{
    std::mt19937 random(7);
    int tested = 0;
    bool testedRGBA8 = false;
    std::string skipped;
    for (int format = 1; format < kGraphicsFormatCount; ++format)
    {
        const GLESEnumTables::FormatDesc& desc = m_Layer->GetEnumTables().Format(format);
        const uint32_t usage = GetGraphicsCaps().formatUsage[format];
        const int components = ComponentsOf(desc.externalFormat);
        if (desc.externalFormat == 0 || components == 0 || (usage & kUsageSample) == 0 || (usage & kUsageRender) == 0)
            continue;
        // Signed normalised values come back clamped to 0 through a framebuffer read.
        const bool integer = desc.externalFormat == GL_RED_INTEGER || desc.externalFormat == GL_RG_INTEGER ||
                             desc.externalFormat == GL_RGB_INTEGER || desc.externalFormat == GL_RGBA_INTEGER;
        if (!integer && (desc.type == GL_BYTE || desc.type == GL_SHORT || desc.type == GL_INT))
            continue;
        int componentBytes = 0;
        if (desc.type == GL_UNSIGNED_BYTE || desc.type == GL_BYTE)
            componentBytes = 1;
        else if (desc.type == GL_HALF_FLOAT || desc.type == GL_HALF_FLOAT_OES || desc.type == GL_UNSIGNED_SHORT ||
                 desc.type == GL_SHORT)
            componentBytes = 2;
        else if (desc.type == GL_FLOAT || desc.type == GL_UNSIGNED_INT || desc.type == GL_INT)
            componentBytes = 4;
        if (componentBytes == 0)
            continue;
        const int pixelBytes = components * componentBytes;
        std::vector<uint8_t> texels(size_t(4 * 4 * pixelBytes));
        for (size_t i = 0; i < texels.size(); i += size_t(componentBytes))
        {
            if (desc.type == GL_HALF_FLOAT || desc.type == GL_HALF_FLOAT_OES)
            {
                // Finite halves only: NaN payloads need not survive.
                const uint16_t half = uint16_t(random() % 0x7BFF) | uint16_t((random() & 1) << 15);
                memcpy(&texels[i], &half, 2);
            }
            else if (desc.type == GL_FLOAT)
            {
                const float value = float(random() % 100000) / 64.0f - 700.0f;
                memcpy(&texels[i], &value, 4);
            }
            else
                for (int b = 0; b < componentBytes; ++b)
                    texels[i + size_t(b)] = uint8_t(random());
        }
        const TextureID texture = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(texture, kTexDim2D, texels.data(), int(texels.size()), 4, 4, format, 1, 0, 0);
        const TextureGLES* record = m_Device->FindTexture(texture);
        ASSERT_NE(record, nullptr) << format;

        // GLES reads textures only through a framebuffer.
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record->name, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        GLint readFormat = 0, readType = 0;
        if (complete)
        {
            glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
            glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
        }
        bool checked = false;
        if (complete && GLenum(readFormat) == desc.externalFormat && GLenum(readType) == desc.type)
        {
            std::vector<uint8_t> back(texels.size(), 0xCD);
            glReadPixels(0, 0, 4, 4, GLenum(readFormat), GLenum(readType), back.data());
            EXPECT_EQ(texels, back) << "format " << format;
            checked = true;
        }
        else if (complete && componentBytes == 1 && desc.type == GL_UNSIGNED_BYTE)
        {
            std::vector<uint8_t> back(4 * 4 * 4);
            glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
            for (int p = 0; p < 16; ++p)
                for (int c = 0; c < components; ++c)
                    ASSERT_EQ(texels[size_t(p * components + c)], back[size_t(p * 4 + c)])
                        << "format " << format << " texel " << p << " component " << c;
            checked = true;
        }
        else if (complete && (desc.type == GL_FLOAT || desc.type == GL_HALF_FLOAT || desc.type == GL_HALF_FLOAT_OES))
        {
            std::vector<float> back(4 * 4 * 4);
            glReadPixels(0, 0, 4, 4, GL_RGBA, GL_FLOAT, back.data());
            if (glGetError() == GL_NO_ERROR)
            {
                for (int p = 0; p < 16; ++p)
                    for (int c = 0; c < components; ++c)
                    {
                        float expected = 0.0f;
                        if (desc.type == GL_FLOAT)
                            memcpy(&expected, &texels[size_t((p * components + c) * 4)], 4);
                        else
                        {
                            uint16_t half = 0;
                            memcpy(&half, &texels[size_t((p * components + c) * 2)], 2);
                            expected = HalfToFloat(half);
                        }
                        ASSERT_EQ(expected, back[size_t(p * 4 + c)])
                            << "format " << format << " texel " << p << " component " << c;
                    }
                checked = true;
            }
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        while (glGetError() != GL_NO_ERROR)
        {
        }
        m_Device->DeleteTexture(texture);
        EXPECT_EQ(m_Device->FindTexture(texture), nullptr);
        if (checked)
        {
            ++tested;
            testedRGBA8 = testedRGBA8 || format == 8;
        }
        else
            skipped += " " + std::to_string(format);
    }
    m_Device->InvalidateState();
    EXPECT_TRUE(testedRGBA8);
    EXPECT_GE(tested, m_ES2 ? 1 : 10) << "formats not readable here:" << skipped;
}

// Every format the caps let textures sample takes both levels of an upload without a GL error:
// a compressed level only when its bytes are whole blocks of the GL format, and every level only
// when the table's GL formats are ones this context accepts for that storage.
TEST_F(GfxDeviceGLESTests, EveryFormatTheCapsAllowSamplingTakesItsLevels)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Level sizes can be asked from OpenGL ES 3.1 on.
    const bool levelQueries = !m_ES2 && version != nullptr && std::string(version) >= "OpenGL ES 3.1";
    std::vector<int> tested;
    while (glGetError() != GL_NO_ERROR)
    {
    }
    for (int format = 1; format < kGraphicsFormatCount; ++format)
    {
        const GLESEnumTables::FormatDesc& desc = m_Layer->GetEnumTables().Format(format);
        if (desc.internalFormat == 0 || IsDepthFormat(uint32_t(format)) || IsStencilFormat(uint32_t(format)) ||
            (GetGraphicsCaps().formatUsage[format] & kUsageSample) == 0)
            continue;
        // OpenGL ES 2 is checked for its compressed formats and formats of bytes only: its caps
        // offer 16-bit and 10-bit integer formats that its unsized uploads cannot make.
        if (m_ES2 && desc.externalFormat != 0 && desc.type != GL_UNSIGNED_BYTE)
            continue;
        // An 8 x 8 level and its 4 x 4 level, any bytes: the device reads what its GL format
        // needs, and GL checks only a compressed level's byte count. Room for 16 bytes a pixel.
        const bool compressed = desc.externalFormat == 0;
        const int size = compressed ? ComputeImageSize(8, 8, uint32_t(format)) + ComputeImageSize(4, 4, uint32_t(format)) : (64 + 16) * 16;
        std::vector<uint8_t> texels(size_t(size), 0x5A);
        const TextureID texture = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(texture, kTexDim2D, texels.data(), size, 8, 8, format, 2, 0, 0);
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << "format " << format;
        if (levelQueries)
        {
            const TextureGLES* record = m_Device->FindTexture(texture);
            ASSERT_NE(record, nullptr) << format;
            glBindTexture(GL_TEXTURE_2D, record->name);
            for (int level = 0; level < 2; ++level)
            {
                GLint width = 0;
                glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
                EXPECT_EQ(8 >> level, width) << "format " << format << " level " << level;
                if (compressed)
                {
                    GLint internal = 0;
                    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_INTERNAL_FORMAT, &internal);
                    EXPECT_EQ(desc.internalFormat, GLenum(internal)) << "format " << format << " level " << level;
                }
            }
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        m_Device->DeleteTexture(texture);
        tested.push_back(format);
    }
    m_Device->InvalidateState();
    const auto has = [&](int format) { return std::find(tested.begin(), tested.end(), format) != tested.end(); };
    EXPECT_TRUE(has(8));
    // ES 3 contexts sample ETC2 and EAC, and this driver BGRA8 through its extension.
    if (!m_ES2)
    {
        EXPECT_TRUE(has(123));
        EXPECT_TRUE(has(66));
    }
}

TEST_F(GfxDeviceGLESTests, MirrorOnceWrapsAsMirrorWhereTheContextHasNoMirrorOnce)
{
    const uint8_t texels[4] = {1, 2, 3, 4};
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, texels, 4, 1, 1, 8, 1, 0, 0);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasMirrorOnce;
    caps.hasMirrorOnce = false;
    GfxSamplerSettings settings;
    settings.wrapU = 3;
    settings.wrapV = 0;
    m_Device->SetTextureParams(texture, settings);
    caps.hasMirrorOnce = saved;
    const TextureGLES* record = m_Device->FindTexture(texture);
    ASSERT_NE(record, nullptr);
    glBindTexture(GL_TEXTURE_2D, record->name);
    GLint wrapS = 0;
    GLint wrapT = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(GL_MIRRORED_REPEAT, wrapS);
    EXPECT_EQ(GL_REPEAT, wrapT);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    m_Device->DeleteTexture(texture);
    m_Device->InvalidateState();
}

// On the context as detected, a mirror-once sampler takes a wrap GL accepts: mirror-once where
// the caps claim it, mirror otherwise, and never an error that keeps the old wrap.
TEST_F(GfxDeviceGLESTests, MirrorOnceTakesAWrapTheContextAccepts)
{
    const uint8_t texels[4] = {1, 2, 3, 4};
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, texels, 4, 1, 1, 8, 1, 0, 0);
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GfxSamplerSettings settings;
    settings.wrapU = 3;
    m_Device->SetTextureParams(texture, settings);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    const TextureGLES* record = m_Device->FindTexture(texture);
    ASSERT_NE(record, nullptr);
    glBindTexture(GL_TEXTURE_2D, record->name);
    GLint wrapS = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(GetGraphicsCaps().hasMirrorOnce ? GLint(GL_MIRROR_CLAMP_TO_EDGE) : GLint(GL_MIRRORED_REPEAT), wrapS);
    m_Device->DeleteTexture(texture);
    m_Device->InvalidateState();
}

// A block-compressed texture's mip chain stops at the last level of at least one block, so the
// texture is complete without the images drivers refuse; other formats keep every level.
TEST_F(GfxDeviceGLESTests, ACompressedTextureLeavesOutTheLevelsSmallerThanOneBlock)
{
    if (m_ES2 || !GetGraphicsCaps().hasMipMaxLevel)
        GTEST_SKIP() << "no compressed formats with a settable last level";
    struct Case
    {
        int format, size, mips, levels;
    };
    // 123: ETC2 RGBA with 4 x 4 blocks; 8: RGBA8.
    const Case cases[] = {
        {123, 2048, 12, 10},
        {123, 2, 2, 1},
        {123, 4, 3, 1},
        {123, 16, 5, 3},
        {123, 16, 1, 1},
        {8, 2048, 12, 12},
        {8, 2, 2, 2},
    };
    for (const Case& c : cases)
    {
        if ((GetGraphicsCaps().formatUsage[c.format] & kUsageSample) == 0)
            continue;
        const TextureID texture = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(texture, kTexDim2D, nullptr, 0, c.size, c.size, c.format, c.mips, 0, 0);
        const TextureGLES* record = m_Device->FindTexture(texture);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(c.levels, record->mipCount) << c.format << " " << c.mips;
        glBindTexture(GL_TEXTURE_2D, record->name);
        GLint maxLevel = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(c.levels - 1, maxLevel) << c.format << " " << c.mips;
        m_Device->DeleteTexture(texture);
    }
    m_Device->InvalidateState();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// Images in a format the context cannot sample go up converted along the format's fallback
// chain (here ARGB32 to RGBA32) instead of leaving the texture without storage.
TEST_F(GfxDeviceGLESTests, AnUnsampledFormatIsUploadedInItsFallback)
{
    constexpr int kARGB32 = 85, kRGBA32 = 8;
    ASSERT_EQ(uint32_t(kRGBA32), GetPixelFormatDesc(kARGB32).fallbackFormat);
    uint32_t& usage = GetGraphicsCaps().formatUsage[kARGB32];
    const uint32_t saved = usage;
    usage &= ~uint32_t(kUsageSample);
    // Six 1x1 faces, each A, R, G, B with its own red.
    std::vector<uint8_t> faces;
    for (uint8_t face = 0; face < 6; ++face)
        faces.insert(faces.end(), {0xF0, uint8_t(10 + face), 0x20, 0x30});
    struct Case
    {
        const char* kind;
        uint32_t target;
    };
    const Case cases[] = {{"2D", GL_TEXTURE_2D}, {"cube", GL_TEXTURE_CUBE_MAP}};
    for (const Case& c : cases)
    {
        const TextureID texture = m_Device->CreateTextureID();
        if (c.target == GL_TEXTURE_CUBE_MAP)
            m_Device->UploadTextureCube(texture, faces.data(), 4, 1, kARGB32, 1, 0, 0);
        else
            m_Device->UploadTexture2D(texture, kTexDim2D, faces.data(), 4, 1, 1, kARGB32, 1, 0, 0);
        const TextureGLES* record = m_Device->FindTexture(texture);
        ASSERT_NE(record, nullptr) << c.kind;
        EXPECT_EQ(kRGBA32, record->format) << c.kind;
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        const int count = c.target == GL_TEXTURE_CUBE_MAP ? 6 : 1;
        for (int face = 0; face < count; ++face)
        {
            const uint32_t image = c.target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + uint32_t(face) : GL_TEXTURE_2D;
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, image, record->name, 0);
            ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER)) << c.kind << " " << face;
            uint8_t back[4] = {};
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, back);
            EXPECT_EQ(10 + face, back[0]) << c.kind << " " << face;
            EXPECT_EQ(0x20, back[1]) << c.kind << " " << face;
            EXPECT_EQ(0x30, back[2]) << c.kind << " " << face;
            EXPECT_EQ(0xF0, back[3]) << c.kind << " " << face;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        m_Device->DeleteTexture(texture);
    }
    usage = saved;
    m_Device->InvalidateState();
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(GfxDeviceGLESTests, ACubeMapArrayIsUploadedOnlyWhereTheCapsHaveCubeMapArrays)
{
    // Two cube maps of 2x2 RGBA8 faces with their 1x1 level, each level of each face one value.
    constexpr int kCubes = 2, kFaceBytes = (4 + 1) * 4;
    std::vector<uint8_t> data(size_t(6 * kCubes * kFaceBytes));
    for (int image = 0; image < 6 * kCubes; ++image)
        for (int byte = 0; byte < kFaceBytes; ++byte)
            data[size_t(image * kFaceBytes + byte)] = uint8_t(byte < 16 ? 10 * image + 1 : 200 + image);

    // The capabilities of this context leave cube-map arrays out: the device makes nothing.
    const TextureID refused = m_Device->CreateTextureID();
    ASSERT_EQ(0u, GetGraphicsCaps().shaderCaps & kShaderCapsCubeArray);
    m_Device->UploadTextureCubeArray(refused, data.data(), kFaceBytes, 2, kCubes, 8, 2, 0);
    EXPECT_EQ(nullptr, m_Device->FindTexture(refused));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

    // Where the context has them after all (Mesa gives OpenGL ES 3.2 to a 3.x request), the same
    // call puts every layer-face and level in place.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (m_ES2 || version == nullptr || std::string(version).find("OpenGL ES 3.2") == std::string::npos)
        GTEST_SKIP() << "no cube-map arrays in this context";
    GetGraphicsCaps().shaderCaps |= kShaderCapsCubeArray;
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTextureCubeArray(texture, data.data(), kFaceBytes, 2, kCubes, 8, 2, 0);
    GetGraphicsCaps().shaderCaps &= ~uint32_t(kShaderCapsCubeArray);
    const TextureGLES* record = m_Device->FindTexture(texture);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(GLenum(GL_TEXTURE_CUBE_MAP_ARRAY), GLenum(record->target));
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    for (int image = 0; image < 6 * kCubes; ++image)
        for (int level = 0; level < 2; ++level)
        {
            glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, record->name, level, image);
            ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER)) << image;
            uint8_t back[4] = {};
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, back);
            const uint8_t expected = uint8_t(level == 0 ? 10 * image + 1 : 200 + image);
            EXPECT_EQ(expected, back[0]) << "layer-face " << image << " level " << level;
            EXPECT_EQ(expected, back[3]) << "layer-face " << image << " level " << level;
        }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    m_Device->DeleteTexture(texture);
    m_Device->InvalidateState();
}

TEST_F(GfxDeviceGLESTests, BuffersAreUpdatedAndReadBack)
{
    std::vector<uint8_t> initial(1024), update(1024), patch(100);
    for (size_t i = 0; i < initial.size(); ++i)
    {
        initial[i] = uint8_t(i * 7);
        update[i] = uint8_t(255 - i);
    }
    for (size_t i = 0; i < patch.size(); ++i)
        patch[i] = uint8_t(i + 1);
    GfxBufferDesc desc;
    desc.size = 1024;
    desc.usage = 1;
    GfxBuffer* buffer = m_Device->CreateBuffer(desc, initial.data());
    m_Buffers.push_back(buffer);
    ASSERT_NE(m_Device->GetNativeBufferPointer(buffer), nullptr);

    std::vector<uint8_t> back(1024);
    m_Device->GetBufferData(buffer, back.data(), 0, 1024);
    EXPECT_EQ(initial, back);
    m_Device->UpdateBuffer(buffer, update.data(), 0);
    m_Device->GetBufferData(buffer, back.data(), 0, 1024);
    EXPECT_EQ(update, back);

    // A write at an offset uploads exactly its bytes there.
    uint8_t* write = static_cast<uint8_t*>(m_Device->BeginBufferWrite(buffer, 256, 100));
    ASSERT_NE(write, nullptr);
    memcpy(write, patch.data(), patch.size());
    m_Device->EndBufferWrite(buffer, patch.size());
    std::vector<uint8_t> expected = update;
    memcpy(expected.data() + 256, patch.data(), patch.size());
    m_Device->GetBufferData(buffer, back.data(), 0, 1024);
    EXPECT_EQ(expected, back);

    // Reads outside the buffer leave the destination alone.
    std::vector<uint8_t> untouched(16, 0xAB);
    m_Device->GetBufferData(buffer, untouched.data(), 1020, 16);
    EXPECT_EQ(std::vector<uint8_t>(16, 0xAB), untouched);
}

// Writes that go into new storage or past the bytes written before keep every byte a later
// read expects: each step writes bytes at an offset, then the bytes written are read back.
TEST_F(GfxDeviceGLESTests, ChunkedBufferWritesKeepEveryByteWrittenSinceTheStart)
{
    struct Write
    {
        size_t offset;
        size_t size;
        uint8_t value;
    };
    struct Case
    {
        const char* what;
        uint32_t usage;
        std::vector<Write> writes;
        // The expected bytes: each run of (count, value).
        std::vector<std::pair<size_t, uint8_t>> expected;
    };
    const Case cases[] = {
        {"streamed chunks, then a new frame from the start", kGfxBufferUsageStream, {{0, 64, 1}, {64, 64, 2}, {128, 32, 3}, {0, 16, 4}, {16, 16, 5}},
            {{16, 4}, {16, 5}}},
        {"dynamic: a shorter write from the start keeps the rest", 1, {{0, 128, 1}, {0, 32, 2}, {128, 8, 3}}, {{32, 2}, {96, 1}, {8, 3}}},
        {"dynamic: a write over every byte written starts anew", 1, {{0, 64, 1}, {64, 16, 2}, {0, 80, 3}, {80, 8, 4}}, {{80, 3}, {8, 4}}},
        {"dynamic: a write inside the written bytes patches them", 1, {{0, 64, 1}, {16, 8, 2}}, {{16, 1}, {8, 2}, {40, 1}}},
    };
    for (const Case& c : cases)
    {
        GfxBufferDesc desc;
        desc.size = 256;
        desc.usage = c.usage;
        GfxBuffer* buffer = m_Device->CreateBuffer(desc, nullptr);
        m_Buffers.push_back(buffer);
        for (const Write& write : c.writes)
        {
            uint8_t* bytes = static_cast<uint8_t*>(m_Device->BeginBufferWrite(buffer, write.offset, write.size));
            ASSERT_NE(bytes, nullptr) << c.what;
            memset(bytes, write.value, write.size);
            m_Device->EndBufferWrite(buffer, write.size);
        }
        std::vector<uint8_t> expected;
        for (const auto& [count, value] : c.expected)
            expected.insert(expected.end(), count, value);
        std::vector<uint8_t> back(expected.size(), 0xEE);
        m_Device->GetBufferData(buffer, back.data(), 0, int(back.size()));
        EXPECT_EQ(expected, back) << c.what;
    }
}

TEST_F(GfxDeviceGLESTests, ATargetClearedToAColourReadsBackThatColour)
{
    ClearTarget(1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(0xFF8000FFu, Pixel(0, 0));
    EXPECT_EQ(0xFF8000FFu, Pixel(kSize - 1, kSize - 1));

    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4, 0);
    ImageReference image(kSize, kSize, kSize * 4, 4, pixels.data());
    ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
    for (size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_EQ(0xFF, pixels[i]) << i;
    EXPECT_EQ(0x80, pixels[1]);
    // ARGB32 images get alpha first.
    ImageReference argb(kSize, kSize, kSize * 4, 5, pixels.data());
    ASSERT_TRUE(m_Device->ReadbackImage(argb, 0, 0, 2, 2, 1, 1));
    EXPECT_EQ(0xFF, pixels[(kSize + 1) * 4 + 0]);
    EXPECT_EQ(0xFF, pixels[(kSize + 1) * 4 + 1]);
    EXPECT_EQ(0x80, pixels[(kSize + 1) * 4 + 2]);
    // A rectangle that does not fit the image is refused.
    EXPECT_FALSE(m_Device->ReadbackImage(image, 0, 0, kSize, kSize, 1, 0));

    // A second target keeps its own contents.
    RenderSurfaceBase* other = MakeColorSurface(8, 8, 1);
    BindTarget(other);
    ClearTarget(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(0x0000FFFFu, Pixel(3, 3));
    BindTarget(m_Target);
    EXPECT_EQ(0xFF8000FFu, Pixel(3, 3));
}

// Outside a frame a snapshot reads the device's target even when the shell bound another
// framebuffer behind the device's back (its present does).
TEST_F(GfxDeviceGLESTests, ASnapshotOutsideAFrameReadsTheTargetNotWhatTheShellBound)
{
    ASSERT_FALSE(m_Device->IsInsideFrame());
    ClearTarget(1.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(0xFF0000FFu, Pixel(2, 2));
    RenderSurfaceBase* other = MakeColorSurface(kSize, kSize, 1);
    BindTarget(other);
    ClearTarget(0.0f, 0.0f, 1.0f, 1.0f);
    BindTarget(m_Target);
    ASSERT_EQ(0xFF0000FFu, Pixel(2, 2));
    // The shell reads and draws with the other surface's framebuffer bound, then leaves it so.
    GLint bound = 0;
    BindTarget(other);
    ASSERT_EQ(0x0000FFFFu, Pixel(2, 2));
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    BindTarget(m_Target);
    ASSERT_EQ(0xFF0000FFu, Pixel(2, 2));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    EXPECT_EQ(0xFF0000FFu, Pixel(2, 2));
}

// A device without instancing draws one copy of an instanced draw, and its statistics count
// that copy, not every instance asked for.
TEST_F(GfxDeviceGLESTests, WithoutInstancingOneCopyIsDrawnAndCounted)
{
    MakeProgram();
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    GraphicsCaps& caps = GetGraphicsCaps();
    const uint32_t saved = caps.shaderCaps;
    caps.shaderCaps &= ~kShaderCapsInstancing;
    m_Device->ResetFrameStats();
    m_Layer->ResetCallCounts();
    DrawTriangle(-1.0f, 1.0f, 0.0f, false, 4);
    caps.shaderCaps = saved;
    EXPECT_EQ(0u, m_Layer->CallCount(kGL_glDrawArraysInstanced));
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glDrawArrays));
    EXPECT_EQ(1u, m_Device->GetFrameStats().counters[FrameStats::kDrawCalls]);
    EXPECT_EQ(1u, m_Device->GetFrameStats().counters[FrameStats::kTriangles]);
    EXPECT_EQ(3u, m_Device->GetFrameStats().counters[FrameStats::kVertices]);
    EXPECT_EQ(0x00FF00FFu, Pixel(1, 1));
}

TEST_F(GfxDeviceGLESTests, SubDrawsAfterTheFirstContinueItsBatchAsOneDrawCall)
{
    MakeProgram();
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    const float vertices[18] = {-1, -1, 0, -1, 1, 0, 0, -1, 0, 0, -1, 0, 0, 1, 0, 1, -1, 0};
    GfxBufferDesc desc;
    desc.size = sizeof(vertices);
    desc.stride = 12;
    GfxBuffer* buffer = m_Device->CreateBuffer(desc, vertices);
    m_Buffers.push_back(buffer);
    VertexChannelsLayout layout;
    layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
    VertexStreamSource stream {buffer, 12};
    // A triangle, a quad of six vertices (two primitives) and a strip of four (two).
    DrawBuffersRange ranges[3];
    ranges[0].topology = 0;
    ranges[0].vertexCount = 3;
    ranges[1].topology = 2;
    ranges[1].vertexCount = 6;
    ranges[2].topology = 1;
    ranges[2].vertexCount = 4;
    m_Device->ResetFrameStats();
    m_Device->DrawBuffers(nullptr, &stream, 1, ranges, 3, m_Device->GetVertexDeclaration(layout), 1);
    const FrameStats& stats = m_Device->GetFrameStats();
    EXPECT_EQ(1u, stats.counters[FrameStats::kDrawCalls]);
    EXPECT_EQ(3u, stats.counters[FrameStats::kBatches]);
    EXPECT_EQ(5u, stats.counters[FrameStats::kTriangles]);
    EXPECT_EQ(13u, stats.counters[FrameStats::kVertices]);
}

namespace
{
ZizavFrameStats s_PresentedStats;
int s_Presents = 0;
void CapturePresentedStats(ZizavFrameStats* stats)
{
    ++s_Presents;
    if (stats != nullptr)
        s_PresentedStats = *stats;
}
}

TEST_F(GfxDeviceGLESTests, APresentHandsTheShellTheFramesDrawStatistics)
{
    MakeProgram();
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    m_Device->ResetFrameStats();
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    GfxDeviceGLESShellGlue glue;
    glue.present = &CapturePresentedStats;
    m_Device->SetShellGlue(glue);
    s_Presents = 0;
    s_PresentedStats = ZizavFrameStats();
    m_Device->PresentFrame();
    m_Device->SetShellGlue(GfxDeviceGLESShellGlue());
    EXPECT_EQ(1, s_Presents);
    EXPECT_EQ(2u, s_PresentedStats.draws.counters[FrameStats::kDrawCalls]);
    EXPECT_EQ(2u, s_PresentedStats.draws.counters[FrameStats::kTriangles]);
    EXPECT_EQ(6u, s_PresentedStats.draws.counters[FrameStats::kVertices]);
}

TEST_F(GfxDeviceGLESTests, AGlslProgramIsCompiledDiscoveredCachedAndDraws)
{
    MakeProgram();
    // The colour and the scale are the program's own values; the matrices are the device's.
    const std::vector<GpuProgramParameters::ValueParameter>& values = m_Output.parameters.GetValueParams();
    ASSERT_EQ(2u, values.size());
    EXPECT_EQ(1u, m_Output.channelMask);
    const GlslGpuProgramGLES* glsl = static_cast<const GlslGpuProgramGLES*>(m_Program);
    EXPECT_GE(glsl->GetBuiltinMatrix(0).location, 0);
    EXPECT_GE(glsl->GetBuiltinMatrix(5).location, 0);
    EXPECT_LT(glsl->GetBuiltinMatrix(1).location, 0);

    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    // A triangle over the left half: pixels inside are green, the right side keeps the clear.
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    EXPECT_EQ(0x00FF00FFu, Pixel(1, 1));
    EXPECT_EQ(0x000000FFu, Pixel(kSize - 1, kSize - 1));

    // The same values again cost no uniform upload; a changed one uploads only itself.
    m_Layer->ResetCallCounts();
    SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    EXPECT_EQ(0u, m_Layer->CallCount(kGL_glUniform4fv));
    EXPECT_EQ(0u, m_Layer->CallCount(kGL_glUniform1fv));
    EXPECT_EQ(0u, m_Layer->CallCount(kGL_glUseProgram));
    SetColor(0.0f, 1.0f, 0.0f, 1.0f, 0.5f);
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    EXPECT_EQ(0u, m_Layer->CallCount(kGL_glUniform4fv));
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glUniform1fv));
    const uint32_t halved = Pixel(1, 1);
    EXPECT_NEAR(0x80, (halved >> 16) & 0xFF, 1) << std::hex << halved;
    EXPECT_NEAR(0x80, halved & 0xFF, 1) << std::hex << halved;

    // The built-in world matrix moves the triangle: shifted right by one clip unit.
    Matrix4x4f shift;
    shift.SetIdentity();
    shift.Get(0, 3) = 1.0f;
    m_Device->SetWorldMatrix(shift);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    EXPECT_EQ(0x000000FFu, Pixel(1, 1));
    EXPECT_EQ(0xFF0000FFu, Pixel(kSize / 2 + 1, 1));
}

TEST_F(GfxDeviceGLESTests, AShaderThatDoesNotCompileIsUnsupported)
{
    GpuProgramSource source;
    source.text = "#ifdef VERTEX\nvoid main() { gl_Position = undefined; }\n#endif\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n";
    source.shaderName = "Broken";
    CreateGpuProgramOutput output;
    GpuProgram* program = m_Device->CreateGpuProgram(GetGraphicsCaps().gles.programKinds[0], source, output);
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsSupported());
    m_Device->DestroyGpuProgram(program);
}

TEST_F(GfxDeviceGLESTests, BlendDepthStencilAndRasterStatesShapeTheDraws)
{
    MakeProgram();
    RenderSurfaceBase* depth = MakeDepthSurface(kSize, kSize, 1);
    BindTarget(m_Target, depth);

    // Additive blending: 0.25 grey plus 0.5 grey.
    GfxBlendState additive;
    additive.renderTargets[0].srcBlend = 1;
    additive.renderTargets[0].dstBlend = 1;
    additive.renderTargets[0].srcBlendAlpha = 1;
    additive.renderTargets[0].dstBlendAlpha = 1;
    const DeviceBlendState* add = m_Device->CreateBlendState(additive);
    EXPECT_EQ(add, m_Device->CreateBlendState(additive));
    const DeviceBlendState* opaque = m_Device->CreateBlendState(GfxBlendState());
    GfxDepthState always;
    always.depthFunc = 8;
    always.depthWrite = 0;
    m_Device->SetDepthState(m_Device->CreateDepthState(always));
    ClearTarget(0.25f, 0.25f, 0.25f, 0.0f);
    m_Device->SetBlendState(add);
    SetColor(0.5f, 0.5f, 0.5f, 0.5f);
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    const uint32_t blended = Pixel(1, 1);
    EXPECT_NEAR(0xBF, blended >> 24, 1) << std::hex << blended;
    m_Layer->ResetCallCounts();
    m_Device->SetBlendState(add);
    EXPECT_EQ(0u, m_Layer->TotalCallCount()) << "the same state twice costs no GL call";
    m_Device->SetBlendState(opaque);

    // Depth: a far triangle after a near one with a less test stays hidden.
    GfxDepthState less;
    less.depthFunc = 2;
    less.depthWrite = 1;
    m_Device->SetDepthState(m_Device->CreateDepthState(less));
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    DrawTriangle(-1.0f, 1.0f, -0.5f);
    SetColor(0.0f, 0.0f, 1.0f, 1.0f);
    DrawTriangle(-1.0f, 1.0f, 0.5f);
    EXPECT_EQ(0xFF0000FFu, Pixel(1, 1));
    m_Device->SetDepthState(m_Device->CreateDepthState(always));

    // Stencil: the left triangle writes 1; a full-screen draw passes only where it is 1.
    GfxStencilState write;
    write.stencilEnable = 1;
    write.stencilFuncFront = write.stencilFuncBack = 8;
    write.stencilPassOpFront = write.stencilPassOpBack = 2;
    GfxStencilState equal;
    equal.stencilEnable = 1;
    equal.stencilFuncFront = equal.stencilFuncBack = 3;
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    m_Device->SetStencilState(m_Device->CreateStencilState(write), 1);
    SetColor(0.0f, 0.0f, 0.0f, 1.0f);
    DrawTriangle(-1.0f, 0.0f, 0.0f);
    m_Device->SetStencilState(m_Device->CreateStencilState(equal), 1);
    SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    DrawTriangle(-1.0f, 3.0f, 0.0f);
    EXPECT_EQ(0x00FF00FFu, Pixel(1, 1));
    EXPECT_EQ(0x000000FFu, Pixel(kSize - 2, kSize - 2));
    // A reference-only change keeps the compare: now only where nothing was written passes.
    EXPECT_EQ(0x000000FFu, Pixel(kSize - 2, 1));
    m_Device->SetStencilReference(0);
    SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    DrawTriangle(-1.0f, 3.0f, 0.0f);
    EXPECT_EQ(0x00FF00FFu, Pixel(1, 1));
    EXPECT_EQ(0xFF0000FFu, Pixel(kSize - 2, 1));
    m_Device->SetStencilState(m_Device->CreateStencilState(GfxStencilState()), 0);

    // Raster: culling back faces drops a back-facing triangle, culling off draws it.
    GfxRasterState cullBack;
    cullBack.cullMode = 2;
    GfxRasterState cullOff;
    cullOff.cullMode = 0;
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_Device->SetRasterState(m_Device->CreateRasterState(cullBack));
    DrawTriangle(-1.0f, 1.0f, 0.0f, true);
    const uint32_t culled = Pixel(1, 1);
    m_Device->SetRasterState(m_Device->CreateRasterState(cullOff));
    DrawTriangle(-1.0f, 1.0f, 0.0f, true);
    EXPECT_NE(culled, Pixel(1, 1));
    EXPECT_EQ(0xFFFFFFFFu, Pixel(1, 1));
}

// A raster state without depth clip clamps depth where the context can: a triangle beyond the far
// plane is still drawn; where it cannot, depth clamping is never switched on.
TEST_F(GfxDeviceGLESTests, DepthClipOffClampsDepthWhereTheContextCan)
{
    MakeProgram();
    RenderSurfaceBase* depth = MakeDepthSurface(kSize, kSize, 1);
    BindTarget(m_Target, depth);
    GfxDepthState always;
    always.depthFunc = 8;
    always.depthWrite = 0;
    m_Device->SetDepthState(m_Device->CreateDepthState(always));
    GfxRasterState clipped;
    clipped.cullMode = 0;
    GfxRasterState unclipped = clipped;
    unclipped.depthClip = 0;
    const DeviceRasterState* clipOn = m_Device->CreateRasterState(clipped);
    const DeviceRasterState* clipOff = m_Device->CreateRasterState(unclipped);
    // The caps leave depth clamping to desktop levels; the driver's extension says it works here.
    bool& hasDepthClamp = GetGraphicsCaps().gles.hasDepthClamp;
    const bool capsHadIt = hasDepthClamp;
    const bool contextHasIt = m_Layer->HasExtension("GL_ARB_depth_clamp") || m_Layer->HasExtension("GL_EXT_depth_clamp");
    for (bool caps : {false, true})
    {
        if (caps && !contextHasIt)
            continue;
        hasDepthClamp = caps;
        m_Device->SetRasterState(clipOn);
        m_Device->SetRasterState(clipOff);
        EXPECT_EQ(caps, m_Layer->IsEnabled(gles::kEnableDepthClamp)) << caps;
        ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
        SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        DrawTriangle(-1.0f, 1.0f, 1.5f);
        EXPECT_EQ(caps ? 0xFFFFFFFFu : 0x000000FFu, Pixel(1, 1)) << caps;
        m_Device->SetRasterState(clipOn);
        EXPECT_FALSE(m_Layer->IsEnabled(gles::kEnableDepthClamp)) << caps;
    }
    hasDepthClamp = capsHadIt;
}

TEST_F(GfxDeviceGLESTests, TheEndOfAFrameDropsTheBoundBackBuffersDepthOnly)
{
    if (m_ES2 || !GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        GTEST_SKIP() << "no framebuffer invalidation";
    // The shell's back buffer: surfaces in a framebuffer of its own.
    RenderSurfaceBase* shellColor = MakeColorSurface(kSize, kSize, 1);
    RenderSurfaceBase* shellDepth = MakeDepthSurface(kSize, kSize, 1);
    BindTarget(shellColor, shellDepth);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    const uint32_t shellFramebuffer = m_Device->CurrentFramebufferName();
    ASSERT_NE(0u, shellFramebuffer);
    m_Device->SetBackBufferColorDepthSurface(shellColor, shellDepth);
    RenderSurfaceBase* color = m_Device->GetBackBufferColorSurface();
    RenderSurfaceBase* depth = m_Device->GetBackBufferDepthSurface();
    color->framebuffer = depth->framebuffer = shellFramebuffer;
    BindTarget(color, depth);
    ClearTarget(0.0f, 0.0f, 1.0f, 1.0f);
    m_Layer->ResetCallCounts();
    m_Device->EndFrame();
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glInvalidateFramebuffer));
    // The colour stays for the present.
    EXPECT_EQ(0x0000FFFFu, Pixel(1, 1));

    // Another target bound at the end keeps everything.
    BindTarget(m_Target);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    m_Layer->ResetCallCounts();
    m_Device->EndFrame();
    EXPECT_EQ(0u, m_Layer->CallCount(kGL_glInvalidateFramebuffer));
}

RenderSurfaceBase* s_ShellColor = nullptr;
RenderSurfaceBase* s_ShellDepth = nullptr;

// Each frame's back buffer shows the default camera background wherever the frame leaves it
// alone, and takes no second clear where the frame's first clear of it covers all of it.
TEST_F(GfxDeviceGLESTests, TheFramesBackgroundIsClearedOnlyWhereNoClearCoversTheBackBuffer)
{
    enum class Frame
    {
        WholeClear,
        TextureThenWholeClear,
        ScissoredClear,
        DepthOnlyClear,
        Nothing,
        DrawWithoutClear
    };
    struct Case
    {
        const char* name;
        Frame frame;
        uint32_t clears;
        uint32_t corner; // pixel (1, 1)
        uint32_t middle; // pixel (12, 12)
    };
    const uint32_t background = 0x314D7905u;
    const Case cases[] = {
        {"a clear of the whole screen", Frame::WholeClear, 1, 0xFF0000FFu, 0xFF0000FFu},
        {"a texture's clear, then the whole screen's", Frame::TextureThenWholeClear, 2, 0xFF0000FFu, 0xFF0000FFu},
        {"a clear inside a scissor", Frame::ScissoredClear, 2, 0xFF0000FFu, background},
        {"a clear of depth alone", Frame::DepthOnlyClear, 2, background, background},
        {"nothing drawn", Frame::Nothing, 1, background, background},
        {"a draw on the screen without a clear", Frame::DrawWithoutClear, 1, 0xFFFFFFFFu, background},
    };
    MakeProgram();
    s_ShellColor = MakeColorSurface(kSize, kSize, 1);
    s_ShellDepth = MakeDepthSurface(kSize, kSize, 1);
    BindTarget(s_ShellColor, s_ShellDepth);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    s_ShellColor->framebuffer = s_ShellDepth->framebuffer = m_Device->CurrentFramebufferName();
    s_ShellColor->extents.width = s_ShellDepth->extents.width = kSize;
    s_ShellColor->extents.height = s_ShellDepth->extents.height = kSize;
    GfxDeviceGLESShellGlue glue;
    glue.bindEngineBuffers = [](RenderSurfaceBase** color, RenderSurfaceBase** depth) {
        *color = s_ShellColor;
        *depth = s_ShellDepth;
    };
    m_Device->SetShellGlue(glue);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The last frame's pixels, which the background must not let through.
        BindTarget(s_ShellColor, s_ShellDepth);
        ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
        m_Layer->ResetCallCounts();
        m_Device->BeginFrame();
        RenderSurfaceBase* color = m_Device->GetBackBufferColorSurface();
        RenderSurfaceBase* depth = m_Device->GetBackBufferDepthSurface();
        switch (test.frame)
        {
        case Frame::TextureThenWholeClear:
            BindTarget(m_Target);
            ClearTarget(0.0f, 1.0f, 0.0f, 1.0f);
            BindTarget(color, depth);
            [[fallthrough]];
        case Frame::WholeClear:
            ClearTarget(1.0f, 0.0f, 0.0f, 1.0f);
            break;
        case Frame::ScissoredClear:
            m_Device->SetScissorRect(RectInt {0, 0, 4, 4});
            ClearTarget(1.0f, 0.0f, 0.0f, 1.0f);
            m_Device->DisableScissor();
            break;
        case Frame::DepthOnlyClear:
            m_Device->Clear(kClearDepth, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
            break;
        case Frame::Nothing:
            break;
        case Frame::DrawWithoutClear:
            SetColor(1.0f, 1.0f, 1.0f, 1.0f);
            DrawTriangle(-1.0f, 1.0f, 0.0f);
            break;
        }
        m_Device->EndFrame();
        EXPECT_EQ(test.clears, m_Layer->CallCount(kGL_glClear));
        BindTarget(color, depth);
        EXPECT_EQ(test.corner, Pixel(1, 1));
        EXPECT_EQ(test.middle, Pixel(12, 12));
    }
    m_Device->SetShellGlue(GfxDeviceGLESShellGlue());
    EXPECT_TRUE(m_Layer->CheckErrors(nullptr, "", 0));
}

// Each frame binds the back buffer again, though it was the last target: the shell's present
// bound a framebuffer of its own in between.
TEST_F(GfxDeviceGLESTests, EachFrameBindsTheBackBufferAgainAfterTheShellsPresent)
{
    ClearTarget(0.0f, 0.0f, 1.0f, 1.0f);
    const uint32_t targetFramebuffer = m_Device->CurrentFramebufferName();
    s_ShellColor = MakeColorSurface(kSize, kSize, 1);
    s_ShellDepth = MakeDepthSurface(kSize, kSize, 1);
    s_ShellColor->extents.width = s_ShellDepth->extents.width = kSize;
    s_ShellColor->extents.height = s_ShellDepth->extents.height = kSize;
    GfxDeviceGLESShellGlue glue;
    glue.bindEngineBuffers = [](RenderSurfaceBase** color, RenderSurfaceBase** depth) {
        *color = s_ShellColor;
        *depth = s_ShellDepth;
    };
    m_Device->SetShellGlue(glue);
    m_Device->BeginFrame();
    ClearTarget(1.0f, 0.0f, 0.0f, 1.0f);
    m_Device->EndFrame();
    // The shell's present leaves another framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
    m_Device->BeginFrame();
    ClearTarget(0.0f, 1.0f, 0.0f, 1.0f);
    m_Device->EndFrame();
    m_Device->SetShellGlue(GfxDeviceGLESShellGlue());
    EXPECT_EQ(0x00FF00FFu, Pixel(1, 1));
    BindTarget(m_Target);
    EXPECT_EQ(0x0000FFFFu, Pixel(1, 1));
}

// Callers name render-texture formats; the device makes the surface in the graphics format
// behind it, the sRGB form when the surface has the sRGB flag.
TEST_F(GfxDeviceGLESTests, ARenderTextureFormatIsMadeInItsGraphicsFormat)
{
    constexpr uint32_t kSRGB = 0x4;
    const struct
    {
        const char* name;
        int format;
        uint32_t flags;
        int graphicsFormat;
    } cases[] = {
        {"ARGB32", 0, 0, 8},
        {"ARGB32 sRGB", 0, kSRGB, 4},
        {"ARGBHalf", 2, 0, 48},
        {"ARGBHalf with the sRGB flag has no sRGB form", 2, kSRGB, 48},
        {"out of range", 28, 0, 0},
    };
    for (const auto& c : cases)
    {
        RenderSurfaceBase* surface =
            m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 1, kTexDim2D, c.format, c.flags);
        if (surface != nullptr)
            m_Surfaces.push_back(surface);
        if (m_Layer->GetEnumTables().Format(c.graphicsFormat).internalFormat == 0)
        {
            // Not a format this context renders into.
            EXPECT_EQ(nullptr, surface) << c.name;
            continue;
        }
        ASSERT_NE(nullptr, surface) << c.name;
        EXPECT_EQ(uint32_t(c.graphicsFormat), surface->format) << c.name;
        EXPECT_NE(0u, surface->textureName) << c.name;
    }
}

TEST_F(GfxDeviceGLESTests, AMultisampledTargetResolvesIntoATexture)
{
    if (m_ES2 || GetGraphicsCaps().gles.maxSamples < 4)
        GTEST_SKIP() << "no multisampled render targets";
    MakeProgram();
    RenderSurfaceBase* msaa = MakeColorSurface(kSize, kSize, 4, false);
    EXPECT_EQ(4, msaa->samples);
    RenderSurfaceBase* resolved = MakeColorSurface(kSize, kSize, 1);
    BindTarget(msaa);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    m_Layer->ResetCallCounts();
    m_Device->ResolveColorSurface(msaa, resolved);
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glBlitFramebuffer));
    BindTarget(resolved);
    EXPECT_EQ(0xFFFFFFFFu, Pixel(1, 1));
    EXPECT_EQ(0x000000FFu, Pixel(kSize - 1, kSize - 1));
    // Pixels on the diagonal edge are covered by some of their samples only.
    bool partial = false;
    for (int x = 0; x < kSize; ++x)
    {
        const uint32_t red = Pixel(x, kSize - 1 - x) >> 24;
        partial = partial || (red > 0 && red < 0xFF);
    }
    EXPECT_TRUE(partial);
}

TEST_F(GfxDeviceGLESTests, AGrabCopiesItsRectangleOfTheTargetPixelForPixel)
{
    // Each quarter of the target its own colour: the grabbed pixels show where they came from.
    const uint32_t kQuarters[4] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFFFFFFu};
    const auto quarter = [&](int x, int y) { return kQuarters[(x < kSize / 2 ? 0 : 1) + (y < kSize / 2 ? 0 : 2)]; };
    for (int i = 0; i < 4; ++i)
    {
        const uint32_t c = kQuarters[i];
        m_Device->SetScissorRect(RectInt {i % 2 * kSize / 2, i / 2 * kSize / 2, kSize / 2, kSize / 2});
        ClearTarget(float(c >> 24) / 255.0f, float(c >> 16 & 255) / 255.0f, float(c >> 8 & 255) / 255.0f, 1.0f);
    }
    m_Device->DisableScissor();
    struct Case
    {
        int x, y, width, height;
    };
    for (const Case& c : {Case {0, 0, kSize, kSize}, Case {kSize / 2, kSize / 2, kSize / 2, kSize / 2}, Case {4, 2, 8, 10}, Case {10, 0, 6, 4}})
    {
        RenderSurfaceBase* grabbed = MakeColorSurface(c.width, c.height, 1);
        BindTarget(m_Target);
        m_Device->GrabIntoRenderTexture(RenderSurfaceHandle(grabbed), RenderSurfaceHandle(), c.x, c.y, c.width, c.height);
        BindTarget(grabbed);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                wrong += Pixel(x, y) != quarter(c.x + x, c.y + y) ? 1 : 0;
        EXPECT_EQ(0, wrong) << c.x << "," << c.y << " " << c.width << "x" << c.height;
    }
}

// The first pixel of a level of a surface's texture, read behind the device's back.
uint32_t LevelPixel(GfxDeviceGLES& device, const RenderSurfaceBase* surface, int level)
{
    const GLuint texture = GLuint(uintptr_t(device.GetNativeTexturePointer(surface->textureID)));
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    uint8_t rgba[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
    return uint32_t(rgba[0]) << 24 | uint32_t(rgba[1]) << 16 | uint32_t(rgba[2]) << 8 | rgba[3];
}

TEST_F(GfxDeviceGLESTests, ATargetWithAutomaticMipsGetsThemWhenRenderingMovesOn)
{
    if (m_ES2)
        GTEST_SKIP() << "OpenGL ES 2 reads only level 0 of a texture";
    constexpr uint32_t kAutoMips = 0x2 | 0x80;
    RenderSurfaceBase* mipped = MakeColorSurface(kSize, kSize, 1, true, kAutoMips);
    BindTarget(mipped);
    ClearTarget(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(0xFF0000FFu, LevelPixel(*m_Device, mipped, 0));
    // Still being rendered into: its mips wait.
    EXPECT_NE(0xFF0000FFu, LevelPixel(*m_Device, mipped, 2));
    BindTarget(m_Target);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(0xFF0000FFu, LevelPixel(*m_Device, mipped, 2));
    EXPECT_EQ(0xFF0000FFu, LevelPixel(*m_Device, mipped, 4));

    // A surface destroyed before the switch is no longer waiting for its mips.
    RenderSurfaceBase* gone = MakeColorSurface(kSize, kSize, 1, true, kAutoMips);
    BindTarget(gone);
    ClearTarget(0.0f, 1.0f, 0.0f, 1.0f);
    m_Surfaces.erase(std::find(m_Surfaces.begin(), m_Surfaces.end(), gone));
    RenderSurfaceHandle handle(gone);
    m_Device->ReleaseRenderSurface(handle);
    BindTarget(m_Target);
    m_Layer->ResetCallCounts();
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(0u, m_Layer->CallCount(kGL_glGenerateMipmap));
    EXPECT_TRUE(m_Layer->CheckErrors(nullptr, "", 0));
}

// A discarded target is not stored: its contents are dropped when rendering leaves it.
TEST_F(GfxDeviceGLESTests, ADiscardedTargetIsInvalidatedWhenRenderingLeavesIt)
{
    if (m_ES2 || !GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        GTEST_SKIP() << "no framebuffer invalidation";
    ClearTarget(1.0f, 0.0f, 0.0f, 1.0f);
    m_Layer->ResetCallCounts();
    RenderSurfaceHandle bound(m_Target);
    m_Device->DiscardContents(bound);
    EXPECT_EQ(0u, m_Layer->CallCount(kGL_glInvalidateFramebuffer));
    EXPECT_EQ(kStoreActionDontCare, m_Target->storeAction);
    RenderSurfaceBase* other = MakeColorSurface(8, 8, 1);
    BindTarget(other);
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glInvalidateFramebuffer));
    EXPECT_EQ(kStoreActionStore, m_Target->storeAction);
    ClearTarget(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glInvalidateFramebuffer));
    EXPECT_TRUE(m_Layer->CheckErrors(nullptr, "", 0));
}

// A surface whose contents were discarded is not loaded when it is next bound: GPUs that
// invalidate on bind drop them, those that clear on bind start from opaque black.
TEST_F(GfxDeviceGLESTests, ADiscardedSurfaceIsNotLoadedWhenItIsNextBound)
{
    if (m_ES2 || !GetGraphicsCaps().gles.hasInvalidateFramebuffer)
        GTEST_SKIP() << "no framebuffer invalidation";
    RenderSurfaceBase* other = MakeColorSurface(kSize, kSize, 1);
    for (const bool invalidateOnBind : {true, false})
    {
        SCOPED_TRACE(invalidateOnBind ? "invalidate on bind" : "clear on bind");
        GetGraphicsCaps().gles.isAdrenoCopy = invalidateOnBind;
        GetGraphicsCaps().gles.isPowerVROrMali = !invalidateOnBind;
        BindTarget(other);
        ClearTarget(0.0f, 1.0f, 0.0f, 1.0f);
        BindTarget(m_Target);
        ClearTarget(1.0f, 0.0f, 0.0f, 1.0f);
        RenderSurfaceHandle handle(other);
        m_Device->DiscardContents(handle);
        EXPECT_EQ(kLoadActionDontCare, other->loadAction);
        EXPECT_EQ(kStoreActionStore, other->storeAction);
        m_Layer->ResetCallCounts();
        BindTarget(other);
        const uint32_t pixel = Pixel(0, 0);
        EXPECT_EQ(invalidateOnBind ? 1u : 0u, m_Layer->CallCount(kGL_glInvalidateFramebuffer));
        EXPECT_EQ(invalidateOnBind ? 0u : 1u, m_Layer->CallCount(kGL_glClear));
        if (!invalidateOnBind)
        {
            EXPECT_EQ(0x000000FFu, pixel);
        }
        EXPECT_EQ(kLoadActionLoad, other->loadAction);
    }
    EXPECT_TRUE(m_Layer->CheckErrors(nullptr, "", 0));
}

// On GPUs that clear a surface on binding instead of loading what it no longer needs, a clear
// that covers all of it is that clear: a scissor that cuts nothing off (a camera's rectangle
// over the whole screen) takes no second one, a scissor that does keeps it.
TEST_F(GfxDeviceGLESTests, AWholeClearUnderAScissorIsTheOnlyClearOfADiscardedSurface)
{
    struct Case
    {
        const char* name;
        bool scissor;
        RectInt rect;
        uint32_t clears;
        uint32_t outside; // pixel (12, 12)
    };
    const Case cases[] = {
        {"no scissor", false, RectInt {0, 0, 0, 0}, 1, 0xFF0000FFu},
        {"a scissor over the whole surface", true, RectInt {0, 0, kSize, kSize}, 1, 0xFF0000FFu},
        {"a scissor past the surface's sides", true, RectInt {-2, -2, kSize + 4, kSize + 4}, 1, 0xFF0000FFu},
        {"a scissor over a corner", true, RectInt {0, 0, 4, 4}, 2, 0x000000FFu},
    };
    const bool clearOnBind = GetGraphicsCaps().gles.isPowerVROrMali;
    GetGraphicsCaps().gles.isPowerVROrMali = true;
    RenderSurfaceBase* other = MakeColorSurface(kSize, kSize, 1);
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        BindTarget(other);
        ClearTarget(0.0f, 1.0f, 0.0f, 1.0f);
        BindTarget(m_Target);
        ClearTarget(0.0f, 0.0f, 1.0f, 1.0f);
        RenderSurfaceHandle handle(other);
        m_Device->DiscardContents(handle);
        m_Layer->ResetCallCounts();
        BindTarget(other);
        if (test.scissor)
            m_Device->SetScissorRect(test.rect);
        ClearTarget(1.0f, 0.0f, 0.0f, 1.0f);
        m_Device->DisableScissor();
        EXPECT_EQ(test.clears, m_Layer->CallCount(kGL_glClear));
        EXPECT_EQ(0xFF0000FFu, Pixel(1, 1));
        EXPECT_EQ(test.outside, Pixel(12, 12));
    }
    GetGraphicsCaps().gles.isPowerVROrMali = clearOnBind;
    EXPECT_TRUE(m_Layer->CheckErrors(nullptr, "", 0));
}

// Asking for the bound target again changes nothing unless it is to be applied at once.
TEST_F(GfxDeviceGLESTests, TheSameTargetAgainIsNoSwitchUnlessAppliedAtOnce)
{
    ClearTarget(1.0f, 0.0f, 0.0f, 1.0f);
    const FrameStats& stats = m_Device->GetFrameStats();
    const uint64_t before = stats.counters[FrameStats::kRenderTargetSwitches];
    m_Layer->ResetCallCounts();
    BindTarget(m_Target);
    ClearTarget(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(before, stats.counters[FrameStats::kRenderTargetSwitches]);
    RenderTargetSetup setup;
    setup.color[0] = m_Target;
    setup.colorCount = 1;
    setup.flags = 0x10;
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(before + 1, stats.counters[FrameStats::kRenderTargetSwitches]);
    EXPECT_EQ(0x00FF00FFu, Pixel(0, 0));
}

// The viewport and scissor go to GL only when they change, and again after the state was reset.
TEST_F(GfxDeviceGLESTests, TheViewportAndScissorAreSentOnlyWhenTheyChange)
{
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    RenderSurfaceBase* other = MakeColorSurface(kSize, kSize, 1);
    m_Layer->ResetCallCounts();
    m_Device->SetViewport(RectInt {0, 0, kSize, kSize});
    BindTarget(other);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(0u, m_Layer->CallCount(kGL_glViewport));
    m_Device->SetViewport(RectInt {1, 1, 4, 4});
    m_Device->SetViewport(RectInt {1, 1, 4, 4});
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glViewport));
    m_Device->SetScissorRect(RectInt {0, 0, 2, 2});
    m_Device->SetScissorRect(RectInt {0, 0, 2, 2});
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glScissor));
    m_Device->DisableScissor();
    // After an invalidation the target is bound again, and the viewport goes with it whatever GL
    // had.
    m_Device->InvalidateState();
    m_Device->SetViewport(RectInt {1, 1, 4, 4});
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glViewport));
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(2u, m_Layer->CallCount(kGL_glViewport));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(1, viewport[0]);
    EXPECT_EQ(4, viewport[3]);
}

// A switch of target waits for the next draw, clear or read, and the viewport and scissor asked
// for meanwhile go with it; a new target's scissor is its whole surface until one is set.
TEST_F(GfxDeviceGLESTests, ATargetSwitchSendsTheViewportAndScissorAskedForItWithItsBinding)
{
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    RenderSurfaceBase* small = MakeColorSurface(8, 8, 1);
    m_Device->SetScissorRect(RectInt {0, 0, 2, 2});
    m_Layer->ResetCallCounts();
    BindTarget(small);
    m_Device->SetViewport(RectInt {1, 1, 4, 4});
    EXPECT_EQ(0u, m_Layer->CallCount(kGL_glViewport));
    EXPECT_EQ(0u, m_Layer->CallCount(kGL_glScissor));
    EXPECT_EQ((RectInt {0, 0, 8, 8}), m_Device->GetScissorRect());
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glViewport));
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glScissor));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<GLint, 4> {1, 1, 4, 4}), (std::array<GLint, 4> {viewport[0], viewport[1], viewport[2], viewport[3]}));
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ((std::array<GLint, 4> {0, 0, 8, 8}), (std::array<GLint, 4> {box[0], box[1], box[2], box[3]}));
    m_Device->DisableScissor();
}

// sRGB writes follow the request where the context can switch them; where the caps tie them
// to the target, only into a target that is not linear.
TEST_F(GfxDeviceGLESTests, SRGBWritesFollowTheRequestAndTheTarget)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasSRGBTextures = true;
    caps.gles.hasSRGBWriteControl = true;
    caps.srgbWriteDependsOnTarget = true;
    RenderSurfaceBase* srgb = MakeColorSurface(kSize, kSize, 1, true, 0x4);
    m_Device->SetSRGBWrite(true);
    EXPECT_TRUE(m_Device->GetSRGBWrite());
    BindTarget(srgb);
    EXPECT_TRUE(m_Layer->IsEnabled(gles::kEnableFramebufferSRGB));
    BindTarget(m_Target);
    EXPECT_FALSE(m_Layer->IsEnabled(gles::kEnableFramebufferSRGB));
    BindTarget(srgb);
    EXPECT_TRUE(m_Layer->IsEnabled(gles::kEnableFramebufferSRGB));
    m_Device->SetSRGBWrite(false);
    EXPECT_FALSE(m_Layer->IsEnabled(gles::kEnableFramebufferSRGB));
    EXPECT_FALSE(m_Device->GetSRGBWrite());
    // Without the switch the request is not reported as granted.
    caps.gles.hasSRGBWriteControl = false;
    m_Device->SetSRGBWrite(true);
    EXPECT_FALSE(m_Device->GetSRGBWrite());
    // The switch may be unknown to this driver: its error is not the next test's.
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// A framebuffer whose attachments all carry one debug label takes it too.
TEST_F(GfxDeviceGLESTests, AFramebufferTakesTheLabelItsAttachmentsShare)
{
    if (!GetGraphicsCaps().gles.hasDebugLabel)
        GTEST_SKIP() << "no debug labels";
    RenderSurfaceBase* color = MakeColorSurface(kSize, kSize, 1);
    RenderSurfaceBase* depth = MakeDepthSurface(kSize, kSize, 1);
    RenderSurfaceBase* other = MakeColorSurface(kSize, kSize, 1);
    m_Device->SetRenderSurfaceName(color, "Shadow");
    m_Device->SetRenderSurfaceName(depth, "Shadow");
    m_Device->SetRenderSurfaceName(other, "Other");
    BindTarget(color, depth);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ("Shadow", m_Layer->GetObjectLabel(9, m_Device->CurrentFramebufferName()));
    BindTarget(other, depth);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ("", m_Layer->GetObjectLabel(9, m_Device->CurrentFramebufferName()));
}

// A cube face outside 0..5 attaches the nearest face; the level never passes the texture's last.
TEST_F(GfxDeviceGLESTests, ACubeFaceAndALevelOutOfRangeAttachTheNearestOnes)
{
    if (m_ES2)
        GTEST_SKIP() << "no framebuffer attachment queries of cube faces on OpenGL ES 2.0";
    constexpr uint32_t kMipmaps = 0x2;
    const TextureID texture = m_Device->CreateTextureID();
    RenderSurfaceBase* cube = m_Device->CreateRenderColorSurface(texture, 4, 4, 1, 1, kTexDimCube, 0, kMipmaps);
    m_Surfaces.push_back(cube);
    const struct
    {
        int face;
        int mip;
        GLint attachedFace;
        GLint attachedLevel;
    } cases[] = {
        {7, 0, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0},
        {-1, 1, GL_TEXTURE_CUBE_MAP_POSITIVE_X, 1},
        {2, 5, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, 2},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.face);
        RenderTargetSetup setup;
        setup.color[0] = cube;
        setup.colorCount = 1;
        setup.cubemapFace = test.face;
        setup.mipLevel = test.mip;
        m_Device->SetRenderTargets(setup);
        ClearTarget(0.0f, 0.0f, 1.0f, 1.0f);
        GLint face = 0;
        GLint level = -1;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
            GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, &face);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level);
        EXPECT_EQ(test.attachedFace, face);
        if (GetGraphicsCaps().gles.canRenderToMipLevels)
        {
            EXPECT_EQ(test.attachedLevel, level);
        }
    }
}

int s_BlendBarriers = 0;
void RecordBlendBarrier()
{
    ++s_BlendBarriers;
}

TEST_F(GfxDeviceGLESTests, ABlendBarrierIsIssuedOnlyForAdvancedBlendingThatIsNotCoherent)
{
    struct Case
    {
        bool advanced, coherent, entry;
        int barriers;
    };
    const Case cases[] = {
        {true, false, true, 1},
        {true, true, true, 0},
        {false, false, true, 0},
        // A driver without the entry point has nothing to call.
        {true, false, false, 0},
    };
    void* const real = m_Layer->GetEntryPoint(kGL_BlendBarrier);
    for (const Case& test : cases)
    {
        GetGraphicsCaps().hasAdvancedBlend = test.advanced;
        GetGraphicsCaps().hasAdvancedBlendCoherent = test.coherent;
        m_Layer->SetEntryPoint(kGL_BlendBarrier, test.entry ? reinterpret_cast<void*>(&RecordBlendBarrier) : nullptr);
        s_BlendBarriers = 0;
        m_Device->BlendBarrier();
        EXPECT_EQ(test.barriers, s_BlendBarriers) << test.advanced << test.coherent << test.entry;
    }
    m_Layer->SetEntryPoint(kGL_BlendBarrier, real);
}
}
