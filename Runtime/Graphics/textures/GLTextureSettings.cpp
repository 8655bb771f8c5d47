/*
 * Turns a texture's stored sampler settings into values the current device can use, then hands
 * them over. The stored settings are never changed, so the same texture gives other results when
 * the capabilities or the global anisotropy range change. That range is shared by the whole
 * process.
 */
#include "Runtime/Graphics/textures/GLTextureSettings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>

namespace
{
AnisoLimits g_AnisoLimits = {1, 16};
}

// Values outside 1 to 16 are reported but still stored.
void SetGlobalAnisoLimits(int minimum, int maximum)
{
    g_AnisoLimits = {minimum, maximum};
    if (minimum <= 0)
        LogString("gUserMinAniso < 1", 0, "", 0, kLogModeError);
    if (maximum > 16)
        LogString("gUserMaxAniso > 16", 0, "", 0, kLogModeError);
}

AnisoLimits GetGlobalAnisoLimits()
{
    return g_AnisoLimits;
}

GfxSamplerSettings GLTextureSettings::MakeSamplerSettings(int dimension, bool hasMips, bool npot, int shadowSamplingMode, int colorSpace) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int wrap[3] = {std::clamp(m_WrapU, 0, 3), std::clamp(m_WrapV, 0, 3), std::clamp(m_WrapW, 0, 3)};
    if (npot && dimension == kTexDim2D && caps.npotSupport < 2)
        wrap[0] = wrap[1] = wrap[2] = 1;
    // Tested after the non-power-of-two clamp, so a texture already forced to clamp gives no
    // warning.
    if (!caps.hasMirrorOnce && (wrap[0] == 3 || wrap[1] == 3 || wrap[2] == 3))
    {
        LogString("Using mirror once texture wrap mode which is not supported by the platform. Using mirror wrap mode instead, check "
                  "SystemInfo.supportsTextureWrapMirrorOnce before using.\n",
            0, "", 0, kLogModeWarning);
        for (int& w : wrap)
            if (w == 3)
                w = 2;
    }
    GfxSamplerSettings settings;
    settings.dimension = dimension;
    // Without mip levels there is nothing to blend between, so trilinear becomes bilinear.
    settings.filter = (m_FilterMode == 2 && !hasMips) ? 1 : m_FilterMode;
    // Level 0 opts out of the global minimum, but 1 does not: with a range of 4 to 16, 1 becomes 4
    // and 32 becomes 16.
    if (m_Aniso == 0 || settings.filter == 0)
        settings.anisotropy = 1;
    else if (m_Aniso < g_AnisoLimits.minimum)
        settings.anisotropy = g_AnisoLimits.minimum;
    else
        settings.anisotropy = std::min(m_Aniso, g_AnisoLimits.maximum);
    settings.wrapU = wrap[0];
    settings.wrapV = wrap[1];
    settings.wrapW = wrap[2];
    settings.mipBias = m_MipBias;
    settings.hasMipmaps = hasMips;
    settings.compareMode = shadowSamplingMode;
    settings.colorSpace = colorSpace;
    return settings;
}

void GLTextureSettings::Apply(GfxDevice& device, TextureID texture, int dimension, bool hasMips, bool npot, int shadowSamplingMode, int colorSpace) const
{
    device.SetTextureParams(texture, MakeSamplerSettings(dimension, hasMips, npot, shadowSamplingMode, colorSpace));
}
