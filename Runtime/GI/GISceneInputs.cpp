/*
 * Reduces lights, materials and ambient settings to hashes that show whether a GI input has
 * changed, picks the lights that take part, and fills the environment cube. The hashes are chained
 * through SpookyHashInto, where the running hash seeds the next call, so the order of the calls is
 * part of every result. CaptureEnvironmentCube writes six square faces of four floats per texel,
 * from the ambient colours or by drawing the skybox and converting each face with
 * ConvertFaceToLinear. ComputeAmbientHash chooses between skybox, three colours and one colour by
 * the same conditions as the capture, so the two have to change together.
 */
#include "Runtime/GI/GISceneInputs.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/shadows/ShadowMapSetup.h"
#include "Runtime/Camera/effects/SkyboxRendering.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIDebugView.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/drawing/LightmapSettings.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/SpookyHash.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kAmbientHashClose = 0x0C02D526u;

} // namespace

void SpookyHashInto(Hash128& hash, const void* data, size_t size)
{
    // The old hash goes in as the two seeds and the new one comes out in the same variables.
    // Hashing A and then B therefore differs from B and then A, and a caller wanting a fresh hash
    // must clear it first.
    uint64_t h1 = hash.Half(0), h2 = hash.Half(1);
    SpookyHash128(data, size, &h1, &h2);
    for (int i = 0; i < 8; ++i)
    {
        // Low byte first: a half of 0x0102 puts 02 in its first byte and 01 in its second.
        hash.bytes[i] = uint8_t(h1 >> (8 * i));
        hash.bytes[8 + i] = uint8_t(h2 >> (8 * i));
    }
}

namespace
{

void HashColour(Hash128& hash, const ColorRGBAf& c)
{
    // Colour channels are hashed as the linear values the GI works with; alpha is not
    // gamma-encoded and goes in as it is.
    const float linear[4] = {GIGammaToLinear(c.r), GIGammaToLinear(c.g), GIGammaToLinear(c.b), c.a};
    SpookyHashInto(hash, linear, sizeof(linear));
}

void FillFace(const ColorRGBAf& colour, int size, float* face, float exposure)
{
    // Exposure is applied before the conversion to linear, the same order as in
    // ConvertFaceToLinear, and alpha is always 1.
    const float linear[4] = {GIGammaToLinear(exposure * colour.r), GIGammaToLinear(exposure * colour.g), GIGammaToLinear(exposure * colour.b), 1.0f};
    for (int t = 0; t < size * size; ++t)
        for (int k = 0; k < 4; ++k)
            face[t * 4 + k] = linear[k];
}

bool HasSkyboxMaterial(const RenderSettings& settings)
{
    // Tests only that an ID is set. The material may still fail to resolve, so callers have to
    // cope with a null pointer.
    return settings.m_SkyboxMaterial.GetInstanceID() != 0;
}

Vector3f SunDirection(const RenderSettings& settings)
{
    const Light* sun = settings.GetSun();
    // The negated forward points from the scene towards the sun; without a sun a fixed direction
    // takes its place, so the hash and the shader still get a value.
    return sun != nullptr ? -sun->GetState().forward : Vector3f(0, 0, -1);
}
} // namespace

