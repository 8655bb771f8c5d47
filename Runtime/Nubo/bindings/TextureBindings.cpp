// The native side of the script Texture, Texture2D, RenderTexture and ImageConversion: every
// pixel call first checks that scripts may read the texture; the engine checks the rest and logs.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/textures/ImageConversion.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <cstring>
#include <vector>

using Scripting::OptionalOf;
using Scripting::ScriptingObjectToNativeOrRaise;

namespace
{
// Bytes per element in a script Color array. SetPixels and GetPixels treat that memory as
// ColorRGBAf without converting it, so this stride, the script struct and ColorRGBAf must keep the
// same layout.
constexpr int32_t kScriptColorSize = 16;

// Raises instead of returning a result, so callers need no test of their own: the line after this
// call runs only for a readable texture. It takes a native reference and therefore follows the
// wrapper conversion in each caller.
void RequireReadable(Texture& texture)
{
    if (!texture.GetIsReadable())
        Scripting::RaiseZizavException(
            "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the "
            "Texture Import Settings.",
            texture.GetName());
}

// The conversion either yields a native object or raises, which is why the bindings built on it
// use a reference and have no null branch.
int32_t Texture_Internal_GetWidth(ScriptingObjectPtr texture)
{
    return ScriptingObjectToNativeOrRaise<Texture>(texture).GetDataWidth();
}

int32_t Texture_Internal_GetHeight(ScriptingObjectPtr texture)
{
    return ScriptingObjectToNativeOrRaise<Texture>(texture).GetDataHeight();
}

void Texture_set_filterMode(ScriptingObjectPtr self, int32_t mode)
{
    ScriptingObjectToNativeOrRaise<Texture>(self).SetFilterMode(mode);
}

void Texture_set_anisoLevel(ScriptingObjectPtr self, int32_t level)
{
    ScriptingObjectToNativeOrRaise<Texture>(self).SetAnisoLevel(level);
}

int32_t Texture_get_wrapMode(ScriptingObjectPtr self)
{
    // One value stands for the texture's wrapping: the U setting is the one read, so a texture
    // that wraps differently along another axis still reports its U mode.
    return ScriptingObjectToNativeOrRaise<Texture>(self).GetSettings().m_WrapU;
}

void Texture_set_wrapMode(ScriptingObjectPtr self, int32_t mode)
{
    ScriptingObjectToNativeOrRaise<Texture>(self).SetWrapMode(mode);
}

// The struct result is written into storage supplied by the caller, not returned, so out must have
// room for the whole value.
void Texture_INTERNAL_get_texelSize(ScriptingObjectPtr self, void* out)
{
    Texture& texture = ScriptingObjectToNativeOrRaise<Texture>(self);
    Scripting::ValueTo(out, texture.GetTexelSize());
}

// Gives an already existing script object its native texture. The wrapper is connected only after
// InitTexture succeeds, so a failed creation leaves self without a half-made texture. The colour
// space is stored before OnLoaded, which comes last, when the texture is fully described.
void Texture2D_Internal_Create(ScriptingObjectPtr self, int32_t width, int32_t height, int32_t format, bool mipChain, bool linear,
    void* nativeTexture)
{
    Texture2D* texture = CreateObjectOfType<Texture2D>(kMemTexture);
    texture->Reset();
    if (!texture->InitTexture(width, height, format, mipChain ? Texture2D::kMipmapMask : 0, 1, -1, nativeTexture, 2))
    {
        // Nothing else refers to the new object yet and raising does not return, so it must be
        // destroyed first or it would stay behind.
        DestroySingleObject(texture);
        Scripting::RaiseZizavException("Failed to create texture because of invalid parameters.");
    }
    // The argument is inverted on the way: linear true stores 0, false stores 1.
    texture->SetStoredColorSpaceNoApply(linear ? 0 : 1);
    Scripting::ConnectScriptingWrapperToObject(self, texture);
    texture->OnLoaded(4);
}

ScriptingObjectPtr Texture2D_get_whiteTexture()
{
    return Scripting::ScriptingWrapperFor(builtintex::GetWhiteTexture());
}

// The colour arrives as a pointer to the script's struct and is read out as a ColorRGBAf. The
// coordinates are passed on unchecked, since range handling belongs to the engine's SetPixel.
void Texture2D_INTERNAL_CALL_SetPixel(ScriptingObjectPtr self, int32_t x, int32_t y, const void* color)
{
    Texture2D& texture = ScriptingObjectToNativeOrRaise<Texture2D>(self);
    RequireReadable(texture);
    texture.SetPixel(0, x, y, Scripting::ValueFrom<ColorRGBAf>(color));
}

void Texture2D_INTERNAL_CALL_GetPixelBilinear(ScriptingObjectPtr self, float u, float v, void* out)
{
    Texture2D& texture = ScriptingObjectToNativeOrRaise<Texture2D>(self);
    RequireReadable(texture);
    Scripting::ValueTo(out, texture.GetPixelBilinear(0, u, v));
}

// The element count travels with the block size, so the engine can compare the two: a 4 by 4 block
// goes with 16 colours. A null array and an empty one look the same from here on, as count 0 with
// a null pointer.
void Texture2D_SetPixels(ScriptingObjectPtr self, int32_t x, int32_t y, int32_t width, int32_t height, ScriptingArrayPtr colors, int32_t mip)
{
    Texture2D& texture = ScriptingObjectToNativeOrRaise<Texture2D>(self);
    RequireReadable(texture);
    const int32_t count = colors != nullptr ? int32_t(scripting_array_length(colors)) : 0;
    // An empty array has no element 0 to point at, so its address is not asked for.
    const ColorRGBAf* elements = count != 0 ? static_cast<const ColorRGBAf*>(scripting_array_element_ptr(colors, kScriptColorSize, 0)) : nullptr;
    texture.SetPixels(x, y, width, height, count, elements, mip, 0);
}

ScriptingArrayPtr Texture2D_GetPixels(ScriptingObjectPtr self, int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip)
{
    Texture2D& texture = ScriptingObjectToNativeOrRaise<Texture2D>(self);
    RequireReadable(texture);
    // Multiplied as unsigned because signed overflow is undefined, then checked by dividing back.
    // A 50000 by 50000 block wraps to -1794967296; divided by 50000 that is -35899, not 50000, so
    // the script gets null. Width 0 skips the division and continues with count 0.
    const int32_t count = int32_t(uint32_t(width) * uint32_t(height));
    if (width != 0 && count / width != height)
        return nullptr;
    // A negative block has no array; the engine logs the block.
    if (count < 0)
    {
        // One negative side brings the call here: -2 by 3 gives -6, which passes the division
        // check. The null buffer with size 0 is there because this call is made for its message,
        // not for pixels.
        texture.GetPixels(x, y, width, height, mip, nullptr, 0);
        return nullptr;
    }
    // Looked up before the allocation, because the array needs its element class.
    ScriptingClassPtr colorClass = FindClass("ZizavEngine.CoreModule.dll", "ZizavEngine", "Color");
    if (colorClass == nullptr)
        Scripting::RaiseInvalidOperationException("The Color class is not registered.");
    ScriptingArrayPtr array = scripting_array_new(colorClass, kScriptColorSize, uint32_t(count));
    // The engine writes straight into the script array's storage, so no second copy is made. For
    // count 0 the array is empty, the pointer stays null, and the engine is still called with the
    // block.
    ColorRGBAf* out = count != 0 ? static_cast<ColorRGBAf*>(scripting_array_element_ptr(array, kScriptColorSize, 0)) : nullptr;
    texture.GetPixels(x, y, width, height, mip, out, 0);
    return array;
}

void Texture2D_Apply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    Texture2D& texture = ScriptingObjectToNativeOrRaise<Texture2D>(self);
    // The check applies here too, although Apply hands no pixels back: a texture closed to scripts
    // raises instead of being updated.
    RequireReadable(texture);
    texture.Apply(updateMipmaps, makeNoLongerReadable);
}

