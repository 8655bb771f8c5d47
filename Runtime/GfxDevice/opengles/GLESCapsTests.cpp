/*
 * Runs InitGLESCaps against scripted driver answers and checks the resulting capability record, so
 * no GL context is needed. A test builds a RecordedDriver, adjusts its public maps and flags, then
 * passes it to Detect, which resets the record from GetGraphicsCaps(), runs the detection and
 * checks the resulting level. The driver also logs what it was asked, so some tests check the
 * questions as well as the answers. The record is shared by the tests and its contents are
 * replaced at each detection, so values must be checked before the next Detect call.
 */
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The answers of a driver recorded on another device.
class RecordedDriver : public GLESDriverQueries
{
public:
    // Seeds the answers of an OpenGL ES 3.2 driver whatever version string is passed in. A test
    // for another version must change m_Integers itself before calling Detect, because the string
    // and the numeric version are independent here.
    RecordedDriver(const char* vendor, const char* renderer, const char* version, std::set<std::string> extensions)
        : m_Extensions(std::move(extensions))
    {
        m_Strings[GL_VENDOR] = vendor;
        m_Strings[GL_RENDERER] = renderer;
        m_Strings[GL_VERSION] = version;
        m_Integers[GL_MAJOR_VERSION] = 3;
        m_Integers[GL_MINOR_VERSION] = 2;
        // Several of these limits are above what the detection is expected to keep, so that its
        // caps show: 96 texture units become 32, 16 vertex attributes become 15, 84 uniform buffer
        // bindings become 64 and 35 storage buffer bindings become 24.
        m_Integers[GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS] = 96;
        m_Integers[GL_MAX_VERTEX_ATTRIBS] = 16;
        m_Integers[GL_MAX_TEXTURE_SIZE] = 16384;
        m_Integers[GL_MAX_COLOR_ATTACHMENTS] = 8;
        m_Integers[GL_MAX_SAMPLES] = 4;
        m_Integers[GL_MAX_UNIFORM_BUFFER_BINDINGS] = 84;
        m_Integers[GL_MAX_UNIFORM_BLOCK_SIZE] = 65536;
        m_Integers[GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS] = 35;
        m_Integers[GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS] = 1;
        m_Integers[GL_MAX_IMAGE_UNITS] = 8;
    }

    // Indexing the map gives an empty string for a name that was not scripted, so an unexpected
    // query does not fail by itself.
    std::string GetString(uint32_t name) override { return m_Strings[name]; }
    int GetInteger(uint32_t name) override
    {
        // Counted before the answer is looked up, so a test can prove that a value was not
        // queried; the ES 2.0 test does this for GL_MAJOR_VERSION.
        ++m_Queries[name];
        // A limit that was not seeded answers 0, as GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT does unless
        // a test sets it.
        return m_Integers[name];
    }
    bool HasExtension(const char* name) override
    {
        // Records the name even when the answer is no, because the clamped test cares about which
        // extensions are asked for, not which are present.
        m_Asked.insert(name);
        return m_Extensions.count(name) != 0;
    }
    std::string ExtensionList() override
    {
        // Each name gets a leading space, so {"A", "B"} gives " A B" and no extensions give an
        // empty string. The order is the sorted order of the set, not the order the test wrote.
        std::string list;
        for (const std::string& extension : m_Extensions)
            list += " " + extension;
        return list;
    }
    bool HasHighpFragment() override { return highp; }
    bool AcceptsTextureWrapMode(uint32_t mode) override
    {
        m_WrapModesTried.push_back(mode);
        return acceptsWrapModes;
    }
    void DefaultFramebufferFormat(int out[10]) override
    {
        // Writes all ten values, so the caller's array must have room for ten.
        for (int i = 0; i < 10; ++i)
            out[i] = framebuffer[i];
    }

