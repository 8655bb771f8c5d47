#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

#include <cstdint>

class GfxDevice;

// The sampler settings every texture carries and hands to the device.
struct GLTextureSettings
{
    int32_t m_FilterMode = 1; // 0 point, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;      // 0 and 1: no anisotropic filtering
    float m_MipBias = 0.0f;
    int32_t m_WrapU = 0; // 0 repeat, 1 clamp, 2 mirror, 3 mirror once
    int32_t m_WrapV = 0;
    int32_t m_WrapW = 0;

    void Reset() { *this = GLTextureSettings(); }
    // The device's sampler state after the device's limits and the global anisotropy range.
    GfxSamplerSettings MakeSamplerSettings(int dimension, bool hasMips, bool npot, int shadowSamplingMode, int colorSpace = 0) const;
    void Apply(GfxDevice& device, TextureID texture, int dimension, bool hasMips, bool npot, int shadowSamplingMode, int colorSpace = 0) const;

    DECLARE_SERIALIZE(GLTextureSettings)
};

template<class TransferFunction>
void GLTextureSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // The first version stored one wrap mode for all axes.
        if (transfer.FileVersionAtMost(1))
        {
            int32_t wrap = m_WrapU;
            transfer.Transfer(wrap, "m_WrapMode");
            m_WrapU = m_WrapV = m_WrapW = wrap;
            return;
        }
    }
    transfer.Transfer(m_WrapU, "m_WrapU");
    transfer.Transfer(m_WrapV, "m_WrapV");
    transfer.Transfer(m_WrapW, "m_WrapW");
}

// The process-wide anisotropy range every texture's level is clamped to.
struct AnisoLimits
{
    int minimum;
    int maximum;
};
void SetGlobalAnisoLimits(int minimum, int maximum);
AnisoLimits GetGlobalAnisoLimits();
