/*
 * Turns a 2D texture into a cube of six square faces, reusing the Texture2D storage with an image
 * count of 6. InitTexture checks the size, the faces are then written through the inherited image
 * data, and UploadTexture sends them to the device in one call. Cubes filled by asynchronous
 * upload go through FillAsyncUploadCommand instead. Both routes end with clamped wrapping and
 * m_Uploaded set.
 */
#include "Runtime/Graphics/textures/Cubemap.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Image/TextureDecrunch.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/GraphicsCaps.h"

IMPLEMENT_OBJECT_CLASS(Cubemap)
IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

namespace
{
// A power of two has a single bit set, so 8 & 7 is 0 while 6 & 5 is 4. Zero would pass the bit
// test and is excluded by v > 0.
bool IsPowerOfTwoSide(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

void LogCubemapError(const char* message, const Object& cube)
{
    LogString(message, 0, "", 0, kLogModeError, cube.GetInstanceID());
}
}

void Cubemap::RegisterClass()
{
    RegisterObjectClass<Cubemap>(89, "Cubemap");
}

Cubemap::Cubemap(MemLabelId label, ObjectCreationMode mode)
    : Texture2D(label, mode)
    , m_SourceTextures(kMemTexture)
{
    m_SourceTextures.resize_initialized(6, PPtr<Texture2D>());
}

// The image count argument is ignored in favour of 6. Sides that are not powers of two need
// npotSupport 1 for a single level and 2 for a mip chain: 6 x 6 with one level passes at 1, with
// three levels it does not.
bool Cubemap::InitTexture(int width, int height, int32_t format, int flags, int, int mipCount, void* nativeTexture, int nativeDimension)
{
    const int npot = GetGraphicsCaps().npotSupport;
    const bool allowed = mipCount > 1 ? npot >= 2 : npot >= 1;
    if ((!IsPowerOfTwoSide(width) || !IsPowerOfTwoSide(height)) && !allowed)
    {
        LogCubemapError("NPOT Cubemaps are not supported", *this);
        return false;
    }
    if (width != height)
    {
        LogCubemapError("Cubemap faces must be square", *this);
        return false;
    }
    if (!Texture2D::InitTexture(width, width, format, flags, 6, mipCount, nativeTexture, nativeDimension))
        return false;
    m_TextureDimension = kTexDimCube;
    return true;
}

bool Cubemap::UploadCubeData(TextureID texture, const uint8_t* data, int dataSize, int faceSize, int width, int height, int mipCount,
    int32_t format, uint32_t uploadFlags, int colorSpace, GfxDevice& device)
{
    uint8_t* decrunched = nullptr;
    if (IsCrunchedTextureFormat(format))
    {
        decrunched = DecrunchTextureData(data, dataSize, format, mipCount, width, height, 6, kMemTexture);
        if (decrunched == nullptr)
            return false;
        data = decrunched;
        faceSize = dataSize / 6;
        uploadFlags &= ~1u;
    }
    // The device takes the face stride and the edge length; the whole size only bounds them.
    const bool ok = width > 0 && int64_t(faceSize) * 6 <= int64_t(dataSize);
    if (ok)
        device.UploadTextureCube(texture, data, faceSize, width, int(TextureFormatToPixelFormat(format, colorSpace == 1)), mipCount, 0,
            uploadFlags);
    // The decrunched buffer belongs to this function and is released whether or not the upload
    // went ahead.
    if (decrunched != nullptr)
        ZIZAV_FREE(kMemTexture, decrunched);
    return ok;
}

void Cubemap::UploadTexture()
{
    if (m_ImageData == nullptr || !IsGfxDevice())
        return;
    if (m_GLWidth != m_GLHeight || m_ImageData->imageCount != 6)
        LogString("GetGPUWidth() != GetGPUHeight() || GetImageCount() != 6", 0, "", 0, kLogModeAssert, GetInstanceID());
    // Done before any pointer or size is taken from m_ImageData, so that the values below describe
    // this texture's own data.
    UnshareImageData();
    GfxDevice& device = GetGfxDevice();
    const int32_t format = m_ImageData->format;
    const int faceSize = m_ImageData->imageSize;
    // For crunched formats imageSize already covers all faces, so it is not multiplied.
    const int dataSize = IsCrunchedTextureFormat(format) ? faceSize : 6 * faceSize;
    if (!UploadCubeData(EnsureTextureID(), m_ImageData->pixels, dataSize, faceSize, m_GLWidth, m_GLHeight, m_ImageData->mipCount, format, 1,
            GetActiveTextureColorSpace(), device))
    {
        LogCubemapError("Decrunching failed.", *this);
        return;
    }
    RegisterTextureID(m_TexID, this);
    // Overrides whatever wrap modes were set before, so that sampling at a face's edge does not
    // wrap to its opposite side.
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    ApplySettings();
    m_Uploaded = true;
    device.SetTextureName(m_TexID, GetName());
    // Has to stay behind the upload, which reads these pixels.
    if (!m_IsReadable)
        DropImageData();
}

bool Cubemap::FillAsyncUploadCommand(AsyncUploadDesc& desc)
{
    if (!Texture2D::FillAsyncUploadCommand(desc))
        return false;
    desc.layerCount = 1;
    desc.needsResize = false;
    desc.secondTexture = false;
    // A streamed cube samples clamped, as one uploaded from its pixels does.
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = 1;
    // The base call has already filled desc, so changing m_TextureSettings alone would not be
    // certain to reach it.
    desc.settings.m_WrapU = desc.settings.m_WrapV = desc.settings.m_WrapW = 1;
    m_Uploaded = true;
    return true;
}

void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    const int32_t format = m_ImageData != nullptr ? m_ImageData->format : GetTextureFormat();
    if (IsCompressedTextureFormat(format))
    {
        LogCubemapError("Rebuilding mipmaps of compressed textures is not supported", *this);
        return;
    }
    if (m_ImageData == nullptr || m_ImageData->imageCount != 6 || m_ImageData->pixels == nullptr)
    {
        LogCubemapError("Cubemap must have 6 faces", *this);
        return;
    }
    // Level 0 is read and the smaller levels are written in place, so the data must not be shared
    // with another texture. Faces are square, hence the width given twice.
    UnshareImageData();
    for (int face = 0; face < 6; ++face)
        CreateMipMaps(m_ImageData->GetLevel(face, 0), m_ImageData->width, m_ImageData->width, 1, format);
}

template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    // The base fields come first and the face sources after them; this order is part of the
    // serialized layout.
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}