    std::map<uint32_t, std::string> m_Strings;
    std::map<uint32_t, int> m_Integers;
    std::map<uint32_t, int> m_Queries;
    std::set<std::string> m_Extensions;
    std::set<std::string> m_Asked;
    std::vector<uint32_t> m_WrapModesTried;
    bool acceptsWrapModes = true;
    bool highp = true;
    // The limits test replaces the first three entries with 5, 6, 5 and expects
    // backBufferFormatCode 4 from them.
    int framebuffer[10] = {8, 8, 8, 8, 24, 8, 0, 0, 0, 0};
};

// Console hook that drops the message, installed by SetUp so that the detection's logging does not
// clutter the test output.
int Silence(int, const char*, va_list)
{
    return 0;
}

class GLESCapsTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        SetConsoleHook(&Silence);
    }
    void TearDown() override
    {
        SetConsoleHook(nullptr);
        GetGraphicsCaps().Reset();
    }

    // Runs one detection from a reset record and returns that same record, not a copy. Two
    // references obtained in one test therefore name the same data, and the earlier one shows the
    // later result.
    GraphicsCaps& Detect(RecordedDriver& driver, int requested, int expectedLevel)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        // Without this a second detection in the same test could inherit bits from the first,
        // since flags such as those in shaderCaps are added to what is already there.
        caps.Reset();
        // InitGLESCaps lowers its level argument in place, so it works on a local and the
        // requested value stays untouched.
        int level = requested;
        InitGLESCaps(driver, caps, level);
        EXPECT_EQ(expectedLevel, level);
        return caps;
    }
};

TEST_F(GLESCapsTests, AdrenoRulesAndTheDriverDescription)
{
    RecordedDriver driver("Qualcomm", "Adreno (TM) 540", "OpenGL ES 3.2 V@415.0 (GIT@663be55, I724753c5e3) (Date:04/30/19)",
        {"GL_EXT_disjoint_timer_query", "GL_KHR_texture_compression_astc_ldr",
            "GL_EXT_color_buffer_float"});
    // The driver reports 3.2 but only 3.1 is requested, so the level must stay at the request.
    GraphicsCaps& caps = Detect(driver, kGLLevelES31, kGLLevelES31);
    EXPECT_TRUE(caps.gles.isAdreno);
    EXPECT_TRUE(caps.gles.isAdrenoCopy);
    EXPECT_TRUE(caps.gles.isAdreno4To6);
    EXPECT_TRUE(caps.gles.adrenoWorkaroundA);
    EXPECT_TRUE(caps.gles.isPowerVR);
    EXPECT_FALSE(caps.gles.isMali);
    // No disjoint timer queries on Adreno even when the driver offers them.
    EXPECT_FALSE(caps.gles.hasDisjointTimerQuery);
    EXPECT_EQ(3, caps.gles.versionFromString);
    // The driver description is the part of the version string after "OpenGL ES 3.2 ".
    EXPECT_EQ("V@415.0 (GIT@663be55, I724753c5e3) (Date:04/30/19)", caps.driverVersionString);
    EXPECT_EQ(caps.versionString, caps.fullVersionString);
    EXPECT_EQ(128, caps.gles.instancingArraySize);
    EXPECT_EQ(15, caps.gles.maxVertexAttributes);
    EXPECT_EQ(32, caps.maxTextureUnits);
    EXPECT_EQ(64, caps.gles.maxUniformBufferBindings);
    EXPECT_EQ(24, caps.gles.maxStorageBufferBindings);
    EXPECT_EQ(8, caps.maxRandomWriteTargets);
    EXPECT_NE(0u, caps.shaderCaps & kShaderCapsRandomWrite);
    EXPECT_EQ(8, caps.maxMRTs);
    EXPECT_NE(0u, caps.shaderCaps & kShaderCapsMRT8);
    EXPECT_EQ(2u, caps.formatUsage[128]);
    // 26 is 16 + 8 + 2. Masking first requires those three bits to be set while leaving the other
    // usage bits of format 48 free to differ.
    EXPECT_EQ(26u, caps.formatUsage[48] & 26u);
    // Two program kinds at ES 3.1; the ES 3.0 detection further down expects one.
    EXPECT_EQ(2, caps.gles.programKindCount);
}

