#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"

class Cubemap;
class GfxDevice;
class Light;
class Material;
class Texture2D;
struct BuiltinShaderParamValues;
struct ShaderKeywordSet;

inline constexpr char kLightPPtrName[] = "PPtr<Light>";

// Built-in vector indices of the fog and ambient values.
enum RenderSettingsBuiltin : int
{
    kBuiltinVecLightModelAmbient = 33,
    kBuiltinVecShadowColor = 63,
    kBuiltinVecFogStart = 83,
    kBuiltinVecFogEnd = 84,
    kBuiltinVecFogDensity = 85,
    kBuiltinVecFogColor = 86,
    kBuiltinVecFogParams = 87,
    kBuiltinVecAmbientSky = 94,
    kBuiltinVecAmbientEquator = 95,
    kBuiltinVecAmbientGround = 96,
    kBuiltinVecIndirectSpecColor = 97,
};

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
    // A scene's own settings, loaded into the active slot, go to the shaders at once.
    void OnLoaded(int mode) override;

    // Pushes everything: neutral per-light shader values, the spot cookie, the ambient probe,
    // the fog, the halo texture and the indirect specular colour.
    void ApplyAll();
    // The probe ambient light uses, from the mode: the baked probe (scaled in skybox mode), or
    // the gradient of the sky, equator and ground colours (flat: the sky colour alone).
    void UpdateAmbientProbe();
    const SphericalHarmonicsL2& GetAmbientProbe() const { return m_AmbientProbeInUse; }
    // The baked probe's constant terms times the reflection intensity; black without a skybox.
    void UpdateIndirectSpecularColor();
    // "_HaloFalloff": the scene's halo texture, or the built-in one.
    void ApplyHaloTexture();
    void SetFogEnabled(bool enabled);
    // What the script setter of the ambient light reaches: the probe follows at once.
    void SetAmbientSkyColorAndUpdate(const ColorRGBAf& colour);
    // The scene's sun; without one the frame's main directional light.
    Light* GetSun() const;

    // The render settings of each scene that becomes the active one are applied.
    static void InitializeSceneCallbacks();
    static void CleanupSceneCallbacks();

    // The dereferenced skybox material; null for none.
    Material* GetSkyboxMaterial() const;
    void SetSkyboxMaterial(Material* material);
    int32_t GetSunInstanceID() const { return m_Sun.GetInstanceID(); }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }

    // The fog of the scene's mode (none while fog is off) as built-in values, and its one
    // keyword among "FOG_LINEAR", "FOG_EXP" and "FOG_EXP2".
    void ApplyFog(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords) const;
    // The ambient, indirect specular and shadow colours as built-in values.
    void SetupAmbient(BuiltinShaderParamValues& builtins) const;
    // The ambient sky colour as the shaders read it: linear in linear colour space, alpha as authored.
    ColorRGBAf GetShaderAmbientSkyColor() const;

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

private:
    SphericalHarmonicsL2 m_AmbientProbeInUse;
};

// 1 - e^-(a b)^2: the exponential-squared fog term.
float ExpSquaredFogFactor(float a, float b);

// The active scene's render settings; null when it has none.
RenderSettings* GetRenderSettingsPtr();

// The active scene's fog and ambient into the device's built-in values and the global keywords;
// colours are authored in gamma space and go linear in linear colour space.
void ApplyFogAndAmbient(GfxDevice& device);
