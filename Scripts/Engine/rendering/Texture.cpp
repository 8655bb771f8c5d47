/*
 * Gives scripts access to textures, render textures and image encoding through engine calls, and
 * does the small calculations that come before them. Whole-mip pixel reads and writes work out the
 * size of the mip and then use the block forms. A temporary render texture starts as a descriptor,
 * which is filled with defaults, adjusted, validated and only then passed to the engine by
 * address. Bad descriptors raise an ArgumentException here, before the engine is called.
 */
#include "Scripts/Engine/rendering/Texture.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"

// The wrappers of the texture internal calls, the per-mip sizes and the descriptor checks.
namespace ZizavEngine
{
namespace
{
// The depth-buffer bits behind the descriptor's depth code.
constexpr std::int32_t kDepthFormatBits[] = {0, 16, 24};

// Halves the size once per mip level and never goes below 1. A size of 256 at mip 3 gives 32; a
// size of 4 at mip 5 shifts down to 0 and so gives 1.
std::int32_t MipSize(std::int32_t size, std::int32_t mip)
{
    // The mask keeps the shift count between 0 and 31, because C++ leaves a shift of a 32-bit
    // value by 32 or more, or by a negative count, undefined.
    const std::int32_t shifted = size >> (static_cast<std::uint32_t>(mip) & 31u);
    return shifted > 1 ? shifted : 1;
}

// Marked noreturn, so code after a failed check can rely on the check having held.
[[noreturn]] void ThrowTextureArgument(const char* message)
{
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", message));
}
}

// Static, with the texture as an ordinary argument that is passed on without a null check.
std::int32_t Texture::Internal_GetWidth(Texture* texture)
{
    DO2RUR_ICALL(std::int32_t(*)(Texture*), "ZizavEngine.Texture::Internal_GetWidth(ZizavEngine.Texture)");
    return icall(texture);
}

std::int32_t Texture::Internal_GetHeight(Texture* texture)
{
    DO2RUR_ICALL(std::int32_t(*)(Texture*), "ZizavEngine.Texture::Internal_GetHeight(ZizavEngine.Texture)");
    return icall(texture);
}

// The enum arrives as a plain integer and is not range-checked here; the same holds for the wrap
// mode.
void Texture::set_filterMode(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(Texture*, std::int32_t), "ZizavEngine.Texture::set_filterMode(ZizavEngine.FilterMode)");
    icall(this, value);
}

void Texture::set_anisoLevel(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(Texture*, std::int32_t), "ZizavEngine.Texture::set_anisoLevel(System.Int32)");
    icall(this, value);
}

std::int32_t Texture::get_wrapMode()
{
    DO2RUR_ICALL(std::int32_t(*)(Texture*), "ZizavEngine.Texture::get_wrapMode()");
    return icall(this);
}

void Texture::set_wrapMode(std::int32_t value)
{
    DO2RUR_ICALL(void (*)(Texture*, std::int32_t), "ZizavEngine.Texture::set_wrapMode(ZizavEngine.TextureWrapMode)");
    icall(this, value);
}

// The engine writes the pair through the pointer, so the local must be a Vector2, as the name
// string says.
Vector2 Texture::get_texelSize()
{
    DO2RUR_ICALL(void (*)(Texture*, void*), "ZizavEngine.Texture::INTERNAL_get_texelSize(ZizavEngine.Vector2&)");
    Vector2 value {};
    icall(this, &value);
    return value;
}

// Returns nothing: it works on a Texture2D object that the caller already has. The native pointer
// stands where the engine's signature has a System.IntPtr, and sizes and format are passed on
// unchecked.
void Texture2D::Internal_Create(Texture2D* texture, std::int32_t width, std::int32_t height, std::int32_t format, bool mipChain, bool linear,
    void* nativeTexture)
{
    DO2RUR_ICALL(void (*)(Texture2D*, std::int32_t, std::int32_t, std::int32_t, bool, bool, void*),
        "ZizavEngine.Texture2D::Internal_Create(ZizavEngine.Texture2D,System.Int32,System.Int32,ZizavEngine.TextureFormat,System.Boolean,System."
        "Boolean,System.IntPtr)");
    icall(texture, width, height, format, mipChain, linear, nativeTexture);
}

Texture2D* Texture2D::get_whiteTexture()
{
    DO2RUR_ICALL(Texture2D * (*)(), "ZizavEngine.Texture2D::get_whiteTexture()");
    return icall();
}

void Texture2D::SetPixel(std::int32_t x, std::int32_t y, Color color)
{
    DO2RUR_ICALL(void (*)(Texture2D*, std::int32_t, std::int32_t, const void*),
        "ZizavEngine.Texture2D::INTERNAL_CALL_SetPixel(ZizavEngine.Texture2D,System.Int32,System.Int32,ZizavEngine.Color&)");
    // The colour goes by address, the coordinates by value and without a range check here.
    icall(this, x, y, &color);
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    DO2RUR_ICALL(void (*)(Texture2D*, float, float, void*),
        "ZizavEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear(ZizavEngine.Texture2D,System.Single,System.Single,ZizavEngine.Color&)");
    Color value {};
    icall(this, u, v, &value);
    return value;
}