TEST_F(GLESCapsTests, VendorFlagsComeFromTheirStrings)
{
    struct Case
    {
        const char* vendor;
        const char* renderer;
        // A pointer to member lets one table row name the flag it checks, so a new vendor needs a
        // row and no new code.
        bool GraphicsCapsGLES::*flag;
    };
    const Case cases[] = {
        {"ARM", "Mali-G72", &GraphicsCapsGLES::isMali},
        {"ARM", "Mali-G72", &GraphicsCapsGLES::isMaliCopy},
        {"NVIDIA Corporation", "NVIDIA Tegra", &GraphicsCapsGLES::isTegra},
        {"NVIDIA Corporation", "NVIDIA Tegra", &GraphicsCapsGLES::isNvidia},
        {"Intel", "Intel(R) HD Graphics 620", &GraphicsCapsGLES::isIntel},
        {"ATI Technologies Inc.", "AMD Radeon Pro 560", &GraphicsCapsGLES::isAmd},
        {"Broadcom", "VideoCore IV HW", &GraphicsCapsGLES::isVideoCore},
        {"Vivante Corporation", "GC2000 core", &GraphicsCapsGLES::isVivante},
        {"Vivante Corporation", "GC2000 core", &GraphicsCapsGLES::isVivanteCopy},
    };
    for (const Case& c : cases)
    {
        RecordedDriver driver(c.vendor, c.renderer, "OpenGL ES 3.0 build 1", {});
        driver.m_Integers[GL_MINOR_VERSION] = 0;
        GraphicsCaps& caps = Detect(driver, kGLLevelES30, kGLLevelES30);
        // Member access binds tighter than .*, so this reads the flag selected by the row out of
        // caps.gles.
        EXPECT_TRUE(caps.gles.*c.flag) << c.renderer;
        EXPECT_TRUE(caps.gles.isPowerVROrMali) << c.renderer;
    }
    RecordedDriver vivante("Vivante Corporation", "GC2000 core", "OpenGL ES 3.0", {});
    vivante.m_Integers[GL_MINOR_VERSION] = 0;
    EXPECT_EQ(uint32_t(GL_DRAW_FRAMEBUFFER), Detect(vivante, kGLLevelES30, kGLLevelES30).gles.resolveFramebufferTarget);
}

TEST_F(GLESCapsTests, LegacyES2GpusAndExtensionRules)
{
    RecordedDriver driver("ARM", "Mali-400 MP", "OpenGL ES 2.0",
        {"GL_OES_texture_npot", "GL_OES_depth_texture", "GL_OES_packed_depth_stencil",
            "GL_EXT_texture_rg", "GL_OES_texture_half_float", "GL_OES_vertex_half_float",
            "GL_OES_element_index_uint", "GL_EXT_discard_framebuffer"});
    driver.highp = false;
    GraphicsCaps& caps = Detect(driver, kGLLevelES20, kGLLevelES20);
    // GL_MAJOR_VERSION is not a valid query in an ES 2.0 context, so the detection must not ask.
    // The recorded driver would answer 3, which is why the next check for 2 shows that the number
    // came from elsewhere.
    EXPECT_EQ(0u, driver.m_Queries[GL_MAJOR_VERSION]);
    EXPECT_EQ(2, caps.gles.majorVersion);
    EXPECT_TRUE(caps.gles.isLegacyES2Gpu);
    EXPECT_EQ(2, caps.npotSupport);
    EXPECT_TRUE(caps.hasDepthTextures);
    EXPECT_TRUE(caps.hasDepthStencilTextures);
    EXPECT_TRUE(caps.has32BitIndexBuffer);
    EXPECT_EQ(15, caps.vertexFormatHalfMask);
    // ES 2.0 has no core glInvalidateFramebuffer; the listed GL_EXT_discard_framebuffer is what
    // supports the flag.
    EXPECT_TRUE(caps.gles.hasInvalidateFramebuffer);
    EXPECT_FALSE(caps.gles.hasHighpFragment);
    EXPECT_FALSE(caps.gles.hasUniformBuffers);
    EXPECT_EQ(0u, caps.shaderCaps & kShaderCapsInstancing);
    EXPECT_EQ(1, caps.gles.bufferCopyMode);
    // The recorded driver still offers 4 samples, but without a multisample framebuffer the count
    // stays at 1.
    EXPECT_EQ(1, caps.gles.maxSamples);
    EXPECT_FALSE(caps.hasMultisampleFramebuffer);
    EXPECT_EQ(26u, caps.formatUsage[5]);
    EXPECT_EQ(2u, caps.formatUsage[45]);
    EXPECT_EQ(0u, caps.formatUsage[3]);
    EXPECT_EQ(2u, caps.formatUsage[61]);
    EXPECT_EQ(5, caps.gles.programKinds[0]);

    // The same texture extension gives npotSupport 2 on the Mali above and only 1 on this GPU, so
    // the renderer matters as well as the extension.
    RecordedDriver core("Broadcom", "VideoCore IV HW", "OpenGL ES 2.0", {"GL_OES_texture_npot"});
    EXPECT_EQ(1, Detect(core, kGLLevelES20, kGLLevelES20).npotSupport);
}