// The buffer comes from the render buffer manager and goes back to it through
// RenderTexture_ReleaseTemporary. If the manager has none to give, the script receives null, not
// an exception.
ScriptingObjectPtr RenderTexture_INTERNAL_CALL_GetTemporary_Internal(const void* desc)
{
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(Scripting::ValueFrom<RenderTextureDesc>(desc));
    return texture != nullptr ? Scripting::ScriptingWrapperFor(texture) : nullptr;
}

void RenderTexture_ReleaseTemporary(ScriptingObjectPtr texture)
{
    // Unlike the size getters, this does not raise when there is no native texture behind the
    // argument; the call then does nothing.
    if (RenderTexture* native = OptionalOf<RenderTexture>(texture))
        GetRenderBufferManager().ReleaseTempBuffer(native);
}

int32_t RenderTexture_Internal_GetWidth(ScriptingObjectPtr texture)
{
    return ScriptingObjectToNativeOrRaise<RenderTexture>(texture).GetDataWidth();
}

int32_t RenderTexture_Internal_GetHeight(ScriptingObjectPtr texture)
{
    return ScriptingObjectToNativeOrRaise<RenderTexture>(texture).GetDataHeight();
}

void RenderTexture_set_active(ScriptingObjectPtr texture)
{
    // An argument without a native texture is passed on as null and not rejected, so a script can
    // set the active target to null.
    RenderTexture::SetActive(OptionalOf<RenderTexture>(texture), 0, -1, 0, 0);
}

