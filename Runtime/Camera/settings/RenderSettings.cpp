/*
 * Keeps a scene's fog, ambient light, halo and reflection settings and pushes them into global
 * rendering state. ApplyAll does the complete push, after a load or when the active scene changes;
 * ApplyFogAndAmbient refreshes just the fog and ambient values of a given device. Several steps
 * pass results on through members: UpdateAmbientProbe fills the probe in use from the stored probe
 * or the ambient colours, and UpdateIndirectSpecularColor leaves the colour that SetupAmbient
 * later copies out. CheckConsistency bounds stored values, and Transfer brings old files up to the
 * present meaning of the fields.
 */
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/probes/ReflectionProbes.h"

#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/textures/Cubemap.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/BuiltinResourceManager.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(RenderSettings)
IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

namespace
{
// The smallest power of two at least r, or the one below when r lies nearer to it.
int NearestPowerOfTwo(int r)
{
    // For r = 90 the loop stops at 128; 64 is 26 away and 128 is 38 away, so the result is 64. For
    // 100 it is 128. A tie such as 96 goes up, because the comparison is strict. Callers must pass
    // at least 1, as 0 would return 0, and not more than 2 to the power 30, above which doubling p
    // overflows.
    int p = 1;
    while (p < r)
        p *= 2;
    return r - p / 2 < p - r ? p / 2 : p;
}

// Without player settings the answer is false, so colours are then passed on unconverted.
bool LinearColorSpace()
{
    const PlayerSettings* player = GetPlayerSettingsIfExists();
    return player != nullptr && player->GetActiveColorSpace() == 1;
}

// Alpha stays as authored.
BuiltinShaderParamValues::Vector Linearized(const ColorRGBAf& c, bool linear)
{
    if (!linear)
        return {c.r, c.g, c.b, c.a};
    return {ShaderSheetGammaToLinear(c.r), ShaderSheetGammaToLinear(c.g), ShaderSheetGammaToLinear(c.b), c.a};
}

BuiltinShaderParamValues::Vector Splat(float v)
{
    return {v, v, v, v};
}
}

// Writes the fog vectors and switches the fog keywords together, so that shaders see values and
// variant that match. With fog off, the mode counts as 0: density 0 and a far-off range are
// written over whatever an earlier scene left behind.
void RenderSettings::ApplyFog(BuiltinShaderParamValues& builtins, ShaderKeywordSet& keywords) const
{
    const int mode = m_Fog ? m_FogMode : 0;
    float start = 10000.0f, end = 20000.0f, density = 0.0f;
    BuiltinShaderParamValues::Vector params {0, 0, 0, 0};
    if (mode != 0)
    {
        start = m_LinearFogStart;
        end = m_LinearFogEnd;
        density = m_FogDensity;
        const bool linearFog = mode == 1;
        // In the other modes the distance is 0, which makes inv 0 as well and leaves both linear
        // terms zero. With linear fog from 0 to 300 the last two values are -1/300 and 1: distance
        // times the first plus the second is 1 at the start, 0.5 at 150 and 0 at the end.
        const float d = linearFog ? end - start : 0.0f;
        // Start and end at one place: no division, the fog term stays zero.
        const float inv = std::fabs(d) > 0.0001f ? 1.0f / d : 0.0f;
        params = {density * 1.2011224f, density * 1.4426950f, linearFog ? -inv : 0.0f, linearFog ? end * inv : 0.0f};
    }
    builtins.vectors[kBuiltinVecFogStart] = Splat(start);
    builtins.vectors[kBuiltinVecFogEnd] = Splat(end);
    builtins.vectors[kBuiltinVecFogDensity] = Splat(density);
    builtins.vectors[kBuiltinVecFogParams] = params;
    builtins.vectors[kBuiltinVecFogColor] = Linearized(m_FogColor, LinearColorSpace());
    builtins.dirty = 1;
    // The three exclude each other. Clearing them all first means that a change of mode cannot
    // leave two on, and that mode 0 or a value above 3 leaves none.
    keywords.Disable(kKeywordFogLinear);
    keywords.Disable(kKeywordFogExp);
    keywords.Disable(kKeywordFogExp2);
    // Relies on the three keyword numbers being consecutive: mode 1 enables the first, mode 3 the
    // one two places on.
    if (mode >= 1 && mode <= 3)
        keywords.Enable(kKeywordFogLinear + mode - 1);
}

