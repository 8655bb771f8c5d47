#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstdio>
#include <cstring>

GraphicsCaps::GraphicsCaps()
{
    memset(&gles, 0, sizeof(gles));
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
    snprintf(text, sizeof(text), format, caps.rendererString.c_str(), caps.gles.majorVersion, caps.gles.minorVersion);
    return text;
}
}

std::string CheckGPUSupported(const GraphicsCaps& caps, int renderer, int colorSpace)
{
    if (!caps.hasLinearRendering && renderer != 4 && colorSpace == 1)
        return FormatSupportMessage("Your GPU (%s) or driver doesn't support linear rendering", caps);
    const int version = caps.gles.majorVersion * 10 + caps.gles.minorVersion;
    if (renderer == 8 || renderer == 11)
    {
        const int level = caps.gles.level;
        if ((level == 3 || level == 4) && version <= 30)
            return FormatSupportMessage("OpenGL ES 3.1 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
        if (level == 1 && version <= 19)
            return FormatSupportMessage("OpenGL ES 2.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
        if (level == 2 && version == 0)
            return FormatSupportMessage("Your GPU (%s) or driver doesn't support OpenGL ES 3", caps);
        if (level == 2 && version <= 29)
            return FormatSupportMessage("OpenGL ES 3.0 is required. Your GPU (%s) or OpenGL ES drivers only supports OpenGL %i.%i", caps);
    }
    else if (renderer == 17 && version <= 31)
        return FormatSupportMessage("OpenGL 3.2 is required. Your GPU (%s) or OpenGL drivers only supports OpenGL %i.%i", caps);
    return std::string();
}
