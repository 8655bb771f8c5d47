/*
 * Builds a set of small textures on the CPU and publishes them as fallbacks for shaders.
 * CreateBuiltinTextures drives it: it keeps the pointers in s_Textures, fills one default binding
 * record per texture dimension, installs a callback that hands those defaults out, and finally
 * writes the texture IDs into the device's built-in records. The getters read the same file-level
 * state, so they give null or invalid results before creation and after ClearBuiltinTextures.
 * Graphics capabilities are read during creation, so a change to them takes effect after a clear
 * and a new creation.
 */
#include "Runtime/Graphics/textures/BuiltinTextures.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/textures/Cubemap.h"
#include "Runtime/Graphics/textures/CubemapArray.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Graphics/textures/Texture2DArray.h"
#include "Runtime/Graphics/textures/Texture3D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

// Moves one pointer through the pixel data, so it relies on rows lying back to back and on a
// format with whole bytes per texel. It covers width x height texels and no smaller mip levels;
// without writable pixels the callback is not called.
void FillTextureTexels(Texture2D& texture, const TexelFill& fill)
{
    uint8_t* texel = texture.GetWritablePixels();
    if (texel == nullptr)
        return;
    const int width = texture.GetDataWidth(), height = texture.GetDataHeight();
    const int texelBytes = GetBytesPerPixel(texture.GetTextureFormat());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, texel += texelBytes)
            fill(texture, texel, x, y, width, height);
}