// A driver that lists extensions of its later versions in an OpenGL ES 2.0 context: formats
// ES 2.0 cannot create (signed normalized and 16-bit normalized ones) are not offered.
TEST_F(GLESCapsTests, AnES2ContextOffersNoFormatES2CannotCreate)
{
    RecordedDriver driver("Mesa", "llvmpipe", "OpenGL ES 2.0 Mesa", {"GL_EXT_texture_rg", "GL_EXT_texture_norm16", "GL_EXT_render_snorm", "GL_EXT_texture_type_2_10_10_10_REV"});
    GraphicsCaps& caps = Detect(driver, kGLLevelES20, kGLLevelES20);
    // 9, 10 and 12 are 8-bit signed normalized formats, 21 to 28 the 16-bit normalized ones, and
    // 62 is a second format backed by GL_R16_EXT.
    for (int format : {9, 10, 12, 21, 22, 23, 24, 25, 26, 27, 28, 62})
        EXPECT_EQ(0u, caps.formatUsage[format]) << format;
    EXPECT_EQ(26u, caps.formatUsage[5]);
    EXPECT_EQ(26u, caps.formatUsage[56]);

    // The same extensions in an OpenGL ES 3.0 context offer them.
    RecordedDriver es3("Mesa", "llvmpipe", "OpenGL ES 3.0 Mesa", driver.m_Extensions);
    // The constructor seeded minor version 2, so it is lowered to agree with the 3.0 string.
    es3.m_Integers[GL_MINOR_VERSION] = 0;
    GraphicsCaps& later = Detect(es3, kGLLevelES30, kGLLevelES30);
    EXPECT_NE(0u, later.formatUsage[21]);
    EXPECT_NE(0u, later.formatUsage[9]);
}

TEST_F(GLESCapsTests, TheDriverNeverRaisesTheLevel)
{
    // A 3.1 request on a 3.0 driver must fall to 3.0 and lose the features tied to 3.1: compute,
    // random write targets and the second program kind.
    RecordedDriver es30("Imagination Technologies", "PowerVR Rogue GE8320", "OpenGL ES 3.0 build 1.10", {});
    es30.m_Integers[GL_MINOR_VERSION] = 0;
    GraphicsCaps& caps = Detect(es30, kGLLevelES31, kGLLevelES30);
    EXPECT_EQ(0u, caps.shaderCaps & kShaderCapsCompute);
    EXPECT_EQ(0, caps.maxRandomWriteTargets);
    EXPECT_EQ(1, caps.gles.programKindCount);

    // This string lacks the "OpenGL ES" prefix. The full string gains "OpenGL ", the driver
    // description becomes "n/a" and versionFromString is 0, yet the level is still resolved.
    RecordedDriver es32("Imagination Technologies", "PowerVR Rogue GE8320", "3.2 build", {});
    GraphicsCaps& again = Detect(es32, kGLLevelES30, kGLLevelES30);
    EXPECT_EQ("OpenGL 3.2 build", again.fullVersionString);
    EXPECT_EQ("n/a", again.driverVersionString);
    EXPECT_EQ(0, again.gles.versionFromString);
}

