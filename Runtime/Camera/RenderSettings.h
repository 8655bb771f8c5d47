#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

class Cubemap;
class Material;
class Texture2D;

inline constexpr char kLightPPtrName[] = "PPtr<Light>";

// A scene's fog, ambient lighting, halo and flare strengths, spot cookie, skybox material,
// default reflection and sun, as loaded with the scene (level manager slot 25).
class RenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kClassID = 104;

    RenderSettings(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void CheckConsistency() override;

    // The dereferenced skybox material; null for none.
    Material* GetSkyboxMaterial() const;
    void SetSkyboxMaterial(Material* material);
    int32_t GetSunInstanceID() const { return m_Sun.GetInstanceID(); }

    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    SphericalHarmonicsL2 m_AmbientProbe;
    float m_AmbientIntensity;
    int32_t m_AmbientMode;
    ColorRGBAf m_SubtractiveShadowColor;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    bool m_Fog;
    int32_t m_FogMode;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    float m_FogDensity;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Material> m_SkyboxMaterial;
    float m_ReflectionIntensity;
    int32_t m_DefaultReflectionMode;
    int32_t m_DefaultReflectionResolution;
    int32_t m_ReflectionBounces;
    PPtr<Cubemap> m_CustomReflection;
    PPtr<Cubemap> m_GeneratedSkyboxReflection;
    // No light component class exists, so the sun is kept as a plain reference.
    InstanceIDRef<kLightPPtrName> m_Sun;
    ColorRGBAf m_IndirectSpecularColor;
};

// The active scene's render settings; null when it has none.
RenderSettings* GetRenderSettingsPtr();
