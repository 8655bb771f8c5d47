/*
 * Stores the project-wide graphics settings as a global manager object and serves them to the
 * renderer. Registering the class also installs a hook through which Material can ask the render
 * pipeline for its default material. Transfer fills the fields from serialized data, and the
 * getters read them, with the render pipeline's 2D material taking precedence over the stored
 * sprite material. The free functions find the one instance through its manager slot, and the
 * preloaded shader warm-up looks it up that way when its callback runs. PrepareRenderPathMaterial
 * turns one of the built-in shader settings into a material that the caller keeps between calls.
 */
#include "Runtime/Camera/settings/GraphicsSettings.h"

#include "Runtime/Camera/commands/ScriptableRenderContext.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderVariantCollection.h"

#include <cstdio>

IMPLEMENT_OBJECT_CLASS(GraphicsSettings)
IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

namespace
{
Material* PipelineDefaultMaterial()
{
    return GetDefaultMaterialFromRenderPipeline(kDefaultMaterial);
}

void InitializeGraphicsSettingsClass()
{
    Material::SetPipelineDefaultMaterialLookup(&PipelineDefaultMaterial);
}

// Undoes the hook set at class initialization, so Material holds no pointer to the lookup once
// this class is cleaned up.
void CleanupGraphicsSettingsClass()
{
    Material::SetPipelineDefaultMaterialLookup(nullptr);
}
}

void GraphicsSettings::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeGraphicsSettingsClass;
    options.cleanupClass = &CleanupGraphicsSettingsClass;
    RegisterObjectClass<GraphicsSettings>(30, "GraphicsSettings", options);
}

// The sort and light values here match those in SetDefaults, so change both together. The shader
// modes are not set here; only SetDefaults puts them to 1.
GraphicsSettings::GraphicsSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_AlwaysIncludedShaders(label)
    , m_PreloadedShaders(label)
    , m_ShaderDefinesPerShaderCompiler(kMemDynamicArray)
    , m_TransparencySortMode(0)
    , m_TransparencySortAxis(0, 0, 1)
    , m_LightsUseLinearIntensity(false)
    , m_LightsUseColorTemperature(false)
{
}

// The order of the calls is the serialized layout, so a field moved here no longer matches data
// already written. The Align calls follow the arrays and belong to that layout too.
template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(12);
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
    transfer.Transfer(m_ScreenSpaceShadows, "m_ScreenSpaceShadows");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    transfer.Transfer(m_DepthNormals, "m_DepthNormals");
    transfer.Transfer(m_MotionVectors, "m_MotionVectors");
    transfer.Transfer(m_LightHalo, "m_LightHalo");
    transfer.Transfer(m_LensFlare, "m_LensFlare");
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Align();
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
    transfer.Align();
    transfer.Transfer(m_SpritesDefaultMaterial, "m_SpritesDefaultMaterial");
    transfer.Transfer(m_CustomRenderPipeline, "m_CustomRenderPipeline");
    transfer.Transfer(m_TransparencySortMode, "m_TransparencySortMode");
    transfer.Transfer(m_TransparencySortAxis, "m_TransparencySortAxis");
    transfer.Transfer(m_TierSettings_Tier1, "m_TierSettings_Tier1");
    transfer.Transfer(m_TierSettings_Tier2, "m_TierSettings_Tier2");
    transfer.Transfer(m_TierSettings_Tier3, "m_TierSettings_Tier3");
    transfer.Transfer(m_ShaderDefinesPerShaderCompiler, "m_ShaderDefinesPerShaderCompiler");
    transfer.Align();
    // There are no lights to refresh when a switch changes, so reading only stores the values.
    transfer.Transfer(m_LightsUseLinearIntensity, "m_LightsUseLinearIntensity");
    transfer.Transfer(m_LightsUseColorTemperature, "m_LightsUseColorTemperature");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Data of version 10 or older ends with both switches off, whatever was just read: a
        // version 10 file holding true gives false, while a version 11 file keeps its true. The
        // check has to come after the two transfers, which would otherwise overwrite it.
        if (transfer.FileVersionAtMost(10))
        {
            m_LightsUseLinearIntensity = false;
            m_LightsUseColorTemperature = false;
        }
    }
}

// Resets only part of the state: the always included shaders, the sprite material, the custom
// pipeline and the per-compiler defines keep their values.
void GraphicsSettings::SetDefaults()
{
    for (BuiltinShaderSettings* setting :
        {&m_Deferred, &m_DeferredReflections, &m_ScreenSpaceShadows, &m_LegacyDeferred, &m_MotionVectors, &m_DepthNormals, &m_LightHalo, &m_LensFlare})
        setting->m_Mode = 1;
    m_PreloadedShaders.clear();
    m_TierSettings_Tier1 = m_TierSettings_Tier2 = m_TierSettings_Tier3 = TierGraphicsSettings();
    m_TransparencySortMode = 0;
    m_TransparencySortAxis = Vector3f(0, 0, 1);
    m_LightsUseLinearIntensity = false;
    m_LightsUseColorTemperature = false;
}

const BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSetting(int type) const
{
    switch (type)
    {
    case kDeferredReflections: return m_DeferredReflections;
    case kLegacyDeferredLighting: return m_LegacyDeferred;
    case kScreenSpaceShadows: return m_ScreenSpaceShadows;
    case kDepthNormals: return m_DepthNormals;
    case kMotionVectors: return m_MotionVectors;
    case kLightHalo: return m_LightHalo;
    case kLensFlare: return m_LensFlare;
    // kDeferred and any unknown type land here, so the caller always gets a valid reference, which
    // points into this object.
    default: return m_Deferred;
    }
}

// Gives an instance ID, not a pointer. A true flag yields 0 before either source is consulted;
// otherwise the pipeline's material wins over the stored one.
int32_t GraphicsSettings::GetSpritesDefaultMaterial(bool flag) const
{
    if (flag)
        return 0;
    if (Material* material = GetDefaultMaterialFromRenderPipeline(kDefault2DMaterial))
        return material->GetInstanceID();
    return m_SpritesDefaultMaterial.GetInstanceID();
}

void GraphicsSettings::WarmUpPreloadedShaders()
{
    GraphicsSettings* settings = FindGraphicsSettings();
    // The callback may run when no settings object is in the slot; there is then nothing to warm
    // up. Entries that resolve to null are skipped as well.
    if (settings == nullptr)
        return;
    // A collection's warm-up may load objects; the list is walked by index.
    for (size_t i = 0; i < settings->m_PreloadedShaders.size(); ++i)
        if (ShaderVariantCollection* collection = settings->m_PreloadedShaders[i])
            collection->WarmUp();
}

void GraphicsSettings::RegisterPreloadedShaderWarmUp()
{
    if (FindGraphicsSettings() == nullptr)
        return;
    CallbackArray& started = GlobalCallbacks::Get().firstSceneLoadStarted;
    // The Contains check keeps repeated calls from registering the warm-up twice. Settings must
    // already be in their slot when this is called, or nothing is registered.
    if (!started.Contains(reinterpret_cast<void*>(&WarmUpPreloadedShaders), nullptr))
        started.Register(&WarmUpPreloadedShaders, nullptr, nullptr);
}

GraphicsSettings* FindGraphicsSettings()
{
    GameManager* manager = GetGlobalManager(kGraphicsSettingsSlot);
    // The slot holds a plain GameManager, so the type is checked before the cast; an empty slot or
    // another type gives null.
    return manager != nullptr && manager->Is<GraphicsSettings>() ? static_cast<GraphicsSettings*>(manager) : nullptr;
}

// For callers that know the manager exists; FindGraphicsSettings is the one to use where it may be
// absent.
GraphicsSettings& GetGraphicsSettings()
{
    return *FindGraphicsSettings();
}

// Creates the material on first use and later only swaps its shader when the setting resolves to a
// different one. On either early return, cached stays as it was, so it may be null or still hold
// the earlier shader.
void PrepareRenderPathMaterial(const BuiltinShaderSettings& setting, Material*& cached, int passesNeeded)
{
    PPtr<Shader> reference;
    reference.SetInstanceID(setting.m_Shader.GetInstanceID());
    Shader* shader = reference;
    if (shader == nullptr)
        return;
    const ShaderLab::RuntimeShader* runtime = shader->GetShaderLabShader();
    const int active = shader->GetActiveSubShaderIndex();
    // The order matters: the index is proved in range before GetSubShader uses it. With
    // passesNeeded 3, an active sub-shader of 2 passes is refused, even if another sub-shader has
    // enough.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || active < 0 || active >= runtime->GetSubShaderCount() ||
        runtime->GetSubShader(active).GetPassCount() < passesNeeded)
    {
        // The fixed text takes 62 characters and a 32-bit number at most 11, so the message fits
        // with its terminator.
        char message[96];
        std::snprintf(message, sizeof(message), "This custom render path shader needs to have at least %i passes.", passesNeeded);
        LogString(message, 0, "", 0, kLogModeError, shader->GetInstanceID());
        return;
    }
    // Hidden and never saved: the step's own.
    if (cached == nullptr)
        cached = Material::CreateMaterial(shader, 61);
    else if (cached->GetShader() != shader)
        cached->SetShader(shader);
}