TEST_F(GLESCapsTests, LimitsAreClampedAndMultisamplingNeedsSamples)
{
    RecordedDriver driver("Imagination Technologies", "PowerVR", "OpenGL ES 3.1", {});
    driver.m_Integers[GL_MINOR_VERSION] = 1;
    // Zero attachments must still leave one render target; with the later value of 16 the result
    // is 8, so both ends of the range are covered.
    driver.m_Integers[GL_MAX_COLOR_ATTACHMENTS] = 0;
    driver.m_Integers[GL_MAX_SAMPLES] = 0;
    driver.framebuffer[0] = 5;
    driver.framebuffer[1] = 6;
    driver.framebuffer[2] = 5;
    GraphicsCaps& caps = Detect(driver, kGLLevelES31, kGLLevelES31);
    EXPECT_EQ(1, caps.maxMRTs);
    // The level's start value already holds the four-target bit; it is only ever added.
    EXPECT_NE(0u, caps.shaderCaps & kShaderCapsMRT4);
    EXPECT_EQ(0u, caps.shaderCaps & kShaderCapsMRT8);
    EXPECT_FALSE(caps.hasMultisampleFramebuffer);
    EXPECT_FALSE(caps.hasMultisampledRenderToTexture);
    EXPECT_EQ(1, caps.gles.maxSamples);
    EXPECT_EQ(4, caps.gles.backBufferFormatCode);

    driver.m_Integers[GL_MAX_COLOR_ATTACHMENTS] = 16;
    GraphicsCaps& more = Detect(driver, kGLLevelES31, kGLLevelES31);
    EXPECT_EQ(8, more.maxMRTs);
    EXPECT_NE(0u, more.shaderCaps & kShaderCapsMRT8);
}

TEST_F(GLESCapsTests, TextureSwizzleIsOffOnOldRadeons)
{
    RecordedDriver driver("ATI Technologies Inc.", "AMD Radeon HD 3870", "OpenGL ES 3.0", {});
    driver.m_Integers[GL_MINOR_VERSION] = 0;
    GraphicsCaps& caps = Detect(driver, kGLLevelES30, kGLLevelES30);
    // With this flag off, GLESEnumTables::Init stores format 61 as GL_ALPHA instead of a swizzled
    // GL_R8.
    EXPECT_FALSE(caps.gles.hasTextureSwizzle);
    EXPECT_TRUE(caps.gles.isAmd);
    // No ETC2 on AMD GPUs.
    EXPECT_EQ(0u, caps.formatUsage[120]);
    EXPECT_EQ(0u, caps.formatUsage[63]);
}

// Mirror-once needs the extension (or a desktop 4.4 level) and a context that takes the mode;
// the context is asked only when the extension would claim it.
TEST_F(GLESCapsTests, MirrorOnceIsClaimedOnlyWhereTheContextTakesTheWrapMode)
{
    // Index of the {4, 4} row in GetGLLevelDescription's table; renumbering the levels there means
    // changing it here.
    constexpr int kGLLevelGL44 = 11;
    struct Case
    {
        int level;
        bool listed;
        bool accepts;
        bool claimed;
        size_t tries;
    } cases[] = {{kGLLevelES30, true, true, true, 1}, {kGLLevelES30, true, false, false, 1}, {kGLLevelES30, false, true, false, 0},
        {kGLLevelGL44, false, true, true, 1}, {kGLLevelGL44, false, false, false, 1}};
    for (const Case& c : cases)
    {
        std::set<std::string> extensions;
        if (c.listed)
            extensions.insert("GL_EXT_texture_mirror_clamp_to_edge");
        RecordedDriver driver("Mesa", "llvmpipe (LLVM 15.0.6, 256 bits)", c.level == kGLLevelGL44 ? "4.4 (Core Profile) Mesa" : "OpenGL ES 3.0 Mesa",
            extensions);
        driver.acceptsWrapModes = c.accepts;
        driver.m_Integers[GL_MAJOR_VERSION] = c.level == kGLLevelGL44 ? 4 : 3;
        driver.m_Integers[GL_MINOR_VERSION] = c.level == kGLLevelGL44 ? 4 : 0;
        GraphicsCaps& caps = Detect(driver, c.level, c.level);
        EXPECT_EQ(c.claimed, caps.hasMirrorOnce) << c.level << " " << c.listed << " " << c.accepts;
        // This one is fatal because the check below reads element 0, which exists only if the
        // driver was really asked.
        ASSERT_EQ(c.tries, driver.m_WrapModesTried.size()) << c.level << " " << c.listed;
        if (c.tries > 0)
        {
            EXPECT_EQ(uint32_t(GL_MIRROR_CLAMP_TO_EDGE), driver.m_WrapModesTried[0]);
        }
    }
}