// Gives the same converted colour that SetupAmbient writes, for code that needs it as a value.
ColorRGBAf RenderSettings::GetShaderAmbientSkyColor() const
{
    const BuiltinShaderParamValues::Vector sky = Linearized(m_AmbientSkyColor, LinearColorSpace());
    return ColorRGBAf(sky.x, sky.y, sky.z, sky.w);
}

// Fills the ambient vectors from the members. It recomputes nothing, so the indirect specular
// colour is as recent as the last UpdateIndirectSpecularColor call.
void RenderSettings::SetupAmbient(BuiltinShaderParamValues& builtins) const
{
    const bool linear = LinearColorSpace();
    BuiltinShaderParamValues::Vector sky = Linearized(m_AmbientSkyColor, linear);
    builtins.vectors[kBuiltinVecAmbientSky] = sky;
    // Half the sky colour, alpha included, taken after the conversion; halving before it would
    // give a different result, since the conversion is not linear.
    builtins.vectors[kBuiltinVecLightModelAmbient] = {sky.x * 0.5f, sky.y * 0.5f, sky.z * 0.5f, sky.w * 0.5f};
    builtins.vectors[kBuiltinVecAmbientEquator] = Linearized(m_AmbientEquatorColor, linear);
    builtins.vectors[kBuiltinVecAmbientGround] = Linearized(m_AmbientGroundColor, linear);
    // Copied without conversion: UpdateIndirectSpecularColor has already stored it in the form the
    // colour space needs, and converting again would darken it.
    const ColorRGBAf& specular = m_IndirectSpecularColor;
    builtins.vectors[kBuiltinVecIndirectSpecColor] = {specular.r, specular.g, specular.b, specular.a};
    builtins.vectors[kBuiltinVecShadowColor] = Linearized(m_SubtractiveShadowColor, linear);
    builtins.dirty = 1;
}

// Grows from 0 towards 1 with the square of the product, so the sign and the order of the
// arguments do not matter. With 0.01 and 100 the product is 1 and the result 1 - 1/e, about 0.632.
float ExpSquaredFogFactor(float a, float b)
{
    const float x = a * b;
    return 1.0f - std::exp(-(x * x));
}

void RenderSettings::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // ApplyAll writes global state, so settings that are loaded but not in the global slot must
    // not run it; they would overwrite the active scene's values. They get their turn through the
    // scene callback once their scene becomes active.
    if (mode == 0 && GetRenderSettingsPtr() == this)
        ApplyAll();
}

