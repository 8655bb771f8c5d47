/*
 * Declares the texture classes, the render target description and the image codec that scripts
 * use, with DO2RUR lines beside the members to register them with the script runtime. Short
 * overloads hold no logic of their own: they fill in defaults and forward to one full form, so a
 * change of behaviour belongs in the full form and a change of default in the short one. A
 * RenderTextureDescriptor is filled through its constructor and setters, then passed by value to
 * RenderTexture::GetTemporary. ImageConversion works on an existing Texture2D, which it fills from
 * encoded bytes or reads back as PNG.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/Object.h"

namespace plat::do2rur
{
// A forward declaration is enough because the builder is only taken by reference in
// RegisterTextureScriptClasses.
class AssemblyBuilder;
}

// ZizavEngine.Texture, Texture2D, RenderTexture and RenderTextureDescriptor: the engine
// texture's size and sampling, pixels read and written as colours, and temporary render
// targets. Pixel calls on a texture that is not readable raise ZizavException.
namespace ZizavEngine
{
// The size getters are virtual so that a call through a Texture pointer reaches RenderTexture's
// own lookup. The sampling accessors are not virtual and act the same way for every derived class.
class Texture : public Object
{
    DO2RUR_CLASS(Texture, Object)
public:
    virtual std::int32_t get_width() { return Internal_GetWidth(this); }
    DO2RUR_METHOD(get_width)
    virtual std::int32_t get_height() { return Internal_GetHeight(this); }
    DO2RUR_METHOD(get_height)
    void set_filterMode(std::int32_t value);
    DO2RUR_METHOD(set_filterMode)
    void set_anisoLevel(std::int32_t value);
    DO2RUR_METHOD(set_anisoLevel)
    std::int32_t get_wrapMode();
    DO2RUR_METHOD(get_wrapMode)
    void set_wrapMode(std::int32_t value);
    DO2RUR_METHOD(set_wrapMode)
    Vector2 get_texelSize();
    DO2RUR_METHOD(get_texelSize)

    static std::int32_t Internal_GetWidth(Texture* texture);
    DO2RUR_METHOD(Internal_GetWidth)
    static std::int32_t Internal_GetHeight(Texture* texture);
    DO2RUR_METHOD(Internal_GetHeight)
    DO2RUR_END
};

// Both Ctor overloads end in Internal_Create, and the shorter SetPixels, GetPixels and Apply
// overloads end in the longest form with the same meaning.
class Texture2D : public Texture
{
    DO2RUR_CLASS(Texture2D, Texture)
public:
    template<class T>
    using ArrayOf = plat::do2rur::Array<T>;

    // RGBA32 with a full mip chain, in sRGB.
    void Ctor(std::int32_t width, std::int32_t height) { Internal_Create(this, width, height, 4, true, false, nullptr); }
    // Ctor is overloaded, so the registration has to spell out the signature to pick one; the
    // plain DO2RUR_METHOD form suits names with a single overload.
    DO2RUR_METHOD_AS(Ctor, void (Texture2D::*)(std::int32_t, std::int32_t))
    void Ctor(std::int32_t width, std::int32_t height, std::int32_t format, bool mipChain)
    {
        // The two constants are linear = false and nativeTexture = null, so this overload, like
        // the shorter one, cannot ask for a linear texture. That takes a direct Internal_Create
        // call.
        Internal_Create(this, width, height, format, mipChain, false, nullptr);
    }
    DO2RUR_METHOD_AS(Ctor, void (Texture2D::*)(std::int32_t, std::int32_t, std::int32_t, bool))
    static void Internal_Create(Texture2D* texture, std::int32_t width, std::int32_t height, std::int32_t format, bool mipChain, bool linear,
        void* nativeTexture);
    DO2RUR_METHOD(Internal_Create)
    static Texture2D* get_whiteTexture();
    DO2RUR_METHOD(get_whiteTexture)

    void SetPixel(std::int32_t x, std::int32_t y, Color color);
    DO2RUR_METHOD(SetPixel)
    Color GetPixelBilinear(float u, float v);
    DO2RUR_METHOD(GetPixelBilinear)
    void SetPixels(ArrayOf<Color>* colors) { SetPixels(colors, 0); }
    DO2RUR_METHOD_AS(SetPixels, void (Texture2D::*)(ArrayOf<Color>*))
    void SetPixels(ArrayOf<Color>* colors, std::int32_t miplevel);
    DO2RUR_METHOD_AS(SetPixels, void (Texture2D::*)(ArrayOf<Color>*, std::int32_t))
    void SetPixels(std::int32_t x, std::int32_t y, std::int32_t blockWidth, std::int32_t blockHeight, ArrayOf<Color>* colors)
    {
        // Level 0 is the full-size image. The block's position and size are passed on unchanged.
        SetPixels(x, y, blockWidth, blockHeight, colors, 0);
    }
    DO2RUR_METHOD_AS(SetPixels, void (Texture2D::*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, ArrayOf<Color>*))
    void SetPixels(std::int32_t x, std::int32_t y, std::int32_t blockWidth, std::int32_t blockHeight, ArrayOf<Color>* colors,
        std::int32_t miplevel);
    DO2RUR_METHOD_AS(SetPixels, void (Texture2D::*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, ArrayOf<Color>*, std::int32_t))
    ArrayOf<Color>* GetPixels() { return GetPixels(0); }
    // Without arguments the read covers mip level 0, which matches the level that the short
    // SetPixels overloads write.
    DO2RUR_METHOD_AS(GetPixels, ArrayOf<Color>* (Texture2D::*)())
    ArrayOf<Color>* GetPixels(std::int32_t miplevel);
    DO2RUR_METHOD_AS(GetPixels, ArrayOf<Color>* (Texture2D::*)(std::int32_t))
    ArrayOf<Color>* GetPixels(std::int32_t x, std::int32_t y, std::int32_t blockWidth, std::int32_t blockHeight, std::int32_t miplevel);
    DO2RUR_METHOD_AS(GetPixels, ArrayOf<Color>* (Texture2D::*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t))
    void Apply() { Apply(true, false); }
    // The defaults rebuild the mipmaps and keep the texture readable, so pixel calls still work
    // afterwards. Passing true as the second argument of the full form gives that up.
    DO2RUR_METHOD_AS(Apply, void (Texture2D::*)())
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    DO2RUR_METHOD_AS(Apply, void (Texture2D::*)(bool, bool))
    DO2RUR_END
};

// A render target's description: twelve 32-bit fields in the engine's order.
struct RenderTextureDescriptor
{
    // Twelve 4-byte fields make 48 bytes, with _flags at offset 40 and _memoryless at 44.
    // Inserting or reordering a field shifts the ones after it and breaks the layout the engine
    // expects. _bindMS takes its place in that layout although it has no accessor here.
    DO2RUR_STRUCT(RenderTextureDescriptor)
    void Ctor(std::int32_t width, std::int32_t height) { Ctor(width, height, 7, 0); }
    // The two-argument form uses colour format 7 and no depth bits, the same pair that the short
    // RenderTexture::GetTemporary passes. Keep the two in step.
    DO2RUR_METHOD_AS(Ctor, void (RenderTextureDescriptor::*)(std::int32_t, std::int32_t))
    void Ctor(std::int32_t width, std::int32_t height, std::int32_t colorFormat, std::int32_t depthBufferBits);
    DO2RUR_METHOD_AS(Ctor, void (RenderTextureDescriptor::*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t))

    std::int32_t get_width() const { return _width; }
    // The inline setters below store what they are given without a check. Bad sizes, depths and
    // sample counts are the business of RenderTexture::ValidateRenderTextureDesc.
    DO2RUR_METHOD(get_width)
    void set_width(std::int32_t value) { _width = value; }
    DO2RUR_METHOD(set_width)
    std::int32_t get_height() const { return _height; }
    DO2RUR_METHOD(get_height)
    void set_height(std::int32_t value) { _height = value; }
    DO2RUR_METHOD(set_height)
    std::int32_t get_msaaSamples() const { return _msaaSamples; }
    DO2RUR_METHOD(get_msaaSamples)
    void set_msaaSamples(std::int32_t value) { _msaaSamples = value; }
    DO2RUR_METHOD(set_msaaSamples)
    std::int32_t get_volumeDepth() const { return _volumeDepth; }
    DO2RUR_METHOD(get_volumeDepth)
    void set_volumeDepth(std::int32_t value) { _volumeDepth = value; }
    DO2RUR_METHOD(set_volumeDepth)
    void set_colorFormat(std::int32_t value) { _colorFormat = value; }
    DO2RUR_METHOD(set_colorFormat)
    std::int32_t get_depthBufferBits() const;
    // Depth bits are the one setting here whose getter and setter are not inline loads and stores,
    // so go through them instead of assuming that _depthBufferBits holds the number that was
    // passed in.
    DO2RUR_METHOD(get_depthBufferBits)
    void set_depthBufferBits(std::int32_t value);
    DO2RUR_METHOD(set_depthBufferBits)
    void set_dimension(std::int32_t value) { _dimension = value; }
    DO2RUR_METHOD(set_dimension)
    void set_shadowSamplingMode(std::int32_t value) { _shadowSamplingMode = value; }
    DO2RUR_METHOD(set_shadowSamplingMode)
    void set_vrUsage(std::int32_t value) { _vrUsage = value; }
    DO2RUR_METHOD(set_vrUsage)
    void set_memoryless(std::int32_t value) { _memoryless = value; }
    DO2RUR_METHOD(set_memoryless)
    void set_sRGB(bool value) { SetOrClearRenderTextureCreationFlag(value, 0x04); }
    // The three boolean setters from here on share the one _flags word, each owning a single bit:
    // 0x04, 0x20 and 0x400. A new flag needs a bit that none of them uses.
    DO2RUR_METHOD(set_sRGB)
    void set_createdFromScript(bool value) { SetOrClearRenderTextureCreationFlag(value, 0x20); }
    DO2RUR_METHOD(set_createdFromScript)
    void set_useDynamicScale(bool value) { SetOrClearRenderTextureCreationFlag(value, 0x400); }
    DO2RUR_METHOD(set_useDynamicScale)
    void SetOrClearRenderTextureCreationFlag(bool set, std::int32_t flag)
    {
        // The inverted mask clears only the given bit and leaves the others alone. With _flags at
        // 0x24, clearing 0x04 gives 0x20, and then setting 0x400 gives 0x420. Repeating either
        // step changes nothing.
        _flags = set ? (_flags | flag) : (_flags & ~flag);
    }
    DO2RUR_METHOD(SetOrClearRenderTextureCreationFlag)
    std::int32_t get_flags() const { return _flags; }
    // Returns the whole flag word, not a single option: with only sRGB and createdFromScript set
    // it reads 0x24.
    DO2RUR_METHOD(get_flags)
    std::int32_t get_colorFormat() const { return _colorFormat; }
    DO2RUR_METHOD(get_colorFormat)

    DO2RUR_FIELD(Private, std::int32_t, _width)
    DO2RUR_FIELD(Private, std::int32_t, _height)
    DO2RUR_FIELD(Private, std::int32_t, _msaaSamples)
    DO2RUR_FIELD(Private, std::int32_t, _volumeDepth)
    DO2RUR_FIELD(Private, std::int32_t, _bindMS)
    DO2RUR_FIELD(Private, std::int32_t, _colorFormat)
    DO2RUR_FIELD(Private, std::int32_t, _depthBufferBits)
    DO2RUR_FIELD(Private, std::int32_t, _dimension)
    DO2RUR_FIELD(Private, std::int32_t, _shadowSamplingMode)
    DO2RUR_FIELD(Private, std::int32_t, _vrUsage)
    DO2RUR_FIELD(Private, std::int32_t, _flags)
    DO2RUR_FIELD(Private, std::int32_t, _memoryless)
    DO2RUR_END
};

// Has its own native size lookups, because the static functions of the same name here hide the
// ones in Texture.
class RenderTexture : public Texture
{
    DO2RUR_CLASS(RenderTexture, Texture)
public:
    // Here this is a RenderTexture pointer, so the call binds to the overload below and not to
    // Texture's. Without the override, a render target would be measured by the base lookup.
    std::int32_t get_width() override { return Internal_GetWidth(this); }
    std::int32_t get_height() override { return Internal_GetHeight(this); }
    static std::int32_t Internal_GetWidth(RenderTexture* texture);
    DO2RUR_METHOD_AS(Internal_GetWidth, std::int32_t (*)(RenderTexture*))
    static std::int32_t Internal_GetHeight(RenderTexture* texture);
    DO2RUR_METHOD_AS(Internal_GetHeight, std::int32_t (*)(RenderTexture*))

    // The default colour format, no depth, linear or sRGB as the project, no multisampling.
    static RenderTexture* GetTemporary(std::int32_t width, std::int32_t height)
    {
        // In order: depth 0, format 7, readWrite 0, one sample, memoryless 0, vrUsage 0, no
        // dynamic scale. Depth comes before format here, while the descriptor's Ctor takes format
        // before depth; memoryless and vrUsage are also swapped against the descriptor's field
        // order. All are plain integers, so the compiler will not catch a mix-up.
        return GetTemporaryImpl(width, height, 0, 7, 0, 1, 0, 0, false);
    }
    DO2RUR_METHOD_AS(GetTemporary, RenderTexture* (*)(std::int32_t, std::int32_t))
    static RenderTexture* GetTemporary(RenderTextureDescriptor desc);
    // The descriptor is copied into the call, so changing the caller's copy afterwards has no
    // effect on this request.
    DO2RUR_METHOD_AS(GetTemporary, RenderTexture* (*)(RenderTextureDescriptor))
    static RenderTexture* GetTemporaryImpl(std::int32_t width, std::int32_t height, std::int32_t depthBuffer, std::int32_t format,
        std::int32_t readWrite, std::int32_t antiAliasing, std::int32_t memorylessMode, std::int32_t vrUsage, bool useDynamicScale);
    DO2RUR_METHOD(GetTemporaryImpl)
    static RenderTexture* GetTemporary_Internal(RenderTextureDescriptor desc);
    DO2RUR_METHOD(GetTemporary_Internal)
    static void ReleaseTemporary(RenderTexture* temp);
    DO2RUR_METHOD(ReleaseTemporary)
    static void set_active(RenderTexture* value);
    DO2RUR_METHOD(set_active)
    // ArgumentException for a size or depth below 1 and a sample count other than 1, 2, 4 or 8.
    static void ValidateRenderTextureDesc(const RenderTextureDescriptor& desc);
    DO2RUR_END
};

// Decodes PNG or JPEG bytes into a texture, which takes the picture's size, and encodes a
// texture as PNG.
class ImageConversion : public System::Object
{
    DO2RUR_CLASS(ImageConversion, System::Object)
public:
    // Passes markNonReadable as false, so the loaded pixels can still be read, for example by
    // EncodeToPNG.
    static bool LoadImage(Texture2D* tex, plat::do2rur::Array<std::uint8_t>* data) { return LoadImage(tex, data, false); }
    DO2RUR_METHOD_AS(LoadImage, bool (*)(Texture2D*, plat::do2rur::Array<std::uint8_t>*))
    static bool LoadImage(Texture2D* tex, plat::do2rur::Array<std::uint8_t>* data, bool markNonReadable);
    DO2RUR_METHOD_AS(LoadImage, bool (*)(Texture2D*, plat::do2rur::Array<std::uint8_t>*, bool))
    // The texture's pixels as a PNG file with alpha; null (with an error logged) when they
    // cannot be read.
    static plat::do2rur::Array<std::uint8_t>* EncodeToPNG(Texture2D* tex);
    // Callers have to test the result for null before using its length or bytes.
    DO2RUR_METHOD(EncodeToPNG)
    DO2RUR_END
};

// Adds the classes above that no other registration adds.
void RegisterTextureScriptClasses(plat::do2rur::AssemblyBuilder& a);
}
