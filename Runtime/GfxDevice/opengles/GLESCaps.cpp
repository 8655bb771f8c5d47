/*
 * Works out what an OpenGL or OpenGL ES driver can do and records it in GraphicsCaps. InitGLESCaps
 * settles the API level, then runs the Detection steps over one shared caps object; later steps
 * read flags that earlier ones wrote, so their order matters. A typical rule accepts a feature
 * either because the level has it in core or because an extension is listed, and many rules ignore
 * extensions when the run is clamped. The format usage table is then filled from these flags, and
 * the render texture caps come last, from that table and the sample count.
 */
#include "Runtime/GfxDevice/opengles/GLESCaps.h"

#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"
#include "Runtime/GfxDevice/RenderTextureFormatTable.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/GfxDevice/opengles/GLESEnumTables.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <vector>

namespace
{
bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// State shared by the detection steps. InitGLESCaps binds gl to caps.gles, so both names reach one
// object. level and clamped are copies, so the struct has to be built after the level has been
// lowered to what the driver gives.
struct Detection
{
    GLESDriverQueries& driver;
    GraphicsCaps& caps;
    GraphicsCapsGLES& gl;
    int level;
    bool clamped;

    bool Has(const char* name) { return driver.HasExtension(name); }
    // Stops at the first listed name, so the order of the names affects only how many lookups are
    // made. An empty list gives false.
    bool HasAny(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            if (Has(name))
                return true;
        return false;
    }
    bool ES() const { return gles::IsESLevel(level); }
    bool Desktop() const { return gles::IsDesktopLevel(level); }
    // Both ends count. Levels 1 to 4 are OpenGL ES and 5 to 12 desktop OpenGL: 1 is ES 2.0, 2 is
    // ES 3.0, 6 is desktop 3.3, 7 is 4.0 and 12 is 4.5.
    bool In(int low, int high) const { return level >= low && level <= high; }
    // Reads the bit that DetectTextureFeatures settles. Before that step it holds only what the
    // level description put there.
    bool Compute() const { return (caps.shaderCaps & kShaderCapsCompute) != 0; }

    // The detection steps after the level, in their order.
    void ReadDriverStrings();
    void DetectVendors();
    void ReadLimits();
    void DetectTextureFeatures();
    void DetectFramebufferFeatures();
    void DetectShaderFeatures();
    void DeriveDependentLimits();
    void DetectMultisampling();
};

// Turns the driver's version into a level, on the desktop scale for requests above 4 and on the ES
// scale otherwise. Desktop 4.1 gives 7 + 1 = 8 and 3.3 gives 6. InitGLESCaps uses the result only
// as an upper bound, so 12 means "do not lower": a request for 3 on an ES 3.1 driver stays 3,
// while on ES 3.0 it drops to 2.
int DetectedLevel(int requested, int major, int minor)
{
    if (requested > 4)
    {
        if (major == 4)
            return 7 + minor;
        if (major == 3)
            return minor > 2 ? 6 : 5;
        return 12;
    }
    if (major == 2)
        return 1;
    if (major == 3 && minor == 0)
        return 2;
    return 12;
}

// Cuts at single blanks into three pieces at most and keeps the rest whole as a fourth. "OpenGL ES
// 3.0 Vendor build 7" gives "OpenGL", "ES", "3.0" and "Vendor build 7". An empty string gives one
// empty piece, so the result has at least one element.
std::vector<std::string> SplitVersion(const std::string& version)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= version.size() && pieces.size() < 3)
    {
        const size_t blank = version.find(' ', start);
        if (blank == std::string::npos)
        {
            pieces.push_back(version.substr(start));
            return pieces;
        }
        pieces.push_back(version.substr(start, blank - start));
        start = blank + 1;
    }
    // Reached only after three pieces were cut. When the third blank ends the string nothing
    // remains, and no fourth piece is added.
    if (start < version.size())
        pieces.push_back(version.substr(start));
    return pieces;
}

// Prints one extension line at a time, treating runs of carriage returns and newlines as a single
// break, so blank lines are dropped. A list that is empty or holds only line breaks is reported as
// a failure.
void PrintExtensionList(const std::string& list)
{
    size_t start = list.find_first_not_of("\r\n");
    if (list.empty() || start == std::string::npos)
    {
        ConsolePrintf("glGetString(GL_EXTENSIONS) - failure");
        return;
    }
    while (start < list.size())
    {
        size_t end = list.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = list.size();
        // Long lines go out in pieces of at most 1023 characters: a line of 2500 is printed as
        // 1023, 1023 and 454. The min keeps the last piece from running past the line's end into
        // the next one.
        for (size_t piece = start; piece < end; piece += 1023)
            ConsolePrintf("%s\n", list.substr(piece, std::min<size_t>(1023, end - piece)).c_str());
        start = list.find_first_not_of("\r\n", end);
        if (start == std::string::npos)
            break;
    }
}

// What the driver offers each family of formats (sampling, rendering, blending, compressed
// forms), from its level and extensions; the bit values are the usage bits they add.
struct FormatFeatures
{
    bool compute = false;
    bool es2 = false;
    bool desktop = false;
    bool floatTex = false;
    bool halfTex = false;
    bool packedFloatTex = false;
    bool sharedExponentTex = false;
    bool rgTex = false;
    bool norm16Tex = false;
    // The Any switches accept a different set of extensions from the plain ones and feed formats
    // 48 and 52, while renderF feeds 49 and 50 and renderH feeds 45 and 46.
    bool renderF = false;
    bool renderFAny = false;
    bool renderH = false;
    bool renderHAny = false;
    bool renderPackedApple = false;
    bool renderPacked = false;
    bool renderSnorm = false;
    bool renderNorm16 = false;
    bool floatBlend = false;
    bool s3tc = false;
    bool s3tcSRGB = false;
    bool rgtc = false;
    bool bptc = false;
    bool pvrtc = false;
    bool pvrtcSRGB = false;
    bool atc = false;
    bool astc = false;
    bool etc2 = false;
    bool etc1 = false;
    // Unlike the switches above, these hold finished usage sums: 2 for sampling, 8 for blending
    // and 16 for rendering, so 26 grants the three together and 2 grants sampling alone.
    uint32_t rgb10a2 = 0;
    uint32_t bgra = 0;
    uint32_t srgbR8 = 0;
    uint32_t srgbRG8 = 0;
    uint32_t srgb8 = 0;
};