Hash128 ComputeMaterialPropertiesHash(const Material* material)
{
    Hash128 result {};
    // A null material gives the cleared hash, without the settings mixed in at the end.
    if (material == nullptr)
        return result;
    const ZizavPropertySheet& saved = material->GetSavedProperties();
    std::vector<Hash128> entries;
    // Each entry starts from the property's name, so equal values under two names give different
    // entries. An id without a name starts from the cleared hash.
    const auto named = [](int id) {
        Hash128 hash {};
        const char* name = ShaderLab::GetPropertyName(id);
        if (name != nullptr)
            SpookyHashInto(hash, name, std::strlen(name));
        return hash;
    };
    for (const auto& [id, env] : saved.texEnvs)
    {
        Hash128 hash = named(id);
        SpookyHashInto(hash, env.scale, 8);
        SpookyHashInto(hash, env.offset, 8);
        if (const Texture* texture = dynamic_cast<const Texture*>(Object::IDToPointer(env.texture)))
        {
            // The texture counts by its ID, size and dimension, not its texels: painting new
            // content into the same texture leaves the hash as it was. A texture that does not
            // resolve adds nothing.
            const int32_t fields[4] = {texture->GetInstanceID(), texture->GetDataWidth(), texture->GetDataHeight(), texture->GetDimension()};
            SpookyHashInto(hash, fields, sizeof(fields));
        }
        entries.push_back(hash);
    }
    for (const auto& [id, value] : saved.floats)
    {
        Hash128 hash = named(id);
        SpookyHashInto(hash, &value, 4);
        entries.push_back(hash);
    }
    for (const auto& [id, colour] : saved.colors)
    {
        Hash128 hash = named(id);
        SpookyHashInto(hash, colour.values, 16);
        entries.push_back(hash);
    }
    // The order of the properties does not count.
    std::sort(entries.begin(), entries.end(), [](const Hash128& a, const Hash128& b) {
        return a.Half(0) != b.Half(0) ? a.Half(0) < b.Half(0) : a.Half(1) < b.Half(1);
    });
    // Every entry is a finished hash of 16 bytes, so joining them after the sort gives one result
    // for any order in the property sheet.
    for (const Hash128& entry : entries)
        SpookyHashInto(result, entry.bytes, 16);
    const uint32_t flags = material->GetLightmapFlags();
    SpookyHashInto(result, &flags, 4);
    const EngineString& keywords = material->GetKeywordString();
    SpookyHashInto(result, keywords.c_str(), keywords.size());
    // Colour space and albedo boost belong to no single material, yet both alter the albedo that
    // is drawn, so a change of either must reach every material's hash. Missing settings count as
    // 0 and 1.
    const PlayerSettings* player = GetPlayerSettingsIfExists();
    const int32_t colorSpace = player != nullptr ? player->GetActiveColorSpace() : 0;
    SpookyHashInto(result, &colorSpace, 4);
    LightmapSettings* lightmaps = FindLightmapSettings();
    const float boost = lightmaps != nullptr ? lightmaps->GetGISettings().m_AlbedoBoost : 1.0f;
    SpookyHashInto(result, &boost, 4);
    return result;
}

void ClearHash(Hash128& out)
{
    out = Hash128 {};
}

namespace
{
void HashQuantized(Hash128& out, const float* values, int count)
{
    // Room for a 4 x 4 matrix; count must not go above 16.
    int32_t quantized[16];
    for (int i = 0; i < count; ++i)
        quantized[i] = int32_t(values[i] * 1000.0f + 0.5f);
    // Whatever out held would otherwise act as the seed and make equal values hash differently.
    ClearHash(out);
    SpookyHashInto(out, quantized, size_t(count) * sizeof(int32_t));
}

template<class T>
void HashValue(Hash128& hash, const T& value)
{
    // Hashes the raw bytes, so T must have no padding and its size is part of the result. That is
    // why callers cast enums and flags to types of a fixed width.
    SpookyHashInto(hash, &value, sizeof(T));
}
} // namespace

void HashQuantizedDirection(Hash128& out, const float direction[3])
{
    HashQuantized(out, direction, 3);
}

void HashQuantizedMatrix(Hash128& out, const float matrix[16])
{
    HashQuantized(out, matrix, 16);
}

void CombineHashes(Hash128& out, const Hash128& a, const Hash128& b, const Hash128& c)
{
    // Copies first: out may be one of the inputs.
    const Hash128 second = b, third = c;
    // The first hash becomes the seed and the other two are hashed onto it, so the three inputs
    // cannot change places.
    out = a;
    SpookyHashInto(out, second.bytes, 16);
    SpookyHashInto(out, third.bytes, 16);
}

