#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class ShaderVariantCollection;

// Names of the asset classes the settings refer to, until those classes exist in this player.
namespace GraphicsSettingsReferences
{
struct Shader
{
    static const char* GetClassStringStatic() { return "Shader"; }
};
struct Material
{
    static const char* GetClassStringStatic() { return "Material"; }
};
struct NuboBehaviour
{
    static const char* GetClassStringStatic() { return "NuboBehaviour"; }
};
}

// The shader of one built-in rendering feature; mode 0 means the feature is not supported.
struct BuiltinShaderSettings
{
    PPtr<GraphicsSettingsReferences::Shader> m_Shader;
    int32_t m_Mode = 1;

    DECLARE_SERIALIZE(BuiltinShaderSettings)
};

// The settings of one graphics tier of devices.
struct TierGraphicsSettings
{
    int32_t renderingPath = 0;
    int32_t hdrMode = 0;
    int32_t realtimeGICPUUsage = 0;
    bool useCascadedShadowMaps = false;
    bool prefer32BitShadowMaps = false;
    bool enableLPPV = false;
    bool useHDR = false;

    DECLARE_SERIALIZE(TierGraphicsSettings)
};

// A one-word bit set, stored as an array of words: an array of exactly one word fills it,
// any other count leaves it unchanged.
struct ShaderDefineBits
{
    uint32_t word = 0;
};

template<>
struct SerializeTraits<ShaderDefineBits>
{
    static const char* GetTypeString() { return "fixed_bitset"; }
    static constexpr bool kIsPlainBlock = false;
    template<class TransferFunction>
    static void Transfer(ShaderDefineBits& data, TransferFunction& transfer);
};

// The keyword defines of one shader platform, per tier.
struct PlatformShaderDefines
{
    int32_t shaderPlatform = 0;
    ShaderDefineBits defines_Tier1;
    ShaderDefineBits defines_Tier2;
    ShaderDefineBits defines_Tier3;

    DECLARE_SERIALIZE(PlatformShaderDefines)
};

// The project's graphics configuration (global manager slot 6): the shaders of the built-in
// rendering features, the shaders always included, the per-tier device settings, the
// transparency sort rule and how lights compute their intensity.
class GraphicsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    // Built-in shader types as other subsystems ask for them.
    enum BuiltinShaderType
    {
        kDeferredShading = 0,
        kDeferredReflections = 1,
        kLegacyDeferredLighting = 2,
        kScreenSpaceShadows = 3,
        kDepthNormals = 4,
        kMotionVectors = 5,
        kLightHalo = 6,
        kLensFlare = 7,
    };

    GraphicsSettings(MemLabelId label, ObjectCreationMode mode);

    // Every feature supported again, no preloaded collections, the tiers zeroed, the sort rule
    // and the light switches back to their defaults; the shader references and the shaders
    // always included stay.
    void SetDefaults();
    // The setting of a built-in shader type; any other type gives the deferred one.
    const BuiltinShaderSettings& GetBuiltinShaderSetting(int type) const;
    // 0 when flag is set; else the render pipeline's 2D material when it gives one, else
    // m_SpritesDefaultMaterial.
    int32_t GetSpritesDefaultMaterial(bool flag) const;
    const PPtr<GraphicsSettingsReferences::NuboBehaviour>& GetCustomRenderPipeline() const { return m_CustomRenderPipeline; }
    // Warms every preloaded collection of the slot-6 settings that resolves; the first scene's
    // load request runs it, so the variants are made before any scene draws them.
    static void WarmUpPreloadedShaders();
    // Graphics start-up: the warm-up joins the first scene's load request once.
    static void RegisterPreloadedShaderWarmUp();

    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_ScreenSpaceShadows;
    BuiltinShaderSettings m_LegacyDeferred;
    BuiltinShaderSettings m_MotionVectors;
    BuiltinShaderSettings m_DepthNormals;
    BuiltinShaderSettings m_LightHalo;
    BuiltinShaderSettings m_LensFlare;
    dynamic_array<PPtr<GraphicsSettingsReferences::Shader>> m_AlwaysIncludedShaders;
    dynamic_array<PPtr<ShaderVariantCollection>> m_PreloadedShaders;
    PPtr<GraphicsSettingsReferences::Material> m_SpritesDefaultMaterial;
    PPtr<GraphicsSettingsReferences::NuboBehaviour> m_CustomRenderPipeline;
    TierGraphicsSettings m_TierSettings_Tier1;
    TierGraphicsSettings m_TierSettings_Tier2;
    TierGraphicsSettings m_TierSettings_Tier3;
    dynamic_array<PlatformShaderDefines> m_ShaderDefinesPerShaderCompiler;
    int32_t m_TransparencySortMode;
    Vector3f m_TransparencySortAxis;
    bool m_LightsUseLinearIntensity;
    bool m_LightsUseColorTemperature;
};

// The manager of global slot 6; null before the managers are loaded.
GraphicsSettings* FindGraphicsSettings();
GraphicsSettings& GetGraphicsSettings();

class Material;
// Makes a render step's cached material ready for the setting's shader, before every use: a
// shader whose active sub-shader has fewer passes than the step needs logs an error and leaves
// the material as it was (none at first); a new shader re-targets the cached material.
void PrepareRenderPathMaterial(const BuiltinShaderSettings& setting, Material*& cached, int passesNeeded);

template<class TransferFunction>
void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Shader, "m_Shader");
}

template<class TransferFunction>
void TierGraphicsSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderingPath, "renderingPath");
    transfer.Transfer(hdrMode, "hdrMode");
    transfer.Transfer(realtimeGICPUUsage, "realtimeGICPUUsage");
    transfer.Transfer(useCascadedShadowMaps, "useCascadedShadowMaps");
    transfer.Transfer(prefer32BitShadowMaps, "prefer32BitShadowMaps");
    transfer.Transfer(enableLPPV, "enableLPPV");
    transfer.Transfer(useHDR, "useHDR");
    transfer.Align();
}

template<class TransferFunction>
void SerializeTraits<ShaderDefineBits>::Transfer(ShaderDefineBits& data, TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kTypeTreeBuild)
    {
        transfer.BeginArrayTransfer("Array", "Array", 0);
        transfer.Transfer(data.word, "data");
        transfer.EndArrayTransfer();
    }
    else if constexpr (kind == TransferKind::kBinaryWrite)
    {
        int32_t count = 1;
        transfer.Transfer(count, "size");
        transfer.Transfer(data.word, "data");
    }
    else if constexpr (kind == TransferKind::kBinaryRead)
    {
        int32_t count = 0;
        transfer.Transfer(count, "size");
        if (count == 1)
            transfer.Transfer(data.word, "data");
        else if (count > 1)
            transfer.Skip(static_cast<size_t>(count) * sizeof(uint32_t));
    }
    else if constexpr (kind == TransferKind::kCheckedRead)
    {
        int32_t count = 0;
        if (transfer.BeginArrayTransfer("Array", "Array", count) == TransferFunction::kFieldAbsent)
            return;
        if (count == 1)
            transfer.Transfer(data.word, "data");
        transfer.EndArrayTransfer();
    }
    transfer.Align();
}

template<class TransferFunction>
void PlatformShaderDefines::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(shaderPlatform, "shaderPlatform");
    transfer.Transfer(defines_Tier1, "defines_Tier1");
    transfer.Transfer(defines_Tier2, "defines_Tier2");
    transfer.Transfer(defines_Tier3, "defines_Tier3");
    transfer.Align();
}