// Makes these settings the ones in force. Calling it again is fine, as each step overwrites what
// it set before.
void RenderSettings::ApplyAll()
{
    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    // A missing texture leaves the property as it was; it is not replaced by an empty binding.
    auto texture = [&globals](const char* name, Texture2D* value) {
        if (value != nullptr)
            globals.SetTextureProperty(ShaderLab::GetPropertyID(name), value->GetTextureID(), kTexDim2D);
    };
    auto vector = [&globals](const char* name, float x, float y, float z, float w) {
        const float value[4] = {x, y, z, w};
        globals.SetVector(ShaderLab::GetPropertyID(name), value);
    };
    // Starting values for the per-light properties: a black light at the origin with white cookie
    // and shadow textures, so a shader that reads them before a light is set up adds no light.
    texture("_LightTextureB0", builtintex::GetAttenuationTexture());
    texture("_LightTexture0", builtintex::GetWhiteTexture());
    texture("_ShadowMapTexture", builtintex::GetWhiteTexture());
    globals.SetFloat(ShaderLab::GetPropertyID("_LightAsQuad"), 0.0f);
    vector("_LightPos", 0, 0, 0, 1);
    vector("_LightDir", 0, 0, 1, 0);
    vector("_LightColor", 0, 0, 0, 0);
    vector("zizav_Lightmap_HDR", 0, 0, 0, 0);
    vector("zizav_DynamicLightmap_HDR", 0, 0, 0, 0);
    // The cast resolves the reference, so one that no longer leads to a texture gets the built-in
    // cookie too. The member itself is filled in, which means that a later write of these settings
    // stores the fallback. It stays null if the resource is not found.
    if (static_cast<Texture2D*>(m_SpotCookie) == nullptr)
    {
        Object* soft = GetBuiltinResourceManager().GetResource(TypeOf<Texture2D>(), "Soft.psd");
        m_SpotCookie = soft != nullptr ? static_cast<Texture2D*>(soft) : nullptr;
    }
    UpdateAmbientProbe();
    // A scene's fog is in the device's state from its load on, before any camera draws.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        ApplyFog(device->GetBuiltinParamValues(), ShaderLab::GetGlobalShaderKeywords());
    ApplyHaloTexture();
    UpdateLightHalosAndFlares(0);
    // Mode 0 takes the reflection generated from the skybox, other modes the custom one. It is
    // handed over by instance ID, so the reference is not resolved here.
    const PPtr<Cubemap>& reflection = m_DefaultReflectionMode == 0 ? m_GeneratedSkyboxReflection : m_CustomReflection;
    GetReflectionProbes().SetDefaultReflection(reflection.GetInstanceID(), m_ReflectionIntensity);
    UpdateIndirectSpecularColor();
}

// Chooses the source of the ambient light. Mode 0 with a skybox scales the stored probe, mode 4
// takes it unscaled, and the rest build a probe from the colours. Mode 0 without a skybox falls
// through to the last way and acts like the flat mode 3.
void RenderSettings::UpdateAmbientProbe()
{
    const bool hasSkybox = GetSkyboxMaterial() != nullptr;
    if (m_AmbientMode == 0 && hasSkybox)
    {
        // AddWeighted adds to what is there, so without the Clear each update would brighten the
        // probe further.
        m_AmbientProbeInUse.Clear();
        m_AmbientProbeInUse.AddWeighted(m_AmbientProbe, ShaderSheetGammaToLinear(m_AmbientIntensity));
        return;
    }
    if (m_AmbientMode == 4)
    {
        m_AmbientProbeInUse = m_AmbientProbe;
        return;
    }
    // Converted whatever the colour space is, unlike the shader vectors: the probe holds linear
    // values in both cases.
    auto linear = [](const ColorRGBAf& c) { return ColorRGBAf(ShaderSheetGammaToLinear(c.r), ShaderSheetGammaToLinear(c.g), ShaderSheetGammaToLinear(c.b), c.a); };
    const ColorRGBAf sky = linear(m_AmbientSkyColor);
    ColorRGBAf equator = linear(m_AmbientEquatorColor), ground = linear(m_AmbientGroundColor);
    // One colour for all three makes the two differences below zero, which leaves an even light
    // from all sides.
    if (m_AmbientMode == 3 || m_AmbientMode == 0)
        equator = ground = sky;
    SphericalHarmonicsL2& sh = m_AmbientProbeInUse;
    sh.Clear();
    // The equator colour is the base, and the light from above and below adds just the difference
    // to it. With sky 0.5, equator 0.2 and ground 0.1, 0.3 is added from above and -0.1 from
    // below; negative light is intended here.
    sh.AddAmbientLight(equator);
    sh.AddDirectionalLight(Vector4f(0, 1, 0, 0), ColorRGBAf(sky.r - equator.r, sky.g - equator.g, sky.b - equator.b, 0.0f));
    sh.AddDirectionalLight(Vector4f(0, -1, 0, 0), ColorRGBAf(ground.r - equator.r, ground.g - equator.g, ground.b - equator.b, 0.0f));
}