void ComputeLightHash(Hash128& out, const Light& light)
{
    // Has to come before the state is read, or the hash could describe the light as it was.
    GetLightManager().RefreshLight(light);
    const SharedLightData& state = light.GetState();
    ClearHash(out);
    HashValue(out, int32_t(state.type));
    Matrix4x4f matrix = state.lightToWorld;
    if (state.type == kLightDirectional)
    {
        // Only the orientation of a directional light matters, so its translation is cleared and
        // moving it does not change the hash.
        matrix.m_Data[12] = matrix.m_Data[13] = matrix.m_Data[14] = 0.0f;
        matrix.m_Data[15] = 1.0f;
    }
    Hash128 placement;
    HashQuantizedMatrix(placement, matrix.m_Data);
    HashValue(out, placement);
    HashValue(out, state.GetRange());
    HashValue(out, state.spotAngle);
    HashValue(out, state.color);
    HashValue(out, state.intensity);
    HashValue(out, state.bounceIntensity);
    HashValue(out, int32_t(state.shadowType));
    HashValue(out, state.shadowStrength);
    const GraphicsSettings* graphics = FindGraphicsSettings();
    HashValue(out, uint8_t(graphics != nullptr && graphics->m_LightsUseLinearIntensity));
    HashValue(out, uint8_t(graphics != nullptr && graphics->m_LightsUseColorTemperature));
    const uint8_t zeros[8] = {};
    // Constant bytes, but each call still stirs the hash: leaving one out or merging them would
    // change the hash of every light.
    SpookyHashInto(out, zeros, 4);
    SpookyHashInto(out, zeros, 4);
    SpookyHashInto(out, zeros, 8);
}

int CollectGILights(std::vector<Light*>& out, int mode, bool positiveIntensity)
{
    int taken = 0;
    for (Light* light : GetLightManager().GetLights())
    {
        const Transform* transform = light->GetTransform();
        const GameObject* owner = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        // Lights made by code carry no game object; only an inactive one leaves a light out.
        if ((owner != nullptr && (owner->IsPersistent() || !owner->IsActiveInHierarchy())) || !light->GetEnabled())
            continue;
        // Written as a negated comparison so that a NaN intensity is left out too.
        if (positiveIntensity && !(light->GetState().intensity > 0.0f))
            continue;
        // Mode 1 leaves out lights of bake type 4 unless they are area lights, mode 0 takes only
        // those that count as type 4, and other modes do not filter by type.
        if (mode == 1)
        {
            GetLightManager().RefreshLight(*light);
            const SharedLightData& state = light->GetState();
            if (state.bakeType == 4 && state.type != kLightArea)
                continue;
        }
        else if (mode == 0)
        {
            const SharedLightData& state = light->GetState();
            // A light not marked as baked counts as type 4 whatever its bakeType says. A baked
            // light of type 2 is left out, one of type 4 is taken.
            if ((state.baked ? state.bakeType : 4) != 4)
                continue;
        }
        // Appends without clearing the list; the return value counts only the lights added by this
        // call.
        out.push_back(light);
        ++taken;
    }
    return taken;
}

int CollectRealtimeGILights(std::vector<Light*>& out)
{
    return CollectGILights(out, 0, true);
}

Hash128 ComputeSkyboxHash(const RenderSettings& settings, const Material* skybox)
{
    // CaptureSkyboxFaces gives the sun's direction to the sky shader, so turning the sun has to
    // change this hash as well.
    const Vector3f d = SunDirection(settings);
    const float direction[3] = {d.x, d.y, d.z};
    Hash128 sun;
    HashQuantizedDirection(sun, direction);
    Hash128 zero;
    ClearHash(zero);
    Hash128 hash;
    // The middle input is constant, but it goes through the chain like the others and cannot be
    // dropped without changing the result.
    CombineHashes(hash, ComputeMaterialPropertiesHash(skybox), zero, sun);
    // The intensity scales the captured sky, so it counts here; the colour modes neither apply it
    // nor hash it.
    SpookyHashInto(hash, &settings.m_AmbientIntensity, 4);
    return hash;
}

Hash128 ComputeAmbientHash(const RenderSettings& settings)
{
    Hash128 hash {};
    if (settings.m_AmbientMode == 0 && HasSkyboxMaterial(settings))
        hash = ComputeSkyboxHash(settings, settings.GetSkyboxMaterial());
    else if (settings.m_AmbientMode == 1)
    {
        // All three colours count in this mode. In the single-colour case only the sky colour is
        // hashed, so editing the other two has no effect.
        HashColour(hash, settings.m_AmbientSkyColor);
        HashColour(hash, settings.m_AmbientEquatorColor);
        HashColour(hash, settings.m_AmbientGroundColor);
    }
    else if (settings.m_AmbientSkyColor.r != 0.0f || settings.m_AmbientSkyColor.g != 0.0f || settings.m_AmbientSkyColor.b != 0.0f)
        HashColour(hash, settings.m_AmbientSkyColor);
    // The mode is hashed last in every case, so a black sky colour, which adds nothing above,
    // still gives a hash that depends on the mode.
    const float mode = float(settings.m_AmbientMode);
    SpookyHashInto(hash, &mode, 4);
    SpookyHashInto(hash, &kAmbientHashClose, 4);
    return hash;
}