// "force-clamped" detection uses only what the level guarantees: at OpenGL ES 3.0 the only
// extensions asked are those whose rules are not gated, whatever the driver offers.
TEST_F(GLESCapsTests, AClampedDetectionAsksOnlyTheUngatedExtensions)
{
    // The switch is process-wide state, so it is set only around the detection and replaced by a
    // plain argument list straight after; otherwise later tests would detect clamped too.
    const char* const clampedArguments[] = {"player", "-force-clamped"};
    ParseCommandLineSwitches(2, clampedArguments);
    RecordedDriver driver("Imagination Technologies", "PowerVR Rogue", "OpenGL ES 3.0 build 1",
        {"GL_OVR_multiview", "GL_OVR_multiview_multisampled_render_to_texture", "GL_EXT_texture_filter_anisotropic",
            "GL_EXT_texture_view", "GL_ARB_draw_indirect", "GL_KHR_texture_compression_astc_ldr",
            "GL_EXT_color_buffer_float", "GL_EXT_disjoint_timer_query", "GL_EXT_clip_cull_distance",
            "GL_EXT_multisampled_render_to_texture", "GL_EXT_shadow_samplers"});
    driver.m_Integers[GL_MINOR_VERSION] = 0;
    driver.m_Integers[GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT] = 16;
    GraphicsCaps& caps = Detect(driver, kGLLevelES30, kGLLevelES30);
    const char* const noArguments[] = {"player"};
    ParseCommandLineSwitches(1, noArguments);

    // Names must be spelled exactly as the detection passes them, hence "EXT_float_blend" without
    // the GL_ prefix. The loop below checks one direction only: an asked name must be listed, but
    // a listed name need not be asked.
    const std::set<std::string> ungated = {"GL_EXT_debug_label", "GL_OES_texture_float_linear",
        "GL_ARB_texture_float", "GL_EXT_shadow_samplers", "GL_EXT_texture_norm16", "GL_EXT_render_snorm",
        "EXT_float_blend", "GL_EXT_texture_sRGB_R8", "GL_EXT_texture_sRGB_RG8",
        "GL_IMG_multisampled_render_to_texture"};
    for (const std::string& asked : driver.m_Asked)
        EXPECT_EQ(1u, ungated.count(asked)) << asked;
    EXPECT_TRUE(caps.gles.noExtensions);
    EXPECT_FALSE(caps.gles.hasMultiview);
    EXPECT_FALSE(caps.hasMultiviewMSRTT);
    EXPECT_FALSE(caps.hasLayeredRendering);
    EXPECT_EQ(0, caps.stereoPathCode);
    // The driver offers 16, so 1 shows that the extension's limit was not taken over.
    EXPECT_EQ(1, caps.maxAnisotropy);
    EXPECT_FALSE(caps.gles.hasTextureViews);
    EXPECT_FALSE(caps.gles.hasDrawIndirect);
    EXPECT_FALSE(caps.gles.hasClipDistance);
    EXPECT_FALSE(caps.hasMultisampledRenderToTexture);
    EXPECT_EQ(0u, caps.shaderCaps & kShaderCapsCompute);
    EXPECT_EQ(0u, caps.formatUsage[128]);
    EXPECT_EQ(0u, caps.formatUsage[49] & 16u);
    // The ungated rule still reads the driver.
    EXPECT_TRUE(caps.hasShadowSamplers);
}
}
