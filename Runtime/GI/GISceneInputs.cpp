#include "Runtime/GI/GISceneInputs.h"

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Utilities/SpookyHash.h"

namespace
{
constexpr uint32_t kAmbientHashClose = 0x0C02D526u;

} // namespace

void SpookyHashInto(Hash128& hash, const void* data, size_t size)
{
    uint64_t h1 = hash.Half(0), h2 = hash.Half(1);
    SpookyHash128(data, size, &h1, &h2);
    for (int i = 0; i < 8; ++i)
    {
        hash.bytes[i] = uint8_t(h1 >> (8 * i));
        hash.bytes[8 + i] = uint8_t(h2 >> (8 * i));
    }
}

namespace
{

void HashColour(Hash128& hash, const ColorRGBAf& c)
{
    const float linear[4] = {GIGammaToLinear(c.r), GIGammaToLinear(c.g), GIGammaToLinear(c.b), c.a};
    SpookyHashInto(hash, linear, sizeof(linear));
}

void FillFace(const ColorRGBAf& colour, int size, float* face, float exposure)
{
    const float linear[4] = {GIGammaToLinear(exposure * colour.r), GIGammaToLinear(exposure * colour.g), GIGammaToLinear(exposure * colour.b), 1.0f};
    for (int t = 0; t < size * size; ++t)
        for (int k = 0; k < 4; ++k)
            face[t * 4 + k] = linear[k];
}

bool HasSkyboxMaterial(const RenderSettings& settings)
{
    return settings.m_SkyboxMaterial.GetInstanceID() != 0;
}
} // namespace

Hash128 ComputeAmbientHash(const RenderSettings& settings)
{
    Hash128 hash {};
    if (settings.m_AmbientMode == 0 && HasSkyboxMaterial(settings))
    {
        const int32_t id = settings.m_SkyboxMaterial.GetInstanceID();
        SpookyHashInto(hash, &id, 4);
        SpookyHashInto(hash, &settings.m_AmbientIntensity, 4);
    }
    else if (settings.m_AmbientMode == 1)
    {
        HashColour(hash, settings.m_AmbientSkyColor);
        HashColour(hash, settings.m_AmbientEquatorColor);
        HashColour(hash, settings.m_AmbientGroundColor);
    }
    else if (settings.m_AmbientSkyColor.r != 0.0f || settings.m_AmbientSkyColor.g != 0.0f || settings.m_AmbientSkyColor.b != 0.0f)
        HashColour(hash, settings.m_AmbientSkyColor);
    const float mode = float(settings.m_AmbientMode);
    SpookyHashInto(hash, &mode, 4);
    SpookyHashInto(hash, &kAmbientHashClose, 4);
    return hash;
}

void FillEnvironmentWithColor(const ColorRGBAf& colour, int size, float* buffer)
{
    for (int f = 0; f < 6; ++f)
    {
        FillFace(colour, size, buffer + size_t(f) * size * size * 4, 1.0f);
        for (int t = 0; t < size * size; ++t)
            buffer[(size_t(f) * size * size + t) * 4 + 3] = colour.a;
    }
}

bool CaptureEnvironmentCube(const RenderSettings& settings, int size, float* buffer)
{
    if (!buffer || size <= 0)
        return false;
    if (settings.m_AmbientMode == 0 && HasSkyboxMaterial(settings))
        return false;
    if (settings.m_AmbientMode == 1)
    {
        const ColorRGBAf* faces[6] = {&settings.m_AmbientEquatorColor, &settings.m_AmbientEquatorColor, &settings.m_AmbientSkyColor,
            &settings.m_AmbientGroundColor, &settings.m_AmbientEquatorColor, &settings.m_AmbientEquatorColor};
        for (int f = 0; f < 6; ++f)
            FillFace(*faces[f], size, buffer + size_t(f) * size * size * 4, 1.0f);
        return true;
    }
    FillEnvironmentWithColor(settings.m_AmbientSkyColor, size, buffer);
    return true;
}