// Derives the colour from the probe's first coefficient, its constant part, times the reflection
// intensity. It reads the stored probe and not the one in use, so the ambient intensity has no
// influence. Without a skybox the colour is black.
void RenderSettings::UpdateIndirectSpecularColor()
{
    if (GetSkyboxMaterial() == nullptr)
    {
        m_IndirectSpecularColor = ColorRGBAf(0, 0, 0, 1);
        return;
    }
    float rgb[3];
    for (int c = 0; c < 3; ++c)
    {
        rgb[c] = m_AmbientProbe.Get(c, 0) * m_ReflectionIntensity;
        // The probe is linear, so the value is converted back when the project works in gamma
        // space. SetupAmbient relies on this and copies the colour as it is.
        if (!LinearColorSpace())
            rgb[c] = ShaderSheetLinearToGamma(rgb[c]);
    }
    m_IndirectSpecularColor = ColorRGBAf(rgb[0], rgb[1], rgb[2], m_ReflectionIntensity);
}

// The scene's own halo texture comes first, then the built-in one. With neither, the property
// keeps its earlier value.
void RenderSettings::ApplyHaloTexture()
{
    Texture2D* halo = m_HaloTexture;
    if (halo == nullptr)
        halo = builtintex::GetHaloTexture();
    if (halo != nullptr)
        GetGlobalShaderProperties().SetTextureProperty(ShaderLab::GetPropertyID("_HaloFalloff"), halo->GetTextureID(), kTexDim2D);
}

void RenderSettings::SetFogEnabled(bool enabled)
{
    m_Fog = enabled;
    // Without a device the flag is just stored; it takes effect with the next ApplyAll or
    // ApplyFogAndAmbient.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        ApplyFog(device->GetBuiltinParamValues(), ShaderLab::GetGlobalShaderKeywords());
}

// Updates the probe at once. The sky vector of the shaders follows when SetupAmbient runs next.
void RenderSettings::SetAmbientSkyColorAndUpdate(const ColorRGBAf& colour)
{
    m_AmbientSkyColor = colour;
    UpdateAmbientProbe();
}

namespace
{
// The new active scene's managers are in the global slots by now.
void ApplyActiveSceneRenderSettings(int32_t, int32_t)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->ApplyAll();
}
}

void RenderSettings::InitializeSceneCallbacks()
{
    // CleanupSceneCallbacks has to pass the same function, since that is how the registration is
    // found again.
    RegisterActiveSceneChangedCallback(&ApplyActiveSceneRenderSettings);
}

void RenderSettings::CleanupSceneCallbacks()
{
    UnregisterActiveSceneChangedCallback(&ApplyActiveSceneRenderSettings);
}

Light* RenderSettings::GetSun() const
{
    // The answer comes from a search among the lights; the stored m_Sun reference is not consulted
    // here.
    return GetLightManager().FindMainDirectionalLight(1);
}

void ApplyFogAndAmbient(GfxDevice& device)
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    // With no settings in the slot, the device keeps the fog and ambient values it had.
    if (settings == nullptr)
        return;
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    settings->ApplyFog(builtins, ShaderLab::GetGlobalShaderKeywords());
    settings->SetupAmbient(builtins);
}

void RenderSettings::RegisterClass()
{
    RegisterObjectClass<RenderSettings>(kClassID, "RenderSettings");
}

RenderSettings::RenderSettings(MemLabelId label, ObjectCreationMode mode)
    : LevelGameManager(label, mode)
{
    // Reset does not touch the probes, so they are cleared here once. The virtual call to Reset
    // runs this class's version, as the object is of this type while its constructor runs.
    m_AmbientProbe.Clear();
    m_AmbientProbeInUse.Clear();
    Reset();
}

// Restores the plain values, which all lie within the ranges of CheckConsistency. The references
// to skybox, halo, cookie and reflections are left as they are, and so are both probes; nothing is
// pushed to the device.
void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = 0;
    m_SubtractiveShadowColor = ColorRGBAf(0.42f, 0.478f, 0.627f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = 3;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_IndirectSpecularColor = ColorRGBAf(0, 0, 0, 1);
}