// Relies on earlier steps: the compute bit and hasTextureSwizzle from DetectTextureFeatures, and
// the Adreno, Intel and AMD flags from DetectVendors. Called before them, it would read flags not
// yet settled and report the wrong formats.
FormatFeatures DetectFormatFeatures(Detection& d)
{
    GraphicsCaps& caps = d.caps;
    GraphicsCapsGLES& gl = d.gl;
    FormatFeatures f;
    f.compute = d.Compute();
    f.es2 = d.level == 1;
    f.desktop = d.Desktop();
    // From level 2 on, float and half-float textures are part of the API, so the extension and the
    // clamp matter only at level 1.
    f.floatTex = f.es2 ? (!d.clamped && d.Has("GL_OES_texture_float")) : true;
    f.halfTex = f.es2 ? (!d.clamped && d.Has("GL_OES_texture_half_float")) : true;
    f.packedFloatTex =
        f.es2 ? (!d.clamped && d.HasAny({"GL_APPLE_texture_packed_float", "GL_NV_packed_float"})) : true;
    // The shared-exponent format has no ES 2.0 upload without the Apple extension.
    f.sharedExponentTex = f.es2 ? (!d.clamped && d.Has("GL_APPLE_texture_packed_float")) : true;
    f.rgTex = f.es2 ? d.Has("GL_EXT_texture_rg") : true;
    // OpenGL ES 2.0 has no 16-bit normalized or signed normalized textures, whatever extensions
    // a driver lists for its later versions.
    f.norm16Tex = f.es2 ? false : d.In(2, 4) ? d.Has("GL_EXT_texture_norm16")
                                             : true;
    f.rgb10a2 = f.es2 ? (d.Has("GL_EXT_texture_type_2_10_10_10_REV") ? 26 : 0) : 26;
    // Desktop levels render to float formats without asking. ES levels need an extension even at
    // 3.x, where float textures can be sampled but are not renderable in core.
    f.renderF = f.desktop || (!d.clamped && d.Has("GL_EXT_color_buffer_float"));
    f.renderFAny = f.desktop || (!d.clamped && d.HasAny({"WEBGL_color_buffer_float", "GL_EXT_color_buffer_float"}));
    if (f.desktop)
        f.renderH = true;
    else if (!d.clamped)
    {
        // The full float extension covers half-float targets too, but Adreno 3xx renderers are
        // left out even when they list it. With only the half-float extension, levels 2 to 4
        // qualify directly, while level 1 must also list the red/green and half-float texture
        // extensions.
        if (d.Has("GL_EXT_color_buffer_float"))
            f.renderH = !(gl.isAdreno && Contains(caps.rendererString, "Adreno (TM) 3"));
        else if (d.Has("GL_EXT_color_buffer_half_float"))
            f.renderH = d.In(2, 4) || (d.Has("GL_EXT_texture_rg") && d.Has("GL_OES_texture_half_float"));
    }
    f.renderHAny =
        f.desktop || (!d.clamped && d.HasAny({"GL_EXT_color_buffer_float", "GL_EXT_color_buffer_half_float"}));
    // The level 1 branch also asks for the texture extension, because there the packed format
    // cannot be assumed to exist as a texture.
    if (!d.clamped)
        f.renderPackedApple = d.In(2, 4) ? d.Has("GL_APPLE_color_buffer_packed_float")
                                         : d.Has("GL_APPLE_texture_packed_float") &&
                                               d.Has("GL_APPLE_color_buffer_packed_float");
    // Desktop and level 4 need no extension, so a clamped run keeps this on there. Lower ES levels
    // get it only through the extensions below.
    f.renderPacked = f.desktop || d.level == 4;
    if (!f.renderPacked && !d.clamped)
    {
        if (d.level == 2 || d.level == 3)
            f.renderPacked = d.HasAny({"GL_EXT_color_buffer_float", "GL_APPLE_color_buffer_packed_float"});
        else if (f.es2)
            f.renderPacked = (d.Has("GL_APPLE_texture_packed_float") && d.Has("GL_APPLE_color_buffer_packed_float")) ||
                             d.Has("GL_NV_packed_float");
    }
    f.renderSnorm = f.desktop || (!f.es2 && d.Has("GL_EXT_render_snorm"));
    f.renderNorm16 = f.desktop || (!f.es2 && d.Has("GL_EXT_texture_norm16"));
    f.floatBlend = d.Has("EXT_float_blend");
    // The conditional applies to the whole chain of ors. Swizzling is enough by itself, since red
    // and blue can be exchanged when the texture is sampled, so a level 2 driver without a BGRA
    // extension still gets 2.
    f.bgra = f.desktop || gl.hasTextureSwizzle ||
                     d.HasAny({"GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888",
                         "GL_IMG_texture_format_BGRA8888"})
                 ? 2
                 : 0;
    f.srgbR8 = d.Has("GL_EXT_texture_sRGB_R8") ? 2 : 0;
    f.srgbRG8 = d.Has("GL_EXT_texture_sRGB_RG8") ? 2 : 0;
    f.srgb8 = !f.es2 ? 26 : (d.Has("GL_EXT_sRGB") ? 26 : 0);
    const bool notClamped = !d.clamped;
    f.s3tc = f.desktop || (notClamped && d.HasAny({"GL_EXT_texture_compression_s3tc",
                                             "WEBGL_compressed_texture_s3tc",
                                             "WEBKIT_WEBGL_compressed_texture_s3tc"}));
    // Intel renderers count as having the sRGB variants without listing an extension, as long as
    // the run is not clamped.
    f.s3tcSRGB = f.desktop || (notClamped && (d.HasAny({"GL_EXT_sRGB", "GL_NV_sRGB_formats"}) || gl.isIntel ||
                                                 d.Has("WEBGL_compressed_texture_s3tc_srgb")));
    f.rgtc =
        f.desktop || (notClamped && d.HasAny({"GL_ARB_texture_compression_rgtc", "GL_EXT_texture_compression_rgtc"}));
    // Level 9 is desktop 4.2, from which this holds without an extension and whether or not the
    // run is clamped. Desktop levels 5 to 8 must list the ARB extension.
    f.bptc = d.In(9, 12) || (notClamped && d.Has("GL_ARB_texture_compression_bptc"));
    f.pvrtc =
        notClamped && d.HasAny({"GL_IMG_texture_compression_pvrtc", "WEBGL_compressed_texture_pvrtc"});
    f.pvrtcSRGB = notClamped && d.Has("GL_EXT_pvrtc_sRGB");
    f.atc = notClamped && d.HasAny({"GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc",
                              "WEBGL_compressed_texture_atc"});
    // Level 4 is exempt from the clamp but not from the lookup: the driver still has to list one
    // of the names.
    f.astc = (notClamped || d.level == 4) &&
             d.HasAny({"GL_KHR_texture_compression_astc_ldr", "WEBGL_compressed_texture_astc_ldr"});
    // On AMD renderers this stays false at any level, which also leaves etc1 to its own
    // extensions.
    if (!gl.isAmd)
        f.etc2 = d.In(10, 12) || d.In(2, 4) ||
                 (notClamped && d.HasAny({"GL_ARB_ES3_compatibility", "WEBGL_compressed_texture_es3"}));
    // ETC2 decoders read ETC1 data, so etc2 implies etc1. In a clamped run that implication is the
    // only way to get it.
    f.etc1 =
        notClamped ? (d.HasAny({"GL_OES_compressed_ETC1_RGB8_texture", "WEBGL_compressed_texture_etc1"}) || f.etc2)
                   : f.etc2;
    return f;
}