// Writes a whole mip level as one block from (0, 0). For a 256 by 64 texture, miplevel 3 gives a
// block of 32 by 8, or 256 colours. The array's length is not compared with that here.
void Texture2D::SetPixels(ArrayOf<Color>* colors, std::int32_t miplevel)
{
    SetPixels(0, 0, MipSize(get_width(), miplevel), MipSize(get_height(), miplevel), colors, miplevel);
}

void Texture2D::SetPixels(std::int32_t x, std::int32_t y, std::int32_t blockWidth, std::int32_t blockHeight, ArrayOf<Color>* colors,
    std::int32_t miplevel)
{
    DO2RUR_ICALL(void (*)(Texture2D*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, ArrayOf<Color>*, std::int32_t),
        "ZizavEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,ZizavEngine.Color[],System.Int32)");
    icall(this, x, y, blockWidth, blockHeight, colors, miplevel);
}

// Uses the same mip size as the matching SetPixels, so an array read here fits a write back to the
// same level. A 100 by 50 texture at miplevel 6 is read as 1 by 1.
Texture2D::ArrayOf<Color>* Texture2D::GetPixels(std::int32_t miplevel)
{
    return GetPixels(0, 0, MipSize(get_width(), miplevel), MipSize(get_height(), miplevel), miplevel);
}

Texture2D::ArrayOf<Color>* Texture2D::GetPixels(std::int32_t x, std::int32_t y, std::int32_t blockWidth, std::int32_t blockHeight,
    std::int32_t miplevel)
{
    // The call is typed as returning the base System::Array, and ArrayOf<Color>::Of then gives the
    // typed pointer that callers use.
    DO2RUR_ICALL(System::Array * (*)(Texture2D*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t),
        "ZizavEngine.Texture2D::GetPixels(System.Int32,System.Int32,System.Int32,System.Int32,System.Int32)");
    return ArrayOf<Color>::Of(icall(this, x, y, blockWidth, blockHeight, miplevel));
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    DO2RUR_ICALL(void (*)(Texture2D*, bool, bool), "ZizavEngine.Texture2D::Apply(System.Boolean,System.Boolean)");
    icall(this, updateMipmaps, makeNoLongerReadable);
}

// Sets defaults that pass validation: one sample and a volume depth of 1. Width and height are
// stored unchecked, and a bad size is reported later by ValidateRenderTextureDesc.
void RenderTextureDescriptor::Ctor(std::int32_t width, std::int32_t height, std::int32_t colorFormat, std::int32_t depthBufferBits)
{
    _width = width;
    _height = height;
    _msaaSamples = 1;
    _volumeDepth = 1;
    _bindMS = 0;
    _colorFormat = colorFormat;
    // Goes through the setter because the field holds a code from 0 to 2, not a number of bits.
    set_depthBufferBits(depthBufferBits);
    _dimension = 2;
    _shadowSamplingMode = 2;
    _vrUsage = 0;
    _flags = 0x82;
    _memoryless = 0;
}

std::int32_t RenderTextureDescriptor::get_depthBufferBits() const
{
    // The unsigned cast lets one comparison reject negative codes as well as those above 2, which
    // keeps the table index in range. Such codes read as 0 bits.
    return static_cast<std::uint32_t>(_depthBufferBits) < 3 ? kDepthFormatBits[_depthBufferBits] : 0;
}

void RenderTextureDescriptor::set_depthBufferBits(std::int32_t value)
{
    // Rounds the request up to a supported depth, with 24 bits as the ceiling: 0 or less gives
    // code 0, 1 to 16 gives code 1, anything more gives code 2. A request for 10 therefore reads
    // back as 16, and one for 32 reads back as 24.
    _depthBufferBits = value <= 0 ? 0 : value <= 16 ? 1
                                                    : 2;
}

// RenderTexture has its own engine functions for width and height, separate from those of Texture.
std::int32_t RenderTexture::Internal_GetWidth(RenderTexture* texture)
{
    DO2RUR_ICALL(std::int32_t(*)(RenderTexture*), "ZizavEngine.RenderTexture::Internal_GetWidth(ZizavEngine.RenderTexture)");
    return icall(texture);
}

std::int32_t RenderTexture::Internal_GetHeight(RenderTexture* texture)
{
    DO2RUR_ICALL(std::int32_t(*)(RenderTexture*), "ZizavEngine.RenderTexture::Internal_GetHeight(ZizavEngine.RenderTexture)");
    return icall(texture);
}

RenderTexture* RenderTexture::GetTemporary(RenderTextureDescriptor desc)
{
    // Checked first, so an invalid descriptor raises before the engine sees it.
    ValidateRenderTextureDesc(desc);
    // The descriptor was passed by value, so this call works on a local copy and the caller's
    // flags stay as they were.
    desc.SetOrClearRenderTextureCreationFlag(true, 0x20);
    return GetTemporary_Internal(desc);
}