// Bounds values read from a file before they are used. The reflection resolution becomes a power
// of two from 16 to 2048: 1000 gives 1024, 5 gives 4 and is then raised to 16, and 4096 is cut to
// 2048.
void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    // Bounded first: the search for a power of two above a damaged file's value would overflow.
    m_DefaultReflectionResolution = std::clamp(NearestPowerOfTwo(std::clamp(m_DefaultReflectionResolution, 1, 4096)), 16, 2048);
    // Keeps the linear fog range from being empty or reversed, as ApplyFog divides by its length.
    // At a start of 1000000 floats lie 0.0625 apart and the added 0.01 is lost, so the length
    // check in ApplyFog is still needed.
    if (m_LinearFogEnd < m_LinearFogStart + 0.01f)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp(m_ReflectionBounces, 1, 5);
}

Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial;
}

void RenderSettings::SetSkyboxMaterial(Material* material)
{
    // Stores the reference and nothing else. The ambient probe and the indirect specular colour
    // depend on whether there is a skybox, and they follow with the next ApplyAll.
    m_SkyboxMaterial = material;
}

// The order of the calls and the two alignments are the stored layout, so moving one changes the
// format. A changed meaning of a field needs a higher version number and an upgrade step at the
// end.
template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(8);
    transfer.Transfer(m_Fog, "m_Fog");
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor");
    transfer.Transfer(m_FogMode, "m_FogMode");
    transfer.Transfer(m_FogDensity, "m_FogDensity");
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart");
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd");
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(m_SubtractiveShadowColor, "m_SubtractiveShadowColor");
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial");
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection");
    transfer.Transfer(m_AmbientProbe, "m_AmbientProbe");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection");
    transfer.Transfer(m_Sun, "m_Sun");
    transfer.Transfer(m_IndirectSpecularColor, "m_IndirectSpecularColor");
    // Upgrade steps, compiled for the checked read alone. They run from oldest to newest and build
    // on each other: a version 1 file passes through all of them, so a new step belongs at the
    // end.
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        if (transfer.FileVersionAtMost(1))
        {
            ColorRGBAf ambient = m_AmbientSkyColor;
            transfer.Transfer(ambient, "m_AmbientLight");
            // The colour is spread over the three fields just when the file had the old one; the
            // mode becomes 3 in either case.
            if (transfer.DidReadLastProperty())
                m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = ambient;
            m_AmbientMode = 3;
        }
        // Flat ambient light in these files has its colour in the equator field, while
        // UpdateAmbientProbe takes the flat colour from the sky field.
        if (transfer.FileVersionAtMost(4) && m_AmbientMode == 3)
            m_AmbientSkyColor = m_AmbientEquatorColor;
        if (transfer.FileVersionAtMost(5))
        {
            const PlayerSettings* player = GetPlayerSettingsIfExists();
            // UpdateAmbientProbe converts the intensity from gamma to linear. Applying the inverse
            // here keeps the effective strength of a linear-space project as it was stored. This
            // needs the player settings to be loaded already; without them the value stays.
            if (player != nullptr && player->GetActiveColorSpace() == 1 && m_AmbientMode != 1)
                m_AmbientIntensity = ShaderSheetLinearToGamma(m_AmbientIntensity);
            m_ReflectionIntensity = ShaderSheetLinearToGamma(m_ReflectionIntensity);
        }
        // Must follow the step above, because it uses the converted intensity. The colours take
        // the strength into themselves: sky 0.4 with intensity 0.5 becomes 0.2.
        if (transfer.FileVersionAtMost(6))
            for (ColorRGBAf* color : {&m_AmbientSkyColor, &m_AmbientEquatorColor, &m_AmbientGroundColor})
                *color *= m_AmbientIntensity;
        if (transfer.FileVersionAtMost(7))
        {
            // Reads the same colour under its old field name and keeps the present value if the
            // file has no such field.
            ColorRGBAf shadow = m_SubtractiveShadowColor;
            transfer.Transfer(shadow, "m_MixedShadowColor");
            if (transfer.DidReadLastProperty())
                m_SubtractiveShadowColor = shadow;
        }
    }
}

// Null when the slot is empty or holds a manager of another type, so callers have to check before
// use.
RenderSettings* GetRenderSettingsPtr()
{
    GameManager* manager = GetGlobalManager(kRenderSettingsSlot);
    return manager != nullptr && manager->Is<RenderSettings>() ? static_cast<RenderSettings*>(manager) : nullptr;
}