// The usage bits of every graphics format, from the driver's features.
void FillFormatUsage(GraphicsCaps& caps, const GraphicsCapsGLES& gl, const FormatFeatures& f)
{
    // Bit 4 is the random-write bit and needs compute. The desktop-only form serves formats that
    // get the bit on desktop levels alone: with compute, format 13 gets 4 + 26 = 30 on desktop but
    // 26 on ES 3.1, while format 16 gets 30 on both.
    const uint32_t compute4 = f.compute ? 4 : 0;
    const uint32_t desktopCompute4 = f.desktop ? compute4 : 0;
    const uint32_t sampleUnlessES2 = f.es2 ? 0 : 2;
    const uint32_t allUnlessES2 = f.es2 ? 0 : 26;
    const uint32_t desktop24 = f.desktop ? 24 : 0;
    // Usage values are built by adding, not by or-ing, so the terms for one format must not share
    // a bit. Adding 2 twice would give 4 and turn sampling into random write.
    auto b = [](bool condition, uint32_t value) { return condition ? value : 0u; };

    uint32_t* u = caps.formatUsage;
    // The clear comes first because not every index is assigned below: 58, 75 and 140, for
    // example, stay 0 and count as unsupported.
    std::fill(u, u + kGraphicsFormatCount, 0u);
    u[1] = f.srgbR8;
    u[2] = f.srgbRG8;
    u[3] = u[4] = f.srgb8;
    u[5] = u[6] = desktopCompute4 + b(f.rgTex, 26);
    u[7] = 26;
    u[8] = compute4 + 26;
    // Sampling and rendering are granted separately here. On ES 3.0 without the signed normalized
    // rendering extension these formats get 2; with it they get 2 + 24 = 26.
    u[9] = u[10] = desktopCompute4 + sampleUnlessES2 + b(f.renderSnorm, 24);
    u[11] = desktop24 + sampleUnlessES2;
    u[12] = compute4 + sampleUnlessES2 + b(f.renderSnorm, 24);
    for (int i : {13, 14, 17, 18, 29, 30, 33, 34, 38, 42})
        u[i] = desktopCompute4 + allUnlessES2;
    for (int i : {15, 19, 31, 35, 39, 43})
        u[i] = allUnlessES2;
    for (int i : {16, 20, 32, 36, 37, 40, 41, 44})
        u[i] = compute4 + allUnlessES2;
    // Formats 21 to 28 rest on the 16-bit normalized switches, so on ES 2.0 the sampling bit is
    // off for the whole group. Formats 23 and 27 can be rendered to on desktop only and never get
    // the random-write bit.
    for (int i : {21, 22, 24})
        u[i] = desktopCompute4 + b(f.norm16Tex, 2) + b(f.renderNorm16, 24);
    u[23] = u[27] = desktop24 + b(f.norm16Tex, 2);
    for (int i : {25, 26, 28})
        u[i] = desktopCompute4 + b(f.norm16Tex, 2) + b(f.renderSnorm, 24);
    // Sampling needs both the half-float and the red/green texture support, which matters at level
    // 1, where each is a separate extension. ES 3.0 with the half-float rendering extension gives
    // 2 + 24 = 26.
    u[45] = u[46] = desktopCompute4 + b(f.halfTex && f.rgTex, 2) + b(f.renderH, 24);
    u[47] = desktop24 + b(f.halfTex, 2);
    u[48] = compute4 + b(f.halfTex, 2) + b(f.renderHAny, 24);
    // For 32-bit float targets, blending is a separate grant from rendering. ES 3.0 that lists the
    // colour buffer extension but no float blending gets 2 + 16 = 18. The blend bit also depends
    // on the render switch, so it never appears without bit 16.
    u[49] = compute4 + b(f.floatTex && f.rgTex, 2) + b(f.renderF, 16) + b(f.renderF && f.floatBlend, 8);
    u[50] = desktopCompute4 + b(f.floatTex && f.rgTex, 2) + b(f.renderF, 16) + b(f.renderF && f.floatBlend, 8);
    // Rendering to this format is a desktop matter: ES levels get the sampling bit at most,
    // whatever colour buffer extensions they list.
    u[51] = f.desktop ? 16 + b(f.floatTex, 2) + b(f.floatBlend, 8) : b(f.floatTex, 2);
    u[52] = compute4 + b(f.floatTex, 2) + b(f.renderFAny, 16) + b(f.renderFAny && f.floatBlend, 8);
    u[53] = u[54] = u[55] = 26;
    u[56] = u[57] = desktopCompute4 + f.rgb10a2;
    u[59] = b(f.packedFloatTex, 2) + b(f.renderPackedApple, 24);
    u[60] = desktopCompute4 + b(f.sharedExponentTex, 2) + b(f.renderPacked, 24);
    // The conditional covers the whole or. ES 2.0 always gets sampling, while later levels get it
    // only when a red/green texture can be swizzled to stand in for the format.
    u[61] = f.es2 || (f.rgTex && gl.hasTextureSwizzle) ? 2 : 0;
    u[62] = f.norm16Tex && gl.hasTextureSwizzle ? 2 : 0;
    // These depend wholly on swizzling, so on the renderers for which DetectTextureFeatures turns
    // it off they drop to 0.
    u[63] = u[65] = b(gl.hasTextureSwizzle, 2);
    u[64] = u[66] = f.bgra;
    for (int i : {67, 68, 69, 70, 71, 72, 73, 74, 76, 77})
        u[i] = sampleUnlessES2;
    u[87] = 26;
    // Formats 88 and 89 read flags written by DetectFramebufferFeatures, which therefore has to
    // run before this table is filled.
    u[88] = b(gl.hasDepth24, 26);
    u[89] = b(gl.hasPackedDepthStencil, 26);
    u[90] = u[91] = u[92] = allUnlessES2;
    // In the S3TC and PVRTC ranges, formats alternate between two switches: odd indices follow the
    // sRGB one and even indices the plain one. Compressed formats get the sampling bit only, as
    // they cannot be render targets.
    for (int i : {93, 95, 97})
        u[i] = b(f.s3tcSRGB, 2);
    for (int i : {94, 96, 98})
        u[i] = b(f.s3tc, 2);
    for (int i = 99; i <= 102; ++i)
        u[i] = b(f.rgtc, 2);
    for (int i = 103; i <= 106; ++i)
        u[i] = b(f.bptc, 2);
    for (int i : {107, 109, 111, 113})
        u[i] = b(f.pvrtcSRGB, 2);
    for (int i : {108, 110, 112, 114})
        u[i] = b(f.pvrtc, 2);
    u[115] = u[116] = b(f.atc, 2);
    u[117] = b(f.etc1, 2);
    for (int i = 118; i <= 127; ++i)
        u[i] = b(f.etc2, 2);
    for (int i = 128; i <= 139; ++i)
        u[i] = b(f.astc, 2);
    // These two can be rendered to and blended but carry no sampling bit. The two after them get
    // only the render bit, and only with depth textures or shadow samplers.
    u[141] = u[142] = 24;
    u[143] = b(caps.hasDepthTextures, 16);
    u[144] = b(caps.hasShadowSamplers, 16);
}

void DetectFormatUsage(Detection& d)
{
    FillFormatUsage(d.caps, d.gl, DetectFormatFeatures(d));
}

