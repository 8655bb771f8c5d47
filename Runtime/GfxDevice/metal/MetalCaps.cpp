/*
 * Fills the graphics capability table for a Metal device. DetectMetalCapsInputs gathers what
 * depends on the running system, and InitializeMetalCaps combines it with the device's name,
 * feature set answers and sample counts. Much of the table is constant; the rest follows from a
 * few feature and version flags worked out first. Some format entries are only added to or left
 * alone, so what the caller's table already holds matters.
 */
#include "Runtime/GfxDevice/metal/MetalCaps.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Metal/MetalDevice.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace
{
// Ignores case by lowering the name only, so the word must be passed in lower case. The unsigned
// char parameter keeps bytes above 127 valid for tolower.
bool NameContains(const std::string& name, const char* word)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find(word) != std::string::npos;
}

// Packs a version into one comparable number: "10.3.2" gives 100302 and "9.1" gives 90100. Parts
// that are missing or don't parse stay 0, and the order holds while minor and patch are below 100.
int ParseSystemVersion(const std::string& text)
{
    int parts[3] = {0, 0, 0};
    sscanf(text.c_str(), "%d.%d.%d", &parts[0], &parts[1], &parts[2]);
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

// Both ends are included and nothing is bounds-checked, so the table needs at least last + 1
// entries.
void MarkRange(bool* table, int first, int last, bool value)
{
    for (int code = first; code <= last; ++code)
        table[code] = value;
}
}

// Keeps the system queries apart from the table filling, which takes their results as plain
// values.
MetalCapsInputs DetectMetalCapsInputs()
{
    const plat::DeviceProfile& profile = plat::GetDeviceProfile();
    MetalCapsInputs inputs;
    inputs.systemVersion = ParseSystemVersion(profile.systemVersion);
    // Bytes to megabytes: 4294967296 >> 20 is 4096. An unknown size becomes 0.
    inputs.physicalMemoryMB = profile.physicalMemoryBytes ? int(*profile.physicalMemoryBytes >> 20) : 0;
    // These two features are probed by asking for the method itself instead of comparing system
    // versions.
    inputs.encoderHasBufferOffsetSetters = plat::RespondsToSelector("MTLRenderCommandEncoder", "setVertexBufferOffset:atIndex:");
    inputs.textureHasFullViews =
        plat::RespondsToSelector("MTLTexture", "newTextureViewWithPixelFormat:textureType:levels:slices:");
    return inputs;
}