namespace builtintex
{
namespace
{
constexpr uint32_t kFilledHideFlags = 125;
constexpr uint32_t kOtherHideFlags = 61;
constexpr int kAlpha8 = 1;
constexpr int kRGBA32 = 4;
constexpr int kR16 = 9;
constexpr int kDimensionCount = 7;

// Null marks a texture that was not made, which is also the state at program start. The pointers
// carry no ownership, so resetting them destroys nothing.
struct Textures
{
    Texture2D *normalMap, *white, *black, *randomRotation, *red, *grey, *grayscaleRamp, *halo, *attenuation;
    Cubemap* blackCube;
    Texture2D* default2D;
    Texture3D* default3D;
    Texture2DArray* default2DArray;
    Cubemap* defaultCube;
    CubemapArray* defaultCubeArray;
    Texture2D* ditherMask2D;
    Texture3D* ditherMask3D;
    Texture2D* nhxRoughness;
};
ShaderPropertySheet::TextureBindingRecord EmptyEnv()
{
    ShaderPropertySheet::TextureBindingRecord env;
    env.dimension = 0;
    env.expectedDimension = 1;
    return env;
}

Textures s_Textures;
ShaderPropertySheet::TextureBindingRecord s_DefaultEnvs[kDimensionCount] = {EmptyEnv(), EmptyEnv(), EmptyEnv(), EmptyEnv(), EmptyEnv(), EmptyEnv(), EmptyEnv()};
ShaderPropertySheet::TextureBindingRecord s_DefaultMultisampledEnv = EmptyEnv();
// Kept apart from s_DefaultEnvs because slot 1 there holds no texture, while
// GetDefaultTextureID(1) answers with the 2D default.
TextureID s_DefaultAnyID;
bool s_Created = false;

TextureID IDOf(const Texture* texture)
{
    return texture != nullptr ? texture->GetTextureID() : TextureID();
}

// Pixel (x, y) of a width x height texture, as its bytes.
using FillFunction = std::function<void(uint8_t* pixel, int x, int y, int width, int height)>;

// InitTexture must precede the fill, which takes its size and texel step from the texture, and
// Apply must follow it to pass on finished texels. The callback runs to its end in here, so it may
// capture a caller's locals by reference.
Texture2D* CreateFilledTexture(const char* name, int width, int height, int format, const FillFunction& fill, int colorSpace, bool mips)
{
    Texture2D* texture = CreateTexture2DObject(4, kMemBaseObject);
    texture->SetHideFlags(kFilledHideFlags);
    texture->InitTexture(width, height, format, mips ? Texture2D::kMipmapMask : 0, 1, -1, nullptr, 0);
    texture->SetStoredColorSpaceNoApply(colorSpace);
    texture->SetName(name);
    texture->SetAnisoLevel(0);
    FillTextureTexels(*texture, [&](Texture2D&, uint8_t* texel, int x, int y, int w, int h) { fill(texel, x, y, w, h); });
    texture->Apply(mips, false);
    return texture;
}

// Writes four bytes per texel, so it belongs with kRGBA32; with a one-byte format it would run
// past the end of the pixel data.
FillFunction Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return [=](uint8_t* pixel, int, int, int, int) {
        pixel[0] = r;
        pixel[1] = g;
        pixel[2] = b;
        pixel[3] = a;
    };
}

Cubemap* CreateSolidCubemap(const char* name, const ColorRGBA32& colour)
{
    Cubemap* cube = CreateObjectOfType<Cubemap>();
    cube->Reset();
    cube->SetHideFlags(kOtherHideFlags);
    cube->InitTexture(1, 1, kRGBA32, 0, 6, 1, nullptr, 0);
    cube->SetName(name);
    for (int face = 0; face < 6; ++face)
    {
        ImageReference image;
        if (cube->GetWritableImageReference(image, face, 0))
            image.ClearImage(colour, 3);
    }
    cube->UploadTexture();
    // Cubemap::UploadTexture sets the same wrap modes but returns early when there is no device,
    // so they are set here as well.
    GLTextureSettings& settings = cube->GetSettings();
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    cube->ApplySettings();
    return cube;
}

// Lookup textures need this: with repeat wrapping, filtering at one end blends in the texel from
// the other, such as the bright start of the attenuation curve into its zero end.
void ClampAll(Texture& texture)
{
    GLTextureSettings& settings = texture.GetSettings();
    settings.m_WrapU = settings.m_WrapV = settings.m_WrapW = 1;
    texture.ApplySettings();
}

// Maps -1..1 to a rounded byte: -1 gives 0, 0 gives 128 (127.5 + 0.5) and 1 gives 255.
uint8_t Quantize(float v)
{
    return uint8_t(std::clamp(0.5f * v + 0.5f, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Seed 0 of the engine's xorshift-128 generator.
struct XorShift128
{
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

// 1 / (1 + 25d) still leaves 1/26 at d = 1, so from 0.64 on a linear fade brings it down to 0. At
// d = 0.82 the fade is 0.5 and the result 0.5 / 21.5, about 0.023. At 0.64 the fade is 1, so the
// curve has no step there.
float Attenuation(float d)
{
    if (d > 1.0f)
        return 0.0f;
    float a = 1.0f / (1.0f + 25.0f * d);
    if (d >= 0.64f)
        a *= 1.0f - (d - 0.64f) / 0.36f;
    return a;
}

float LinearToSRGB(float v)
{
    if (v <= 0.0f)
        return 0.0f;
    if (v <= 0.0031308f)
        return 12.92f * v;
    if (v < 1.0f)
        return 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return 1.0f;
}

// Row y sets r, from 0.998 at y = 0 to about 0.038 at y = 63, and r sets the exponent n, from
// about 3 million down to about 1.1. Since r stays below 1, log2(r) never reaches 0 and the
// division stays finite.
float NHxRoughness(int x, int y)
{
    const float t = float(y) / (64.0f - 0.5f);
    const float r = (1.0f - t) * 0.968f + 0.03f;
    const float n = std::pow(10.0f / std::log2(r), 2.0f) / 4.0f;
    const float p = std::pow(std::pow(float(x) / 255.0f, 0.25f), n);
    float v = LinearToSRGB(std::clamp(p * (n + 2.0f) / 6.2831855f / 445.72195f, 0.0f, 1.0f));
    // At x = 255 p is 1 whatever n is, so the first rows would end at full brightness. The factor
    // is 0 at y = 0, about 0.31 at y = 1 and 0.94 at y = 3; from y = 4 on t is above 0.05 and the
    // value stays.
    if (x == 255 && t <= 0.05f)
        v *= t / 0.05f;
    return v;
}

// A value in 0..1 in the 16-bit format or in Alpha8.
void StoreUnit(uint8_t* pixel, int format, float v)
{
    if (format == kR16)
    {
        // Adding 0.5 rounds to nearest, and v = 1 gives 65535.5, which truncates to 65535; a
        // larger v would not fit. The copy by memcpy makes no demand on the alignment of the byte
        // pointer.
        const uint16_t value = uint16_t(v * 65535.0f + 0.5f);
        std::memcpy(pixel, &value, sizeof(value));
    }
    else
        pixel[0] = uint8_t(v * 255.0f + 0.5f);
}

// Sixteen 4x4 layers; layer k has k (k < 8) or k + 1 set bytes.
void DitherLayers(uint8_t (&bytes)[256])
{
    // Cells marked 9 are never set in layers 0 to 7, and layer 15 - i is the exact complement of
    // layer i. For i = 3, layer 3 sets the cells holding 0, 1 and 2, and layer 12 sets the other
    // 13.
    static const int kOrder[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 16; ++j)
        {
            bytes[i * 16 + j] = kOrder[j] < i ? 255 : 0;
            bytes[(15 - i) * 16 + j] = kOrder[j] >= i ? 255 : 0;
        }
}

// Blending between texels would turn the mask's 0 and 255 into values in between.
void PointFilterNoAniso(Texture& texture)
{
    texture.GetSettings().m_FilterMode = 0;
    texture.GetSettings().m_Aniso = 0;
    texture.ApplySettings();
}

// The same 256 bytes serve both shapes, 4 x 4 x 16 and 4 x 64, so layer k lies in rows 4k to 4k +
// 3 of the flat texture. Without 3D support ditherMask3D stays null.
void CreateDitherMaskTextures()
{
    uint8_t bytes[256];
    DitherLayers(bytes);
    if (GetGraphicsCaps().has3DTextures)
    {
        Texture3D* volume = CreateObjectOfType<Texture3D>();
        volume->Reset();
        volume->SetHideFlags(kOtherHideFlags);
        volume->InitTexture(4, 4, 16, kAlpha8, false);
        volume->SetName("ZizavDitherMask3D");
        std::memcpy(volume->GetPixelData(), bytes, sizeof(bytes));
        PointFilterNoAniso(*volume);
        volume->Apply(false);
        s_Textures.ditherMask3D = volume;
    }
    Texture2D* flat = CreateTexture2DObject(4, kMemBaseObject);
    flat->SetHideFlags(kOtherHideFlags);
    flat->InitTexture(4, 64, kAlpha8, 0, 1, 1, nullptr, 0);
    flat->SetName("ZizavDitherMask2D");
    std::memcpy(flat->GetWritablePixels(), bytes, sizeof(bytes));
    PointFilterNoAniso(*flat);
    flat->Apply(false, false);
    s_Textures.ditherMask2D = flat;
}

// The result must go both to the texture and to StoreUnit, since one format takes two bytes per
// texel and the other one.
int SixteenBitOrAlpha8()
{
    return (GetGraphicsCaps().formatUsage[TextureFormatToPixelFormat(kR16, false)] & kUsageSample) != 0 ? kR16 : kAlpha8;
}

template<class LayeredType>
LayeredType* CreateGreyLayered(const char* name)
{
    LayeredType* texture = CreateObjectOfType<LayeredType>();
    texture->Reset();
    texture->SetHideFlags(kOtherHideFlags);
    texture->InitTexture(1, 1, 1, kRGBA32, false);
    texture->SetName(name);
    // Sizing the fill by GetDataSize covers all slices and faces, so one template serves volumes,
    // arrays and cube arrays.
    std::memset(texture->GetPixelData(), 128, texture->GetDataSize());
    texture->Apply(false);
    return texture;
}

void BindBuiltinTextureProperties()
{
    // The position in this list is the index of the built-in property, so inserting or swapping
    // entries would give shaders the wrong textures. The pointers are read here, which is why the
    // call comes after the last texture is made.
    const Texture* byIndex[] = {s_Textures.white, s_Textures.black, s_Textures.red, s_Textures.grey, s_Textures.grey, s_Textures.grayscaleRamp,
        s_Textures.grayscaleRamp, s_Textures.normalMap, s_Textures.blackCube, s_Textures.black, s_Textures.black, s_Textures.black, s_Textures.white,
        s_Textures.black, s_Textures.black, s_Textures.black, s_Textures.ditherMask3D, s_Textures.ditherMask2D, s_Textures.randomRotation,
        s_Textures.nhxRoughness, s_Textures.blackCube};
    if (!IsGfxDevice())
        return;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (int index = 0; index < int(sizeof(byIndex) / sizeof(byIndex[0])); ++index)
    {
        values.dirty = 1;
        int32_t(&record)[6] = values.textures[index];
        const Texture* texture = byIndex[index];
        // A null texture, such as the 3D dither mask without 3D support, leaves ID and dimension
        // 0, while record[5] still names the property.
        record[0] = int32_t(IDOf(texture).m_ID);
        record[1] = texture != nullptr ? texture->GetDimension() : 0;
        record[5] = int32_t(ShaderLab::kBuiltinTagTexture | uint32_t(index));
    }
}
}

void CreateBuiltinTextures()
{
    if (s_Created)
        return;
    s_Created = true;
    const GraphicsCaps& caps = GetGraphicsCaps();
    Textures& t = s_Textures;
    t.normalMap = CreateFilledTexture("ZizavNormalMap", 4, 4, kRGBA32, Solid(127, 127, 255, 255), 0, false);
    t.white = CreateFilledTexture("ZizavWhite", 4, 4, kRGBA32, Solid(255, 255, 255, 255), 1, false);
    t.black = CreateFilledTexture("ZizavBlack", 4, 4, kRGBA32, Solid(0, 0, 0, 0), 1, false);
    XorShift128 random;
    t.randomRotation = CreateFilledTexture(
        "ZizavRandomRotation", 16, 16, kRGBA32,
        [&random](uint8_t* pixel, int, int, int, int) {
            // The low 23 bits times 2^-23 give a fraction from 0 up to but not including 1, then
            // an angle: 0x400000 gives 0.5, half a turn. The four bytes are the 2 x 2 rotation
            // matrix, row by row.
            const float angle = float(random.Next() & 0x7FFFFF) * 1.1920930e-7f * 6.2831855f;
            const float s = std::sin(angle), c = std::cos(angle);
            pixel[0] = Quantize(c);
            pixel[1] = Quantize(-s);
            pixel[2] = Quantize(s);
            pixel[3] = Quantize(c);
        },
        0, false);
    t.red = CreateFilledTexture("ZizavRed", 4, 4, kRGBA32, Solid(255, 0, 0, 0), 1, true);
    t.grey = CreateFilledTexture("ZizavGrey", 4, 4, kRGBA32, Solid(127, 127, 127, 127), 1, false);
    t.grayscaleRamp = CreateFilledTexture(
        "ZizavGrayscaleRamp", 256, 2, kRGBA32, [](uint8_t* pixel, int x, int, int, int) { std::memset(pixel, x, 4); }, 0, false);
    ClampAll(*t.grayscaleRamp);
    t.halo = CreateFilledTexture(
        "ZizavHalo", 64, 64, kAlpha8,
        [](uint8_t* pixel, int x, int y, int width, int height) {
            // The half texel measures from texel centres. In the corner u and v are -31.5 / 32, so
            // their squares add up to 1.94; without the limit of 1 the stored value would go
            // negative.
            const float u = float(x - width / 2 + 0.5f) / float(width / 2);
            const float v = float(y - height / 2 + 0.5f) / float(height / 2);
            const float d = std::min(u * u + v * v, 1.0f);
            pixel[0] = uint8_t((1.0f - d) * 255.0f + 0.5f);
        },
        0, false);
    ClampAll(*t.halo);
    const int curveFormat = SixteenBitOrAlpha8();
    t.attenuation = CreateFilledTexture(
        "ZizavAttenuation", 1024, 1, curveFormat,
        [curveFormat](uint8_t* pixel, int x, int, int width, int) {
            // The last texel is forced to 0, because the curve at 1023 / 1024 is still about
            // 0.0001, which the 16-bit format would store as 7.
            StoreUnit(pixel, curveFormat, x < width - 1 ? Attenuation(float(x) / float(width)) : 0.0f);
        },
        0, false);
    ClampAll(*t.attenuation);
    t.blackCube = CreateSolidCubemap("ZizavBlackCube", ColorRGBA32(0, 0, 0, 0));
    t.default2D = CreateFilledTexture("ZizavDefault2D", 16, 16, kRGBA32, Solid(128, 128, 128, 128), 1, false);
    if (caps.has3DTextures)
        t.default3D = CreateGreyLayered<Texture3D>("ZizavDefault3D");
    if (caps.has3DAndArrayTextures)
        t.default2DArray = CreateGreyLayered<Texture2DArray>("ZizavDefault2DArray");
    if (caps.shaderCaps & kShaderCapsCubeArray)
        t.defaultCubeArray = CreateGreyLayered<CubemapArray>("ZizavDefaultCubeArray");
    t.defaultCube = CreateSolidCubemap("ZizavDefaultCube", ColorRGBA32(128, 128, 128, 128));

    // Slots 0 and 1 have no texture, and a dimension skipped above is null; IDOf turns both into
    // an invalid ID.
    const Texture* byDimension[kDimensionCount] = {
        nullptr, nullptr, t.default2D, t.default3D, t.defaultCube, t.default2DArray, t.defaultCubeArray};
    for (int d = 0; d < kDimensionCount; ++d)
    {
        ShaderPropertySheet::TextureBindingRecord& env = s_DefaultEnvs[d];
        env = ShaderPropertySheet::TextureBindingRecord();
        env.texture = IDOf(byDimension[d]);
        env.dimension = d;
        env.expectedDimension = d;
        env.defaultNameID = ShaderLab::GetPropertyID("default TexEnvs");
    }
    s_DefaultMultisampledEnv = s_DefaultEnvs[2];
    s_DefaultMultisampledEnv.multisampled = 1;
    // Program samplers with no texture of their own sample these.
    SetDefaultTextureFunc([](int dimension, bool multisampled) { return GetDefaultTexEnv(dimension, multisampled).texture; });

    CreateDitherMaskTextures();
    t.nhxRoughness = CreateFilledTexture(
        "ZizavNHxRoughness", 256, 64, curveFormat,
        [curveFormat](uint8_t* pixel, int x, int y, int, int) { StoreUnit(pixel, curveFormat, NHxRoughness(x, y)); }, 0, false);
    ClampAll(*t.nhxRoughness);
    s_DefaultAnyID = IDOf(t.default2D);
    BindBuiltinTextureProperties();
}

void ClearBuiltinTextures()
{
    // The callback reads the default records at call time, so it is removed before they are reset.
    SetDefaultTextureFunc(nullptr);
    s_Textures = Textures {};
    for (ShaderPropertySheet::TextureBindingRecord& env : s_DefaultEnvs)
        env = EmptyEnv();
    s_DefaultMultisampledEnv = EmptyEnv();
    s_DefaultAnyID = TextureID();
    s_Created = false;
}

// Null until CreateBuiltinTextures has run and again after ClearBuiltinTextures, as for the other
// pointer getters.
Texture2D* GetWhiteTexture()
{
    return s_Textures.white;
}

Texture2D* GetBlackTexture()
{
    return s_Textures.black;
}

Texture2D* GetAttenuationTexture()
{
    return s_Textures.attenuation;
}

Texture2D* GetHaloTexture()
{
    return s_Textures.halo;
}

Cubemap* GetBlackCubeTexture()
{
    return s_Textures.blackCube;
}

TextureID GetBlackTextureID()
{
    return IDOf(s_Textures.black);
}

TextureID GetBlackCubeTextureID()
{
    return IDOf(s_Textures.blackCube);
}

TextureID GetDefaultTextureID(int dimension)
{
    if (dimension == 1)
        return s_DefaultAnyID;
    return dimension >= 0 && dimension < kDimensionCount ? s_DefaultEnvs[dimension].texture : TextureID();
}

// A multisampled request ignores the dimension. One outside 0-6, such as 9, gets slot 1, whose
// record has no texture. The reference points at file-level state, so its contents change with
// creation and clearing.
const ShaderPropertySheet::TextureBindingRecord& GetDefaultTexEnv(int dimension, bool multisampled)
{
    if (multisampled)
        return s_DefaultMultisampledEnv;
    return s_DefaultEnvs[dimension >= 0 && dimension < kDimensionCount ? dimension : 1];
}
}