void FillEnvironmentWithColor(const ColorRGBAf& colour, int size, float* buffer)
{
    for (int f = 0; f < 6; ++f)
    {
        // Faces lie one after another, size * size * 4 floats each: with size 16, face 2 starts at
        // float 2048.
        FillFace(colour, size, buffer + size_t(f) * size * size * 4, 1.0f);
        // FillFace wrote an alpha of 1, replaced here by the colour's own.
        for (int t = 0; t < size * size; ++t)
            buffer[(size_t(f) * size * size + t) * 4 + 3] = colour.a;
    }
}

namespace
{
float EncodeSRGB(float v)
{
    if (v <= 0.0f)
        return 0.0f;
    // The sRGB curve up to 1 and a plain power of 1 / 2.2 from there on, so that bright sky values
    // are not cut off: 0.5 gives about 0.735 and 4 about 1.88.
    if (v <= 0.0031308f)
        return 12.92f * v;
    if (v < 1.0f)
        return 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return std::pow(v, 1.0f / 2.2f);
}

// The six faces of the skybox seen from the cube's centre into size x size faces of the
// buffer; false when no frame or no target can be had.
bool CaptureSkyboxFaces(const RenderSettings& settings, Material& skybox, int size, float* buffer)
{
    GfxDevice& device = GetGfxDevice();
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        // Beginning a frame can fail, so the state is asked again before anything is drawn.
        if (!device.IsInsideFrame())
            return false;
    }
    RenderBufferManager& buffers = GetRenderBufferManager();
    RenderTextureDesc desc;
    desc.width = desc.height = size;
    desc.depthFormat = 1;
    desc.antiAliasing = 1;
    // Half floats where the device renders and reads them back; else bytes.
    bool floats = GetGraphicsCaps().renderTextures.supportsFormat[2] && GetGraphicsCaps().gles.majorVersion >= 3;
    desc.colorFormat = floats ? 2 : 0;
    RenderTexture* target = buffers.GetTempBuffer(desc);
    if (target == nullptr && floats)
    {
        // The flag has to follow the format, as it later selects the read-back buffer and the
        // conversion.
        floats = false;
        desc.colorFormat = 0;
        target = buffers.GetTempBuffer(desc);
    }
    if (target == nullptr)
    {
        if (beganFrame)
            device.EndFrame();
        return false;
    }
    // A full copy of the global properties, put back after the last face, so that nothing the sky
    // drawing sets stays behind.
    const ShaderPropertySheet savedGlobals(GetGlobalShaderProperties());
    RenderTexture::SetActive(target);
    const bool backface = device.GetUserBackfaceMode();
    device.SetUserBackfaceMode(true);
    {
        MatricesAndViewportScope savedMatrices(device);
        Matrix4x4f projection;
        // 90 degrees at a square aspect covers exactly one cube face, so the six views meet
        // without gap or overlap.
        projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
        device.SetProjectionMatrix(projection);
        device.SetWorldMatrix(Matrix4x4f::identity);
        BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
        int lightPos = -1, lightColor = -1;
        const Vector3f d = SunDirection(settings);
        if (FindBuiltinVectorParam("_WorldSpaceLightPos0", &lightPos))
            values.vectors[lightPos] = BuiltinShaderParamValues::Vector {d.x, d.y, d.z, 0};
        if (FindBuiltinVectorParam("_LightColor0", &lightColor))
            values.vectors[lightColor] = BuiltinShaderParamValues::Vector {0, 0, 0, 0};
        values.dirty = 1;
        const PlayerSettings* player = GetPlayerSettingsIfExists();
        // True when the pixels read back count as gamma-encoded; otherwise ConvertFaceToLinear
        // encodes them before applying the exposure.
        const bool gamma = (target->GetRenderTextureDesc().flags & kRTSRGB) != 0 || player == nullptr || player->GetActiveColorSpace() == 0;
        Shader* shader = skybox.GetShader();
        ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
        // A sky shader with exactly six passes is drawn as a box, one pass per cube face; others
        // are drawn as a sphere around the viewer.
        const bool sixPasses = runtime != nullptr && runtime->GetSubShaderCount() > 0 && runtime->GetActiveSubShader().GetPassCount() == 6;
        // The box side each cube face looks at.
        static const int kFacePass[6] = {2, 3, 4, 5, 0, 1};
        std::vector<float> face(size_t(size) * size * 4);
        std::vector<uint8_t> bytes(size_t(size) * size * 4);
        for (int f = 0; f < 6; ++f)
        {
            device.SetViewMatrix(CubeFaceViewRotation(f));
            device.Clear(kClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
            if (sixPasses)
                RenderSkyboxFace(device, skybox, kFacePass[f]);
            else
                RenderSkyboxSphere(device, skybox);
            // The device reads the bottom row first, the faces' own order: no flip.
            ImageReference image = floats ? ImageReference::MakeView(size, size, size * 16, 20, face.data())
                                          : ImageReference::MakeView(size, size, size * 4, 5, bytes.data());
            // A failed read-back turns this face black but does not stop the capture, which still
            // returns true.
            if (!device.ReadbackImage(image, 0, 0, size, size, 0, 0))
                std::fill(face.begin(), face.end(), 0.0f), std::fill(bytes.begin(), bytes.end(), 0);
            ConvertFaceToLinear(buffer, settings.m_AmbientIntensity, floats ? static_cast<const void*>(face.data()) : bytes.data(), floats ? 20 : 5, size, f,
                gamma);
        }
    }
    device.SetUserBackfaceMode(backface);
    GetGlobalShaderProperties() = savedGlobals;
    RenderTexture::SetActive(nullptr);
    buffers.ReleaseTempBuffer(target);
    if (beganFrame)
        device.EndFrame();
    return true;
}
} // namespace

