/*
 * Holds the queries on what the graphics device can do and the check that decides whether a GPU
 * will serve. Constructors set the starting values, PostInitialize derives the full-feature flags
 * from fields that must be filled in by then, and format queries read the usage bits, following
 * fallback formats on request. CheckGPUSupported turns a shortfall into a message for the user.
 */
#include "Runtime/Shaders/GraphicsCaps.h"

#include "Runtime/Image/PixelFormat.h"

#include <cstdio>
#include <cstring>

GraphicsCaps::GraphicsCaps()
{
    memset(&gles, 0, sizeof(gles));
    memset(renderTextureFormatFlagsA, 1, sizeof(renderTextureFormatFlagsA));
    memset(renderTextureFormatFlagsB, 1, sizeof(renderTextureFormatFlagsB));
}

RenderTextureCaps::RenderTextureCaps()
{
    // The default and default HDR formats always answer.
    supportsFormat[7] = supportsFormat[9] = true;
}

void GraphicsCaps::Reset()
{
    *this = GraphicsCaps();
}

bool GraphicsCaps::IsFormatSupported(uint32_t format, int usageBit, int mode) const
{
    // Keeps the table index in bounds and the shift below 32, beyond which it would be undefined.
    if (format == 0 || format >= uint32_t(kGraphicsFormatCount) || usageBit < 0 || usageBit > 31)
        return false;
    const uint32_t bit = 1u << usageBit;
    if ((formatUsage[format] & bit) != 0)
        return true;
    // Only mode 1 accepts a fallback format in place of the one asked for.
    if (mode != 1)
        return false;
    // The chains are short and end at format 0; the step bound guards a damaged table.
    for (int steps = 0; steps < int(kGraphicsFormatCount); ++steps)
    {
        format = GetPixelFormatDesc(format).fallbackFormat;
        if (format == 0 || format >= uint32_t(kGraphicsFormatCount))
            return false;
        if ((formatUsage[format] & bit) != 0)
            return true;
    }
    return false;
}

bool GraphicsCaps::IsTextureFormatSupported(int32_t textureFormat, int usageBit, int mode) const
{
    if (textureFormat <= 0)
        return false;
    return IsFormatSupported(TextureFormatToPixelFormat(textureFormat, false), usageBit, mode);
}

void GraphicsCaps::PostInitialize(int renderer, int physicalMemoryMB)
{
    hasFullFeatureMemory = false;
    hasFullFeatureRendering = false;
    if ((shaderCaps & 0x80u) != 0 && renderTextures.supportsFormat[1])
    {
        // A memory size of 0 passes, as does 450, while 449 fails.
        hasFullFeatureMemory = physicalMemoryMB == 0 || physicalMemoryMB > 449;
        hasFullFeatureRendering = hasFullFeatureMemory && renderPathLevel > 3;
    }
    // For this renderer metalFullFeature can only take the flag away, never grant it.
    if (renderer == 16)
        hasFullFeatureRendering = hasFullFeatureRendering && metalFullFeature;
}

void GraphicsCaps::ReleaseStrings()
{
    // Swapping with an empty temporary gives up the string's storage, which clear() would be free
    // to keep.
    for (std::string* text : {&rendererString, &vendorString, &versionString, &fullVersionString, &driverVersionString})
        std::string().swap(*text);
}

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps s_Caps;
    return s_Caps;
}

namespace
{
std::string FormatSupportMessage(const char* format, const GraphicsCaps& caps)
{
    char text[512];
    // The three arguments are passed for every message. A format may use fewer, as surplus ones
    // are ignored, but must take them in this order: string, major, minor. Longer text is cut at
    // 511 characters.
    snprintf(text, sizeof(text), format, caps.rendererString.c_str(), caps.gles.majorVersion, caps.gles.minorVersion);
    return text;
}
}

std::string CheckGPUSupported(const GraphicsCaps& caps, int renderer, int colorSpace)
{
    if (!caps.hasLinearRendering && renderer != 4 && colorSpace == 1)
        return FormatSupportMessage("Your GPU (%s) or driver doesn't support linear rendering", caps);
    // Folds the version into one number, so 3.1 becomes 31 and fails no test below that ends at
    // 30.
    const int version = caps.gles.majorVersion * 10 + caps.gles.minorVersion;
    if (renderer == 8 || renderer == 11)
    {
        const int level = caps.gles.level;
        if ((level == 3 || level == 4) && version <= 30)
            return FormatSupportMessage("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
        if (level == 1 && version <= 19)
            return FormatSupportMessage("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
        // Comes before the next test, which version 0 would also meet, and so gives a message
        // without a meaningless 0.0.
        if (level == 2 && version == 0)
            return FormatSupportMessage("Your GPU (%s) or driver doesn't support OpenGL ES 3", caps);
        if (level == 2 && version <= 29)
            return FormatSupportMessage("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
    }
    else if (renderer == 17 && version <= 31)
        return FormatSupportMessage("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", caps);
    // An empty string means that no check objected.
    return std::string();
}