// What render textures may ask, from the format usage and the detected features.
void DetectRenderTextureCaps(GraphicsCaps& caps, int level)
{
    // Needs formatUsage filled and maxSamples set, so it runs after both FillFormatUsage and
    // DetectMultisampling.
    RenderTextureCaps& rt = caps.renderTextures;
    const bool es2 = level == 1;
    const int maxSamples = std::max(1, caps.gles.maxSamples);
    // Bit n of the mask stands for n samples. With a maximum of 4 the loop sets bits 1, 2 and 4,
    // giving 2 + 4 + 16 = 22. The bound of 64 keeps the shift within the 64-bit mask, and one
    // sample is always included.
    uint64_t sampleMask = 0;
    for (int samples = 1; samples <= maxSamples && samples < 64; samples *= 2)
        sampleMask |= uint64_t(1) << samples;
    for (int format = 0; format < kRenderTextureFormatCount; ++format)
    {
        const int graphics = kRenderTextureGraphicsFormats[format].linear;
        // A table entry of 0 or less means there is no matching graphics format, so the usage is 0
        // and the render texture format is reported as unsupported.
        const uint32_t usage = graphics > 0 ? caps.formatUsage[graphics] : 0;
        rt.supportsFormat[format] = (usage & kUsageRender) != 0;
        rt.supportsRandomWriteFormat[format] = (usage & kUsageRandomWrite) != 0;
        const int srgb = kRenderTextureGraphicsFormats[format].sRGB;
        // A format without an sRGB partner falls back to its linear usage, so its sRGB mask then
        // equals the linear one.
        const uint32_t srgbUsage = srgb > 0 ? caps.formatUsage[srgb] : usage;
        rt.colorSampleMasks[format] = rt.supportsFormat[format] ? sampleMask : 0;
        rt.colorSampleMasksSRGB[format] = (srgbUsage & kUsageRender) != 0 ? sampleMask : 0;
    }
    // Entries 7 and 9 do not keep what the loop computed: 7 follows format 0, and 9 accepts either
    // 2 or 0. The overrides must stay after the loop, or it would overwrite them.
    rt.supportsFormat[7] = rt.supportsFormat[0];
    rt.supportsFormat[9] = rt.supportsFormat[2] || rt.supportsFormat[0];
    rt.defaultFormat = 0;
    // HDR targets fall back to format 0, the ordinary default, when format 2 cannot be rendered
    // to.
    rt.defaultHDRFormat = rt.supportsFormat[2] ? 2 : 0;
    for (uint64_t& mask : rt.depthSampleMasks)
        mask = sampleMask;
    // The caps use 1 for restricted and 2 for full support of sizes that are not powers of two.
    // Only full support passes here; 1 becomes 0.
    rt.npotSupport = caps.npotSupport >= 2 ? 2 : 0;
    rt.hasRandomWrite = (caps.shaderCaps & kShaderCapsRandomWrite) != 0;
    rt.hasCubemap = true;
    // The device draws into depth textures as 2D surfaces only: a depth cube's faces cannot be
    // rendered, so cube shadows keep their distances in colour.
    rt.hasDepthCubemap = false;
    rt.has3DTextures = caps.has3DTextures;
    // Stricter than has3DTextures: an ES 2.0 driver with the 3D texture extension can sample
    // volumes but is not offered volume render targets.
    rt.has3D = caps.has3DTextures && !es2;
    rt.has2DArrayTextures = (caps.shaderCaps & kShaderCaps2DArray) != 0;
    rt.hasCubeArrayTextures = (caps.shaderCaps & kShaderCapsCubeArray) != 0;
    rt.hasNativeDepthTextures = caps.hasDepthTextures;
    rt.hasNativeShadowMaps = caps.hasNativeShadowMaps;
    rt.hasMipMaps = true;
    rt.noMipsOn3D = false;
    rt.hasMultisampling = maxSamples > 1;
    rt.hasMultisampled2DArray = false;
    rt.canSampleMultisampled2D = false;
    rt.canSampleMultisampled2DArray = false;
    rt.hasMemorylessMSAA = false;
    rt.canSampleDepthOfColorTextures = caps.hasDepthTextures && !es2;
    rt.hasDynamicResolution = false;
    // OpenGL ES textures and the back buffer share their row order.
    rt.needsNoFlip = true;
}
}

// Takes the clamp as an argument instead of reading the shared state. Either vendor's form of the
// extension will do; DetectMultisampling later picks the matching limit to query.
bool HasMultisampledRenderToTexture(GLESDriverQueries& driver, bool clamped)
{
    if (clamped)
        return false;
    return driver.HasExtension("GL_EXT_multisampled_render_to_texture") ||
           driver.HasExtension("GL_IMG_multisampled_render_to_texture");
}

bool HasTextureStorage(GLESDriverQueries& driver, int level, bool clamped, int versionFromString)
{
    // Texture storage is core in desktop 4.2 and ES 3.0, hence the two ranges. This test comes
    // before the clamp, which only shuts off the extension route.
    if ((level >= 9 && level <= 12) || (level >= 2 && level <= 4))
        return true;
    if (clamped)
        return false;
    if (driver.HasExtension("GL_ARB_texture_storage"))
        return true;
    if (!driver.HasExtension("GL_EXT_texture_storage"))
        return false;
    // On a level 1 context the EXT extension counts only with the Apple max-level extension beside
    // it or when the version string names a major version above 2. "OpenGL ES 2.0" without the
    // Apple extension gives false, and "OpenGL ES 3.0" gives true.
    if (level == 1 && !driver.HasExtension("GL_APPLE_texture_max_level"))
        return versionFromString > 2;
    return true;
}

// Core from level 2 on. At level 1 the NV route needs both extensions: one to select several
// outputs and one to provide the attachment points they write to.
bool HasDrawBuffers(GLESDriverQueries& driver, int level)
{
    if (level >= 2 && level <= 12)
        return true;
    if (level != 1)
        return false;
    return driver.HasExtension("WEBGL_draw_buffers") ||
           (driver.HasExtension("GL_NV_draw_buffers") && driver.HasExtension("GL_NV_fbo_color_attachments"));
}

// NVIDIA, Tegra and Adreno are refused even when they list the extension. The vendor flags are
// read from caps, so DetectVendors must have run.
bool HasDisjointTimerQuery(GLESDriverQueries& driver, const GraphicsCaps& caps, bool clamped)
{
    if (caps.gles.isNvidia || caps.gles.isTegra || caps.gles.isAdreno || clamped)
        return false;
    return driver.HasExtension("GL_EXT_disjoint_timer_query");
}