RenderTexture* RenderTexture::GetTemporaryImpl(std::int32_t width, std::int32_t height, std::int32_t depthBuffer, std::int32_t format,
    std::int32_t readWrite, std::int32_t antiAliasing, std::int32_t memorylessMode, std::int32_t vrUsage, bool useDynamicScale)
{
    RenderTextureDescriptor desc {};
    // Must come before the assignments below, since Ctor writes defaults into the same four fields
    // and would overwrite them.
    desc.Ctor(width, height, format, depthBuffer);
    // Not checked until GetTemporary validates it: a value of 0 or 3 raises there instead of
    // falling back to 1.
    desc._msaaSamples = antiAliasing;
    desc._vrUsage = vrUsage;
    desc._memoryless = memorylessMode;
    // Replaces the flags from Ctor completely. A readWrite of 1 gives 0x82, the same as the
    // default, and any other value gives 0x86; dynamic scaling adds 0x400, making 0x482 or 0x486.
    desc._flags = (readWrite == 1 ? 0x02 : 0x06) | 0x80 | (useDynamicScale ? 0x400 : 0);
    return GetTemporary(desc);
}

// Does no validation, so callers should come through GetTemporary.
RenderTexture* RenderTexture::GetTemporary_Internal(RenderTextureDescriptor desc)
{
    DO2RUR_ICALL(RenderTexture * (*)(const void*),
        "ZizavEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal(ZizavEngine.RenderTextureDescriptor&)");
    return icall(&desc);
}

void RenderTexture::ReleaseTemporary(RenderTexture* temp)
{
    DO2RUR_ICALL(void (*)(RenderTexture*), "ZizavEngine.RenderTexture::ReleaseTemporary(ZizavEngine.RenderTexture)");
    icall(temp);
}

// A static property: the value is the only argument, and null is passed on like any other.
void RenderTexture::set_active(RenderTexture* value)
{
    DO2RUR_ICALL(void (*)(RenderTexture*), "ZizavEngine.RenderTexture::set_active(ZizavEngine.RenderTexture)");
    icall(value);
}

// Stops at the first failure, in the order width, height, volume depth, samples. A descriptor of 0
// by 0 reports only its width.
void RenderTexture::ValidateRenderTextureDesc(const RenderTextureDescriptor& desc)
{
    if (desc._width < 1)
        ThrowTextureArgument("RenderTextureDesc width must be greater than zero.");
    if (desc._height < 1)
        ThrowTextureArgument("RenderTextureDesc height must be greater than zero.");
    if (desc._volumeDepth < 1)
        ThrowTextureArgument("RenderTextureDesc volumeDepth must be greater than zero.");
    const std::int32_t samples = desc._msaaSamples;
    // The allowed counts are listed one by one, so 0, 3 and 16 are all rejected.
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
        ThrowTextureArgument("RenderTextureDesc msaaSamples must be 1, 2, 4, or 8.");
}

// The result is the engine's own answer, so a failure it reports as false raises nothing here and
// callers need to test it.
bool ImageConversion::LoadImage(Texture2D* tex, plat::do2rur::Array<std::uint8_t>* data, bool markNonReadable)
{
    DO2RUR_ICALL(bool (*)(Texture2D*, plat::do2rur::Array<std::uint8_t>*, bool),
        "ZizavEngine.ImageConversion::LoadImage(ZizavEngine.Texture2D,System.Byte[],System.Boolean)");
    return icall(tex, data, markNonReadable);
}

plat::do2rur::Array<std::uint8_t>* ImageConversion::EncodeToPNG(Texture2D* tex)
{
    DO2RUR_ICALL(plat::do2rur::Array<std::uint8_t> * (*)(Texture2D*), "ZizavEngine.ImageConversion::EncodeToPNG(ZizavEngine.Texture2D)");
    return icall(tex);
}

void RegisterTextureScriptClasses(plat::do2rur::AssemblyBuilder& a)
{
    // Texture and Texture2D are missing from this chain because RegisterSpriteScriptClasses adds
    // them; both functions are needed for the full set.
    a.Reg<RenderTextureDescriptor>().Reg<RenderTexture>().Reg<ImageConversion>();
}
}

DO2RUR_DEFINE(ZizavEngine::Texture, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Texture")
DO2RUR_DEFINE(ZizavEngine::Texture2D, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Texture2D")
DO2RUR_DEFINE(ZizavEngine::RenderTextureDescriptor, "ZizavEngine.CoreModule.dll", "ZizavEngine", "RenderTextureDescriptor")
DO2RUR_DEFINE(ZizavEngine::RenderTexture, "ZizavEngine.CoreModule.dll", "ZizavEngine", "RenderTexture")
DO2RUR_DEFINE(ZizavEngine::ImageConversion, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ImageConversion")