void InitializeMetalCaps(GraphicsCaps& caps, const plat::MTLDevice& device, const MetalCapsInputs& inputs)
{
    ConsolePrintf("Initializing Metal device caps: %s\n", device.hasName ? device.name.c_str() : "(null)");
    GraphicsCapsMetal& metal = caps.metal;
    // Feature set 5 is asked too; its answer is not used.
    (void)device.SupportsFeatureSet(5);
    // These three answers gate most of the optional features below: family2 the eight render
    // targets and texture codes 48 to 59, family3 indirect draws, and family3v2 wide colour and
    // memoryless surfaces.
    const bool family2 = device.SupportsFeatureSet(1);
    const bool family3 = device.SupportsFeatureSet(4);
    const bool family3v2 = device.SupportsFeatureSet(7);
    // A device without a name counts as every vendor at once.
    metal.metalVendorAMD = !device.hasName || NameContains(device.name, "amd");
    metal.metalVendorApple = !device.hasName || NameContains(device.name, "apple");
    metal.metalVendorIntel = !device.hasName || NameContains(device.name, "intel");
    metal.metalVendorNVIDIA = !device.hasName || NameContains(device.name, "nvidia");

    caps.rendererString = device.hasName ? device.name : std::string();
    caps.vendorString = "Apple";
    caps.versionString = caps.fullVersionString = caps.driverVersionString = "Metal";
    caps.vendorID = 0;
    caps.deviceID = 0;
    caps.shaderCaps = 0xCFF7u | (family2 ? uint32_t(kShaderCapsMRT8) : 0u);
    caps.isRecentIOSDevice = true;
    // Depth is stored reversed on Metal (cleared to 1 - depth, compared with the reversed
    // functions), so the device projection must map the far plane to 0.
    caps.usesReversedDepth = true;
    caps.rendererCode = 0x86;
    // Rounds physical memory up to a power of two and reports a quarter of it: 3000 MB becomes
    // 4096 and then 1024. An unknown size of 0 leaves memory at 1, which reports 0.25.
    uint32_t memory = 1;
    while (int(memory) < inputs.physicalMemoryMB)
        memory <<= 1;
    caps.videoMemoryMB = float(memory) / 4.0f;
    caps.imageEffects = 1;
    caps.hasZeroStrideVertexStreams = true;
    caps.alwaysTrueFlagC = 1;
    caps.maxAnisotropy = 16;
    caps.maxTextureUnits = 31;
    caps.maxConstantBufferSize = 65536;
    caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderbufferSize = 4096;
    caps.maxTextureArraySlices = 2048;
    caps.maxMRTs = family2 ? 8 : 4;
    caps.maxRandomWriteTargets = 8;
    caps.hasAnisoFilter = caps.hasMipMaxLevel = caps.hasMultisampleFramebuffer = true;
    metal.systemVersion10 = inputs.systemVersion >= 100000;
    // Read before the family 3 v2 flag is set further down, as the device start does.
    metal.systemVersion10Family3v2 = metal.systemVersion10 && metal.hasMetalFamily3v2;
    caps.hasIndependentBlend = true;
    // 101303 is version 10.13.3, the last one on which Intel goes without 32-bit indices. A
    // nameless device counts as Intel here too.
    caps.has32BitIndexBuffer = !(metal.metalVendorIntel && inputs.systemVersion <= 101303);
    caps.hasTimerQuery = false;

    // Indexed by texture format code. Codes outside these ranges, such as 23 or 35 to 40, keep the
    // value the table came with.
    bool* textures = metal.textureFormatSupported;
    MarkRange(textures, 1, 9, true);
    MarkRange(textures, 13, 22, true);
    MarkRange(textures, 30, 34, true);
    MarkRange(textures, 41, 47, true);
    textures[62] = textures[63] = true;
    MarkRange(textures, 48, 59, family2);
    MarkRange(textures, 10, 12, false);
    MarkRange(textures, 24, 27, false);
    // Carries the code table over to the usage flags by pixel format. The range check protects the
    // array from codes without a pixel format, and usage bits that were already set stay set.
    for (int code = 1; code < 64; ++code)
    {
        const uint32_t format = TextureFormatToPixelFormat(code, false);
        if (textures[code] && format < uint32_t(kGraphicsFormatCount))
            caps.formatUsage[format] |= kUsageSample;
    }

    RenderTextureCaps& rt = caps.renderTextures;
    MarkRange(rt.supportsFormat, 0, 6, true);
    rt.supportsFormat[8] = true;
    MarkRange(rt.supportsFormat, 10, 19, true);
    MarkRange(rt.supportsFormat, 22, 25, true);
    rt.supportsFormat[26] = rt.supportsFormat[27] = family3v2;
    for (int code : {11, 17, 18, 19, 24})
        caps.renderTextureFormatFlagsB[code] = 0;
    // Bit n stands for n samples per pixel. A device that supports 1, 2 and 4 gives 2 + 4 + 16 =
    // 22. Count 32 needs bit 32, hence the 64-bit mask. The same mask then serves all colour and
    // depth formats.
    uint64_t samples = 0;
    for (uint32_t count = 1; count <= 32; ++count)
    {
        if (device.SupportsTextureSampleCount(count))
            samples |= uint64_t(1) << count;
    }
    for (int code = 0; code < kRenderTextureFormatCount; ++code)
        rt.colorSampleMasks[code] = rt.colorSampleMasksSRGB[code] = samples;
    for (uint64_t& mask : rt.depthSampleMasks)
        mask = samples;
    metal.hasDisplayP3 = family3v2;
    caps.hasWideColorFormats = family3v2;
    caps.hasMirrorOnce = false;
    caps.has3DTextures = true;
    caps.npotSupport = caps.npotSupportCopy = 2;
    caps.hasSRGBTextures = caps.has3DAndArrayTextures = caps.hasDepthTextures = caps.hasDepthStencilTextures = true;
    caps.hasNativeShadowMaps = caps.hasShadowSamplers = true;
    caps.hasShadowCompare = false;
    caps.isDesktopFlagA = caps.isDesktopFlagB = caps.isESFlag = false;
    caps.vertexFormatMaskA = 15;
    caps.vertexFormatHalfMask = 14;
    for (int code = 0; code < 11; ++code)
        caps.vertexFormatMasks[code] = code >= 9 ? 15 : 14;
    caps.hasMultisampledRenderToTexture = caps.hasBlendMinMax = caps.hasLayeredRendering = true;
    caps.stereoPathCode = 0;
    caps.copyTextureSupport = 31;
    caps.isES2LevelCode = 0;

    metal.hasMetalFamily3v2 = family3v2;
    metal.usesDeferredStoreActions = false;
    // Set only when the device has neither of the family 3 feature sets.
    metal.needsTargetSwitchFlagReset = !family3 && !family3v2;
    metal.hasMetalFamily3 = family3;
    metal.hasIndirectDraws = family3;
    // 90000 is version 9.0.0, and 80100 below is 8.1.0. A version that did not parse is 0, so it
    // counts as older than both.
    metal.hasComputePipelineDescriptors = inputs.systemVersion >= 90000;
    metal.swapsStencilFaces = inputs.systemVersion < 80100;
    metal.hasBufferOffsetSetters = inputs.encoderHasBufferOffsetSetters;
    // BlitToTexture checks this before it makes a view of a single slice and level.
    metal.hasTextureViews = inputs.textureHasFullViews;
    metal.hasMetalFamily2 = family2;
    caps.hasMemorylessSurfaces = family3v2;
}