namespace
{
// The driver's strings and the version the version string gives.
void Detection::ReadDriverStrings()
{
    caps.vendorString = driver.GetString(GL_VENDOR);
    caps.rendererString = driver.GetString(GL_RENDERER);
    caps.versionString = driver.GetString(GL_VERSION);
    gl.noExtensions = clamped;
    caps.driverVersionString = "n/a";
    gl.versionFromString = 0;
    const std::vector<std::string> pieces = SplitVersion(caps.versionString);
    // Only ES strings carry their version in the third piece. atoi stops at the dot, so "3.0"
    // gives 3; for other strings versionFromString stays 0. A fourth piece, if present, becomes
    // the driver version in place of "n/a".
    if (pieces.size() >= 3 && pieces[0] == "OpenGL" && pieces[1] == "ES")
    {
        gl.versionFromString = atoi(pieces[2].c_str());
        if (pieces.size() >= 4)
            caps.driverVersionString = pieces[3];
    }
    // Desktop drivers usually start the string with the number, so "4.1 ..." becomes "OpenGL 4.1
    // ...", while a string that already starts with "OpenGL" is kept unchanged.
    caps.fullVersionString =
        !pieces.empty() && pieces[0] == "OpenGL" ? caps.versionString : "OpenGL " + caps.versionString;
    caps.usesGLStyleClipSpace = true;
    caps.glConventionsCode = 1;
}

// The vendor flags from the renderer and vendor strings.
void Detection::DetectVendors()
{
    // The flags come from substring tests and are not exclusive. Vivante alone is looked up in the
    // vendor string.
    const std::string& renderer = caps.rendererString;
    gl.isVideoCore = Contains(renderer, "VideoCore");
    gl.isPowerVR = Contains(renderer, "PowerVR");
    gl.isMali = Contains(renderer, "Mali");
    gl.isAdreno = Contains(renderer, "Adreno");
    gl.isTegra = Contains(renderer, "Tegra");
    gl.isIntel = Contains(renderer, "Intel");
    gl.isNvidia = Contains(renderer, "NVIDIA");
    gl.isAmd = Contains(renderer, "AMD") || Contains(renderer, "ATI");
    gl.isVivante = Contains(caps.vendorString, "Vivante");
    gl.isLegacyES2Gpu = false;
    // Old GPUs are flagged only on a level 1 context. The names are prefixes of whole series:
    // "Adreno (TM) 2" also matches "Adreno (TM) 225".
    if (level == 1)
        for (const char* name : {"Mali-200", "Mali-300", "Mali-400", "Mali-450", "Mali-470", "PowerVR SGX",
                 "Adreno (TM) 2", "Tegra 3", "Tegra 4", "Vivante GC1000", "VideoCore IV", "Bluestacks"})
            if (Contains(renderer, name))
                gl.isLegacyES2Gpu = true;
    // The devices this player was made for all have PowerVR GPUs.
    gl.isPowerVR = true;
    // The copies are taken after isPowerVR has been forced on, so isPowerVROrMali is true whatever
    // the renderer string says.
    gl.isAdrenoCopy = gl.isAdreno;
    gl.isPowerVROrMali = gl.isPowerVR || gl.isMali;
    caps.glesFixedFlagA = true;
    caps.glesFixedFlagB = true;
}

// Limits (those that depend on features follow their rules), memory and device.
void Detection::ReadLimits()
{
    // The caps at 32 units here and 15 vertex attributes below bound what is recorded, however
    // much more the driver offers: a driver reporting 16 attributes is recorded with 15.
    caps.maxTextureUnits = std::min(driver.GetInteger(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    gl.hasVertexTextures = driver.GetInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0;
    caps.maxTextureSize = driver.GetInteger(GL_MAX_TEXTURE_SIZE);
    caps.maxCubeMapSize = driver.GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    // The layer limit is queried only when the level's feature mask includes 2D arrays, since ES
    // 2.0 does not know the enum. This is why shaderCaps must be seeded before this step.
    caps.maxTextureArraySlices =
        (caps.shaderCaps & kShaderCaps2DArray) != 0 ? driver.GetInteger(GL_MAX_ARRAY_TEXTURE_LAYERS) : 1;
    caps.maxRenderbufferSize = driver.GetInteger(GL_MAX_RENDERBUFFER_SIZE);
    gl.maxVertexAttributes = std::min(driver.GetInteger(GL_MAX_VERTEX_ATTRIBS), 15);
    // ES 2.0 states this limit in four-component vectors, later versions in single components. 128
    // vectors are stored as 512, so readers can compare one unit across levels.
    gl.maxVertexUniformComponents = level == 1 ? driver.GetInteger(GL_MAX_VERTEX_UNIFORM_VECTORS) * 4
                                               : driver.GetInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    gl.constant64 = 64;
    caps.vertexFormatMaskA = 15;
    std::fill(std::begin(caps.vertexFormatMasks), std::end(caps.vertexFormatMasks), 15);

    // Step 5: memory and device.
    caps.videoMemoryMB = float(GetGraphicsMemoryMBEstimate());
    caps.isRecentIOSDevice = shell::DeviceGeneration() > 17;
}

// Feature rules, in order: compute, drawing and texture features.
void Detection::DetectTextureFeatures()
{
    const bool es = ES();
    const bool desktop = Desktop();
    const std::string& renderer = caps.rendererString;
    gl.canRenderToMipLevels = level == 1 ? Has("GL_OES_fbo_render_mipmap") : true;
    caps.hasStereoscopic3D = desktop && driver.GetInteger(GL_STEREO) == 1;
    gl.hasDebugLabel = Has("GL_EXT_debug_label");
    gl.hasNVDepthNonlinear = !clamped && Has("GL_NV_depth_nonlinear");
    gl.hasNVCoverageSample = !clamped && Has("GL_NV_coverage_sample");
    // Compute is core from desktop 4.3, which is level 10, and from ES 3.1, which is level 3.
    // Below that, three extensions are needed together, since a compute shader has to write its
    // results to images or buffers.
    const bool computeLevel = In(10, 12) || In(3, 4);
    const bool compute = computeLevel || (!clamped && Has("GL_ARB_compute_shader") &&
                                             Has("GL_ARB_shader_image_load_store") &&
                                             Has("GL_ARB_shader_storage_buffer_object"));
    // Both branches write the bit, so this rule overrides what the level description seeded. The
    // other shaderCaps rules that clear as well as set work the same way.
    if (compute)
        caps.shaderCaps |= kShaderCapsCompute;
    else
        caps.shaderCaps &= ~uint32_t(kShaderCapsCompute);
    gl.hasDrawIndirect = In(7, 12) || In(3, 4) || (!clamped && Has("GL_ARB_draw_indirect"));
    gl.hasBaseVertex = desktop || (!clamped && HasAny({"GL_EXT_draw_elements_base_vertex",
                                                   "GL_OES_draw_elements_base_vertex",
                                                   "GL_ARB_draw_elements_base_vertex"}));
    // The conditional covers the whole chain: 2 when one buffer can be copied to another on the
    // GPU, 1 otherwise.
    gl.bufferCopyMode = desktop || In(2, 4) || (!clamped && Has("GL_ARB_copy_buffer")) ? 2 : 1;
    gl.hasSRGBDecode = !clamped && Has("GL_EXT_texture_sRGB_decode");
    // ES 2.0 must offer sRGB for both plain and PVRTC textures; one extension without the other
    // leaves linear rendering off.
    caps.hasSRGBTextures = level == 1 ? Has("GL_EXT_sRGB") && Has("GL_EXT_pvrtc_sRGB") : true;
    // Linear rendering rests on sampling and writing sRGB; image effects on rendering to textures,
    // which every level has.
    caps.hasLinearRendering = caps.hasSRGBTextures;
    caps.imageEffects = 1;
    gl.hasTextureViews =
        In(10, 12) || (!clamped && HasAny({"GL_ARB_texture_view", "GL_OES_texture_view", "GL_EXT_texture_view"}));
    caps.hasMipLodBias = desktop;
    caps.hasMipMaxLevel = level != 1 || (!clamped && Has("GL_APPLE_texture_max_level"));
    gl.hasTextureBaseLevel = level != 1;
    // Level 2 and up have full support in core. At level 1, VideoCore and clamped runs stay at 1
    // even if the driver lists the extension.
    if (level != 1)
        caps.npotSupport = 2;
    else if (gl.isVideoCore || clamped)
        caps.npotSupport = 1;
    else
        caps.npotSupport = Has("GL_OES_texture_npot") ? 2 : 1;
    caps.npotSupportCopy = caps.npotSupport;
    caps.hasMirrorOnce = In(11, 12) || (!clamped && HasAny({"GL_EXT_texture_mirror_clamp_to_edge",
                                                        "GL_ARB_texture_mirror_clamp_to_edge",
                                                        "GL_EXT_texture_mirror_clamp",
                                                        "GL_ATI_texture_mirror_once"}));
    // A listed extension is not enough: some drivers refuse the enum at this level, and a claim
    // they refuse would raise an error and keep the old wrap on every texture that asks for it.
    if (caps.hasMirrorOnce)
        caps.hasMirrorOnce = driver.AcceptsTextureWrapMode(GL_MIRROR_CLAMP_TO_EDGE);
    // Uses versionFromString, so ReadDriverStrings has to come first.
    gl.hasTextureStorage = HasTextureStorage(driver, level, clamped, gl.versionFromString);
    gl.hasBGRA8Storage = !clamped && driver.HasExtension("GL_EXT_texture_storage");
    caps.hasSparseTextures = !clamped && HasAny({"GL_ARB_sparse_texture", "GL_EXT_sparse_texture"});
    if (In(10, 12))
        gl.hasTextureBuffer = true;
    else
        gl.hasTextureBuffer = In(3, 4) && !clamped && Has("GL_EXT_texture_buffer");
    // Marks the level 1 case, where storage is available only as an extension and not as a core
    // call.
    gl.useTexStorageEXT = level == 1 ? HasTextureStorage(driver, 1, clamped, gl.versionFromString) : false;
    // These renderers lose swizzling at any level, even where it is core. DetectFormatFeatures and
    // FillFormatUsage read the flag, so the formats that rest on it disappear with it.
    if (Contains(renderer, "Radeon HD 2") || Contains(renderer, "Radeon HD 3") || Contains(renderer, "Radeon HD 4"))
        gl.hasTextureSwizzle = false;
    else
        gl.hasTextureSwizzle = In(6, 12) || In(2, 4) ||
                               (!clamped && HasAny({"GL_ARB_texture_swizzle", "GL_EXT_texture_swizzle"}));
    gl.isESFlag = es;
    caps.has3DTextures = level == 1 ? Has("GL_OES_texture_3D") : true;
    // Core from level 7, which is desktop 4.0. Only levels 5 and 6 may gain it by extension, so on
    // ES levels the bit is cleared.
    if (In(7, 12) || (In(5, 6) && !clamped && HasAny({"GL_ARB_texture_cube_map_array", "GL_OES_texture_cube_map_array", "GL_EXT_texture_cube_map_array"})))
        caps.shaderCaps |= kShaderCapsCubeArray;
    else
        caps.shaderCaps &= ~uint32_t(kShaderCapsCubeArray);
    gl.hasDirectStateAccess =
        level == 12 || (!clamped && HasAny({"GL_EXT_direct_state_access", "GL_ARB_direct_state_access"}));
    // The value is a bit set: 31 turns on its five lowest bits together, and 0 means no direct
    // copies between textures.
    caps.copyTextureSupport =
        In(10, 12) || level == 4 ||
                (!clamped && HasAny({"GL_ARB_copy_image", "GL_OES_copy_image", "GL_EXT_copy_image"}))
            ? 31
            : 0;
    caps.hasHalfFloatLinearFilter =
        level == 1 ? HasAny({"GL_OES_texture_half_float_linear", "GL_ARB_texture_float"}) : true;
    caps.hasFloatLinearFilter = es ? HasAny({"GL_OES_texture_float_linear", "GL_ARB_texture_float"}) : true;
    caps.isDesktopFlagA = !es;
    gl.hasSeamlessCubeMap = desktop || HasCommandLineArgument("force-desktop-glcontext");
    gl.hasSamplerObjects = In(6, 12) || In(2, 4) || (!clamped && Has("GL_ARB_sampler_objects"));
    gl.hasInternalFormatQuery2 = In(10, 12) || (!clamped && Has("GL_ARB_internalformat_query2"));
    // The limit's enum belongs to the extension, so it is queried only when that is listed. A
    // value of 1 means no anisotropic filtering, which hasAnisoFilter reflects.
    if (!clamped && HasAny({"GL_EXT_texture_filter_anisotropic", "WEBKIT_EXT_texture_filter_anisotropic"}))
        caps.maxAnisotropy = driver.GetInteger(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
    else
        caps.maxAnisotropy = 1;
    caps.hasAnisoFilter = caps.maxAnisotropy > 1;
}

// Feature rules, continued: the back buffer, depth, framebuffers and buffers.
void Detection::DetectFramebufferFeatures()
{
    const bool es = ES();
    const bool desktop = Desktop();
    gl.backBufferFormatCode = 0;
    if (es)
    {
        // Starts zeroed, so entries the driver leaves unwritten cannot match. The first three are
        // compared as 5, 6 and 5, the bit counts of a 16-bit colour buffer; other layouts keep
        // code 0.
        int format[10] = {};
        driver.DefaultFramebufferFormat(format);
        if (format[0] == 5 && format[1] == 6 && format[2] == 5)
            gl.backBufferFormatCode = 4;
    }
    caps.has3DAndArrayTextures = caps.has3DTextures && (caps.shaderCaps & kShaderCaps2DArray) != 0;
    // Set only for Adreno on level 1 without the cube depth extension. It also withholds
    // hasDepthStencilTextures below, and through that both deferred shading flags.
    gl.adrenoNoDepthCubeMap = level == 1 && gl.isAdreno && !Has("GL_OES_depth_texture_cube_map");
    caps.hasDepthTextures = level == 1 ? HasAny({"GL_OES_depth_texture", "GL_GOOGLE_depth_texture",
                                             "WEBGL_depth_texture", "GL_WEBGL_depth_texture",
                                             "GL_ARB_depth_texture"})
                                       : true;
    gl.hasPackedDepthStencil =
        In(2, 12) || (level == 1 && HasAny({"GL_OES_packed_depth_stencil", "GL_EXT_packed_depth_stencil"}));
    caps.hasDepthStencilTextures = caps.hasDepthTextures && !gl.adrenoNoDepthCubeMap && gl.hasPackedDepthStencil;
    gl.hasInvalidateFramebuffer =
        In(10, 12) || In(2, 4) ||
        (!clamped && HasAny({"GL_ARB_invalidate_subdata", "GL_EXT_discard_framebuffer"}));
    // Blitting is core on desktop and ES 3.x. At level 1 the NV route needs two extensions, since
    // the source buffer of a blit must be selectable as well.
    if (desktop || In(2, 4))
        gl.hasBlitFramebuffer = true;
    else
        gl.hasBlitFramebuffer = !clamped && ((Has("GL_NV_framebuffer_blit") && Has("GL_NV_read_buffer")) ||
                                                Has("GL_ARB_framebuffer_blit"));
    // Apple's extension resolves multisampled framebuffers with a call of its own, so a resolve is
    // possible even without general blitting.
    gl.hasMSAAResolve = gl.hasBlitFramebuffer || Has("GL_APPLE_framebuffer_multisample");
    gl.hasBlitScaled = !clamped && Has("GL_EXT_framebuffer_multisample_blit_scaled");
    // On desktop levels the flag is set whether or not the compatibility extension is there.
    gl.desktopES2CompatFlag = !es;
    gl.hasDrawBuffers = HasDrawBuffers(driver, level);
    gl.hasDepth24 = level == 1 ? Has("GL_OES_depth24") : true;
    caps.isES2LevelCode = gl.level == 1 ? 1 : 0;
    caps.isDesktopFlagB = !es;
    if (es)
        gl.noIntelFlag = true;
    else if (In(8, 12))
        gl.noIntelFlag = !gl.isIntel;
    else
        gl.noIntelFlag = !clamped && !gl.isIntel && Has("GL_ARB_ES2_compatibility");
    // The conditional applies to the whole and: only Vivante GPUs that can resolve use the draw
    // target. Both flags must be settled by this point.
    gl.resolveFramebufferTarget = gl.hasMSAAResolve && gl.isVivante ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    gl.hasClearDepthf = In(8, 12) || In(1, 4) || (!clamped && Has("GL_ARB_ES2_compatibility"));
    caps.hasShadowSamplers = Has("GL_EXT_shadow_samplers");
    caps.hasNativeShadowMaps = caps.hasShadowSamplers;
    // The mask has the same form as the vertex format masks in ReadLimits: 15 where half-float
    // vertices are available, 0 where they are not.
    caps.vertexFormatHalfMask =
        desktop || In(2, 4) ? 15 : (!clamped && Has("GL_OES_vertex_half_float") ? 15 : 0);
    caps.has32BitIndexBuffer = desktop || In(2, 4) || (!clamped && Has("GL_OES_element_index_uint"));
    gl.hasMapBuffer = desktop || (!clamped && HasAny({"GL_OES_mapbuffer", "GL_ARB_vertex_buffer_object"}));
    gl.hasMapBufferRange =
        desktop || In(2, 4) || (!clamped && HasAny({"GL_EXT_map_buffer_range", "GL_ARB_map_buffer_range"}));
    gl.hasCopyBuffer = desktop || In(2, 4) || (!clamped && Has("GL_ARB_copy_buffer"));
    caps.hasShadowCompare = caps.hasNativeShadowMaps;
}

// Feature rules, continued: levels, shader stages, instancing, blending and queries.
void Detection::DetectShaderFeatures()
{
    const bool es = ES();
    const bool desktop = Desktop();
    const std::string& renderer = caps.rendererString;
    gl.isLevel31OrAboveA = gl.isLevel31OrAboveB = caps.isLevel31OrAboveC = In(3, 12);
    gl.hasES3Compatibility = desktop && Has("GL_ARB_ES3_compatibility");
    gl.hasES31Compatibility = desktop && Has("GL_ARB_ES3_1_compatibility");
    gl.hasHighpFragment = level == 1 ? driver.HasHighpFragment() : true;
    caps.isESFlag = es;
    gl.hasShaderTextureLod = level == 1 ? Has("GL_EXT_shader_texture_lod") : true;
    gl.hasFenceSync = In(2, 12);
    // Multiview is an extension question, so a clamped detection leaves it off.
    if (In(2, 4) && !clamped)
    {
        // Outside this branch neither flag is written, so both keep the value that caps came in
        // with. The later tests for layered rendering and stereoPathCode depend on that value.
        gl.hasMultiview = Has("GL_OVR_multiview");
        caps.hasMultiviewMSRTT = Has("GL_OVR_multiview_multisampled_render_to_texture");
    }
    if (In(4, 12) || caps.hasMultiviewMSRTT)
        caps.hasLayeredRendering = true;
    gl.adrenoWorkaroundA = gl.isAdreno;
    gl.isAdreno4To6 = gl.isAdreno && es &&
                      (Contains(renderer, "Adreno (TM) 4") || Contains(renderer, "Adreno (TM) 5") ||
                          Contains(renderer, "Adreno (TM) 6"));
    gl.isVivanteCopy = gl.isVivante;
    // DetectVendors sets isPowerVR unconditionally, so this player ends up with 128 for both
    // values.
    if (gl.isAdreno || gl.isPowerVR)
    {
        gl.instancingLimitA = 128;
        gl.instancingArraySize = 128;
    }
    else
    {
        gl.instancingLimitA = -1;
        gl.instancingArraySize = 2;
    }
    gl.hasFullMipChainStorage = level != 1 || (!clamped && Has("GL_APPLE_texture_max_level"));
    // The list holds the usable program kinds, and the count must be reset first because addKind
    // appends at it. Level 12 gives 6, 7, 8; level 4 gives 4, 3, 2; level 1 gives only 5. The
    // array therefore needs room for three entries.
    gl.programKindCount = 0;
    auto addKind = [this](int kind) { gl.programKinds[gl.programKindCount++] = kind; };
    if (desktop)
    {
        addKind(6);
        if (In(8, 12))
            addKind(7);
        if (In(10, 12))
            addKind(8);
    }
    else if (es)
    {
        if (level == 1)
            addKind(5);
        if (In(2, 4))
            addKind(4);
        if (In(3, 4))
            addKind(3);
        if (level == 4)
            addKind(2);
    }
    // Same as "not clamped, or level 4": at that level geometry and tessellation extensions are
    // honoured even in a clamped run.
    const bool extensionShaders = !(clamped && level != 4);
    if (desktop || (extensionShaders && HasAny({"GL_ARB_geometry_shader4", "GL_OES_geometry_shader",
                                            "GL_EXT_geometry_shader"})))
        caps.shaderCaps |= kShaderCapsGeometry;
    else
        caps.shaderCaps &= ~uint32_t(kShaderCapsGeometry);
    gl.hasProgramPointSize = desktop;
    if (In(7, 12) || (extensionShaders && HasAny({"GL_ARB_tessellation_shader", "GL_OES_tessellation_shader",
                                              "GL_EXT_tessellation_shader"})))
        caps.shaderCaps |= kShaderCapsTessellation;
    else
        caps.shaderCaps &= ~uint32_t(kShaderCapsTessellation);
    // ES 2.0 has no transform feedback. Level 7 and up query the limit and store 4 at most; levels
    // 2 to 6 store 1 unless the ARB extension allows the query.
    if (level == 1)
        gl.maxTransformFeedbackBuffers = 0;
    else if (In(7, 12))
        gl.maxTransformFeedbackBuffers = std::min(driver.GetInteger(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4);
    else
        gl.maxTransformFeedbackBuffers = !clamped && Has("GL_ARB_transform_feedback3")
                                             ? std::min(driver.GetInteger(GL_MAX_TRANSFORM_FEEDBACK_BUFFERS), 4)
                                             : 1;
    // The workaround switch is read but not set by the detection, so the caller must have decided
    // it beforehand. It also removes instancing, which is only granted together with uniform
    // buffers.
    if (gl.noUniformBuffersWorkaround)
        gl.hasUniformBuffers = false;
    else
        gl.hasUniformBuffers = desktop || In(2, 4) || (!clamped && Has("GL_ARB_uniform_buffer_object"));
    bool instancing = gl.hasUniformBuffers;
    // On ES 2.0 uniform buffers are not enough: a draw-instanced extension must be listed too, and
    // a clamped run gets neither.
    if (level == 1)
        instancing = !clamped && gl.hasUniformBuffers &&
                     HasAny({"GL_NV_draw_instanced", "GL_EXT_draw_instanced", "GL_ARB_draw_instanced",
                         "ANGLE_instanced_arrays"});
    if (instancing)
        caps.shaderCaps |= kShaderCapsInstancing;
    else
        caps.shaderCaps &= ~uint32_t(kShaderCapsInstancing);
    gl.isMaliCopy = gl.isMali;
    caps.hasIndependentBlend = In(7, 12) || (In(5, 6) && Has("GL_ARB_draw_buffers_blend"));
    caps.hasBlendMinMax = level == 1 ? Has("GL_EXT_blend_minmax") : true;
    caps.hasAdvancedBlend = (!clamped || level == 4) &&
                            HasAny({"GL_KHR_blend_equation_advanced", "GL_NV_blend_equation_advanced"});
    caps.hasAdvancedBlendCoherent =
        !clamped &&
        HasAny({"GL_KHR_blend_equation_advanced_coherent", "GL_NV_blend_equation_advanced_coherent"});
    gl.hasPolygonMode = desktop;
    // The inner call may pass false because the clamp has already been ruled out to its left. From
    // level 6, desktop 3.3, timer queries are core and the vendor exclusions do not apply.
    caps.hasTimerQuery = In(6, 12) || (!clamped && (HasAny({"GL_ARB_timer_query", "GL_NV_timer_query"}) ||
                                                       HasDisjointTimerQuery(driver, caps, false)));
    gl.hasDisjointTimerQuery = HasDisjointTimerQuery(driver, caps, clamped);
    gl.hasClipDistance = desktop || (!clamped && Has("GL_EXT_clip_cull_distance"));
    gl.hasDepthClamp = desktop || (!clamped && Has("GL_ARB_depth_clamp"));
    gl.hasMultisampleTextures = In(3, 4) || In(10, 12);
    // 1 on desktop, 3 with multiview and 0 otherwise. It reads hasMultiview, so it has to follow
    // the multiview test above.
    caps.stereoPathCode = desktop ? 1 : (gl.hasMultiview ? 3 : 0);
    caps.alwaysTrueFlagC = 1;
}

// Limits that follow the features, and the flags written false whatever the driver says.
void Detection::DeriveDependentLimits()
{
    // Uniform-buffer limits now that their switch is known.
    if (gl.hasUniformBuffers)
    {
        // Queried only with uniform buffers present, since a driver without them would reject the
        // enums. maxConstantBufferSize takes the same value, and the bindings are capped at 64.
        gl.maxUniformBlockSize = driver.GetInteger(GL_MAX_UNIFORM_BLOCK_SIZE);
        caps.maxConstantBufferSize = gl.maxUniformBlockSize;
        gl.maxUniformBufferBindings = std::min(driver.GetInteger(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
    }
    if (Compute())
    {
        gl.maxStorageBufferBindings = std::min(driver.GetInteger(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        gl.maxAtomicCounterBufferBindings = std::min(driver.GetInteger(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
        // Random-write targets are limited by both image units and storage buffer bindings: 8
        // units and 24 bindings give 8. The storage limit must be read first because this line
        // uses its capped value.
        caps.maxRandomWriteTargets =
            std::min(driver.GetInteger(GL_MAX_IMAGE_UNITS), gl.maxStorageBufferBindings);
    }
    else
        caps.maxRandomWriteTargets = 0;
    // Compute alone does not grant random writes. A driver that reports no image units or no
    // storage bindings ends up with 0 targets and loses the bit.
    if (caps.maxRandomWriteTargets >= 1)
        caps.shaderCaps |= kShaderCapsRandomWrite;
    else
        caps.shaderCaps &= ~uint32_t(kShaderCapsRandomWrite);
    // The clamp keeps at least one target even if the driver answers 0, and at most eight.
    if (gl.hasDrawBuffers)
        caps.maxMRTs = std::clamp(driver.GetInteger(GL_MAX_COLOR_ATTACHMENTS), 1, 8);
    else
        caps.maxMRTs = 1;
    // A limit of 4 sets the first bit and a limit of 8 sets both. These bits are only ever added,
    // so one seeded by the level description survives a smaller limit.
    if (caps.maxMRTs >= 4)
        caps.shaderCaps |= kShaderCapsMRT4;
    if (caps.maxMRTs >= 8)
        caps.shaderCaps |= kShaderCapsMRT8;
    // The G-buffer takes four colour targets, and the lights read the depth back.
    caps.hasDeferredShading = caps.maxMRTs >= 4 && caps.hasDepthStencilTextures;
    caps.hasLegacyDeferred = caps.hasDepthStencilTextures;

    // Written false whatever the driver says.
    caps.hasGPUSkinning = caps.hasComputeSkinning = false;
    caps.srgbOffDuringBlit = caps.srgbWriteDependsOnTarget = caps.unusedMainFlag = false;
    gl.useMappedDynamicVBO = gl.invalidateStencilSeparately = gl.clearBeforePresent = false;
    gl.hasDebugOutput = gl.hasSRGBWriteControl = gl.hasProgramBinary = false;
    gl.keepShadersAttached = gl.geometryBinaryWorkaround = gl.highSierraNoMSAA = false;
    gl.unusedFlagA = gl.unusedFlagB = gl.unusedFlagC = false;
}

// Multisampling.
void Detection::DetectMultisampling()
{
    caps.hasMultisampledRenderToTexture = HasMultisampledRenderToTexture(driver, clamped);
    // From level 2 on, multisampled framebuffers are core and stay on in a clamped run; at level 1
    // they come only from extensions.
    if (In(2, 12))
        caps.hasMultisampleFramebuffer = true;
    else if (level == 1 && !clamped)
    {
        if (caps.hasMultisampledRenderToTexture)
            caps.hasMultisampleFramebuffer = true;
        else if (HasAny({"GL_ARB_framebuffer_object", "GL_APPLE_framebuffer_multisample"}))
            caps.hasMultisampleFramebuffer = true;
        else if (Has("GL_NV_framebuffer_multisample"))
            caps.hasMultisampleFramebuffer = Has("GL_NV_framebuffer_blit");
        else
            caps.hasMultisampleFramebuffer = false;
    }
    else
        caps.hasMultisampleFramebuffer = false;
    if (caps.hasMultisampleFramebuffer || caps.hasMultisampledRenderToTexture)
    {
        // The IMG extension defines its own enum for the limit, so its presence decides which one
        // is queried.
        gl.maxSamples = driver.GetInteger(Has("GL_IMG_multisampled_render_to_texture") ? GL_MAX_SAMPLES_IMG
                                                                                       : GL_MAX_SAMPLES);
        // A driver may list support yet report 0 samples. Both flags are then withdrawn and the
        // count set to 1, so that later code never sees multisampling without a usable count.
        if (gl.maxSamples == 0)
        {
            caps.hasMultisampleFramebuffer = caps.hasMultisampledRenderToTexture = false;
            gl.maxSamples = 1;
        }
    }
    else
        gl.maxSamples = 1;
}
}

// level is both input and output: it comes in as the requested level and goes out as the one in
// use, equal or lower. The driver is queried throughout, so its context must be current.
void InitGLESCaps(GLESDriverQueries& driver, GraphicsCaps& caps, int& level)
{
    GraphicsCapsGLES& gl = caps.gles;
    const bool clamped = HasCommandLineArgument("force-clamped");

    // Step 1: level and version.
    gl.majorVersion = 0;
    gl.minorVersion = 0;
    int detected = 1;
    // GL_MAJOR_VERSION and GL_MINOR_VERSION do not exist in ES 2.0, so level 1 takes its version
    // as given instead of asking.
    if (level == 1)
    {
        gl.majorVersion = 2;
        gl.minorVersion = 0;
    }
    else
    {
        gl.majorVersion = driver.GetInteger(GL_MAJOR_VERSION);
        gl.minorVersion = driver.GetInteger(GL_MINOR_VERSION);
        detected = DetectedLevel(level, gl.majorVersion, gl.minorVersion);
    }
    // The min can only lower the request. Asking for 12 on a desktop 4.1 driver gives 8, and
    // asking for 4 on ES 3.0 gives 2. It must precede the feature mask lookup and the Detection
    // copy, which both use the final level.
    level = std::min(level, detected);
    gl.level = level;
    caps.rendererCode = 0x86;
    // Seeds the shader bits with the level's defaults. ReadLimits reads them straight away, and
    // later steps add or clear single bits.
    caps.shaderCaps = gles::GetGLLevelDescription(level).featureMask;
    caps.deviceID = 0;
    caps.vendorID = 0;
    Detection d {driver, caps, gl, level, clamped};

    d.ReadDriverStrings();
    d.DetectVendors();
    d.ReadLimits();
    d.DetectTextureFeatures();
    d.DetectFramebufferFeatures();
    d.DetectShaderFeatures();
    d.DeriveDependentLimits();
    d.DetectMultisampling();

    // Step 8: the console lines.
    ConsolePrintf("Renderer: %s\n", caps.rendererString.c_str());
    ConsolePrintf("Vendor:   %s\n", caps.vendorString.c_str());
    ConsolePrintf("Version:  %s\n", caps.versionString.c_str());
    ConsolePrintf("GLES:     %d\n", gl.versionFromString);
    // The extensions are printed after detection has finished, so the log shows what the driver
    // listed even where a clamped run ignored it.
    PrintExtensionList(driver.ExtensionList());

    // Step 10: format usage.
    DetectFormatUsage(d);
    DetectRenderTextureCaps(caps, level);
}