// Decodes image bytes into an existing texture. Null and empty data both arrive as length 0 with a
// null pointer, and the loader's verdict goes back to the script as the result.
bool ImageConversion_LoadImage(ScriptingObjectPtr texture, ScriptingArrayPtr data, bool markNonReadable)
{
    Texture2D& target = ScriptingObjectToNativeOrRaise<Texture2D>(texture);
    const size_t length = data != nullptr ? scripting_array_length(data) : 0;
    const uint8_t* bytes = length != 0 ? static_cast<const uint8_t*>(scripting_array_element_ptr(data, 1, 0)) : nullptr;
    // The format is read before the load, since the load writes to this same texture. The image
    // data's own format is preferred, and the texture's format serves when there is no image data.
    const TextureImageData* image = target.GetImageData();
    const int32_t format = image != nullptr ? image->format : target.GetTextureFormat();
    // A texture already in format 10, 11 or 12 asks the loader for compress value 2; the other
    // formats ask for 0.
    const int compress = format == 10 || format == 11 || format == 12 ? 2 : 0;
    return LoadImageIntoTexture(target, bytes, length, compress, markNonReadable);
}

// Two kinds of failure look different to the script: an unreadable texture raises, while an
// encoder failure is logged against the texture's instance and returns null.
ScriptingArrayPtr ImageConversion_EncodeToPNG(ScriptingObjectPtr texture)
{
    Texture2D& source = ScriptingObjectToNativeOrRaise<Texture2D>(texture);
    RequireReadable(source);
    std::vector<uint8_t> encoded;
    if (!EncodeTextureToPNG(source, encoded))
    {
        LogString(Format("Texture '%s' could not be encoded to PNG: its pixels cannot be read.", source.GetName()).c_str(), 0, "", 0, kLogModeError,
            source.GetInstanceID());
        return nullptr;
    }
    ScriptingClassPtr byteClass = scripting_class_from_name(scripting_get_corlib(), "System", "Byte");
    ScriptingArrayPtr array = scripting_array_new(byteClass, 1, encoded.size());
    // The encoded bytes live in a local vector that is gone on return, so they are copied into the
    // script's own array, which was sized from that vector.
    std::memcpy(scripting_array_element_ptr(array, 1, 0), encoded.data(), encoded.size());
    return array;
}
}

void RegisterTextureInternalCalls()
{
// The macro takes the function's address and casts its type away, so the compiler cannot compare a
// function with the script declaration it serves. The name string must match that declaration
// exactly, and parameters have to be changed on both sides together.
#define TEXTURE_ICALL(Name, Function) scripting_add_internal_call(Name, reinterpret_cast<const void*>(&Function))
    TEXTURE_ICALL("ZizavEngine.Texture::Internal_GetWidth", Texture_Internal_GetWidth);
    TEXTURE_ICALL("ZizavEngine.Texture::Internal_GetHeight", Texture_Internal_GetHeight);
    TEXTURE_ICALL("ZizavEngine.Texture::set_filterMode", Texture_set_filterMode);
    TEXTURE_ICALL("ZizavEngine.Texture::set_anisoLevel", Texture_set_anisoLevel);
    TEXTURE_ICALL("ZizavEngine.Texture::get_wrapMode", Texture_get_wrapMode);
    TEXTURE_ICALL("ZizavEngine.Texture::set_wrapMode", Texture_set_wrapMode);
    TEXTURE_ICALL("ZizavEngine.Texture::INTERNAL_get_texelSize", Texture_INTERNAL_get_texelSize);
    TEXTURE_ICALL("ZizavEngine.Texture2D::Internal_Create", Texture2D_Internal_Create);
    TEXTURE_ICALL("ZizavEngine.Texture2D::get_whiteTexture", Texture2D_get_whiteTexture);
    TEXTURE_ICALL("ZizavEngine.Texture2D::INTERNAL_CALL_SetPixel", Texture2D_INTERNAL_CALL_SetPixel);
    TEXTURE_ICALL("ZizavEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear", Texture2D_INTERNAL_CALL_GetPixelBilinear);
    TEXTURE_ICALL("ZizavEngine.Texture2D::SetPixels", Texture2D_SetPixels);
    TEXTURE_ICALL("ZizavEngine.Texture2D::GetPixels", Texture2D_GetPixels);
    TEXTURE_ICALL("ZizavEngine.Texture2D::Apply", Texture2D_Apply);
    TEXTURE_ICALL("ZizavEngine.RenderTexture::INTERNAL_CALL_GetTemporary_Internal", RenderTexture_INTERNAL_CALL_GetTemporary_Internal);
    TEXTURE_ICALL("ZizavEngine.RenderTexture::ReleaseTemporary", RenderTexture_ReleaseTemporary);
    TEXTURE_ICALL("ZizavEngine.RenderTexture::Internal_GetWidth", RenderTexture_Internal_GetWidth);
    TEXTURE_ICALL("ZizavEngine.RenderTexture::Internal_GetHeight", RenderTexture_Internal_GetHeight);
    TEXTURE_ICALL("ZizavEngine.RenderTexture::set_active", RenderTexture_set_active);
    TEXTURE_ICALL("ZizavEngine.ImageConversion::LoadImage", ImageConversion_LoadImage);
    TEXTURE_ICALL("ZizavEngine.ImageConversion::EncodeToPNG", ImageConversion_EncodeToPNG);
#undef TEXTURE_ICALL
}