void ConvertFaceToLinear(float* buffer, float exposure, const void* image, int format, int size, int face, bool gamma)
{
    // Other formats leave the buffer untouched.
    if (format != 5 && format != 20)
        return;
    float* out = buffer + size_t(face) * size * size * 4;
    for (size_t t = 0; t < size_t(size) * size; ++t)
    {
        float rgb[3];
        for (int k = 0; k < 3; ++k)
            // Bytes as (a, r, g, b); floats as (r, g, b, a).
            rgb[k] = format == 5 ? static_cast<const uint8_t*>(image)[t * 4 + 1 + k] / 255.0f : static_cast<const float*>(image)[t * 4 + k];
        for (int k = 0; k < 3; ++k)
            out[t * 4 + k] = GIGammaToLinear(exposure * (gamma ? rgb[k] : EncodeSRGB(rgb[k])));
        out[t * 4 + 3] = 1.0f;
    }
}

bool CaptureEnvironmentCube(const RenderSettings& settings, int size, float* buffer)
{
    if (!buffer || size <= 0)
        return false;
    if (settings.m_AmbientMode == 0 && HasSkyboxMaterial(settings))
    {
        Material* skybox = settings.GetSkyboxMaterial();
        // The skybox ID may be set while its material is gone, and drawing needs a device; in both
        // cases the buffer is not written.
        if (skybox == nullptr || !IsGfxDevice())
            return false;
        return CaptureSkyboxFaces(settings, *skybox, size, buffer);
    }
    if (settings.m_AmbientMode == 1)
    {
        // Face 2 gets the sky colour, face 3 the ground colour and the four sides the equator
        // colour.
        const ColorRGBAf* faces[6] = {&settings.m_AmbientEquatorColor, &settings.m_AmbientEquatorColor, &settings.m_AmbientSkyColor,
            &settings.m_AmbientGroundColor, &settings.m_AmbientEquatorColor, &settings.m_AmbientEquatorColor};
        for (int f = 0; f < 6; ++f)
            FillFace(*faces[f], size, buffer + size_t(f) * size * size * 4, 1.0f);
        return true;
    }
    // Also the way out for mode 0 without a skybox material, so that case gives a plain sky colour
    // and still succeeds.
    FillEnvironmentWithColor(settings.m_AmbientSkyColor, size, buffer);
    return true;
}
