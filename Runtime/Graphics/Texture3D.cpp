/*
 * Builds or reads a volume texture, keeps all its mip levels in one buffer and uploads that buffer
 * whole. ComputeVolumeMipChainSize gives the size that InitTexture allocates for and UploadTexture
 * demands, so the two stay in step. InitTexture and a read through Transfer replace the pixels and
 * drop the device texture; Apply, OnLoaded or UploadToGfxDevice create it again. m_DataSize counts
 * the pixel data alone, although the buffer has room for one more pixel.
 */
#include "Runtime/Graphics/Texture3D.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(Texture3D)
IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

namespace
{
constexpr uint32_t kVolumeSizeMetaFlag = 0x10;
constexpr int kMaxVolumeSize = 2048;

void LogVolumeError(const char* message, const Object& texture)
{
    LogString(message, 0, "", 0, kLogModeError, texture.GetInstanceID());
}

bool IsPowerOfTwoAxis(int v)
{
    // Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, but 48 & 47
    // is 32. The test for v > 0 keeps out zero, which would pass the bit test.
    return v > 0 && (v & (v - 1)) == 0;
}
}

int64_t ComputeVolumeMipChainSize(int width, int height, int depth, int32_t format, int mipCount)
{
    int64_t total = 0;
    const int bpp = GetBytesPerPixel(format);
    // Each axis halves on its own and stops at 1. An 8x2x1 volume at 4 bytes per pixel with 4
    // levels takes 64 + 16 + 8 + 4 = 92 bytes. The first factor is 64-bit, so the whole product
    // is.
    for (int i = 0; i < mipCount; ++i)
        total += int64_t(bpp) * std::max(1, width >> i) * std::max(1, height >> i) * std::max(1, depth >> i);
    return total;
}

void Texture3D::RegisterClass()
{
    RegisterObjectClass<Texture3D>(117, "Texture3D");
}

Texture3D::Texture3D(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_Width(0)
    , m_Height(0)
    , m_Depth(0)
    , m_Format(5)
    , m_Data(nullptr)
    , m_DataSize(0)
    , m_Uploaded(false)
    , m_IsReadable(true)
    , m_MadeUnreadable(false)
{
}

Texture3D::~Texture3D()
{
    FreePixels();
}

void Texture3D::FreePixels()
{
    if (m_Data != nullptr)
        MemFree(m_Data, kMemTexture);
    m_Data = nullptr;
    m_DataSize = 0;
}

void Texture3D::PreDestroyCleanup()
{
    UnloadFromGfxDevice(true);
    Super::PreDestroyCleanup();
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

bool Texture3D::InitTexture(int width, int height, int depth, int32_t format, bool mipmap)
{
    char message[160];
    const int npot = GetGraphicsCaps().npotSupport;
    // Sizes that are not powers of two need an npotSupport of at least 1, or at least 2 with
    // mipmaps. Where they are not allowed, a zero or negative axis is turned away by the next test
    // too.
    const bool npotAllowed = mipmap ? npot >= 2 : npot >= 1;
    if (!npotAllowed && (!IsPowerOfTwoAxis(width) || !IsPowerOfTwoAxis(height) || !IsPowerOfTwoAxis(depth)))
    {
        std::snprintf(message, sizeof(message), "NPOT Texture3D is not supported (%dx%dx%d)", width, height, depth);
        LogVolumeError(message, *this);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        std::snprintf(message, sizeof(message), "Invalid texture format (%d) for Texture3D", format);
        LogVolumeError(message, *this);
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        std::snprintf(message, sizeof(message), "Texture3D does not support compressed formats (format %d)", format);
        LogVolumeError(message, *this);
        return false;
    }
    // The cast turns a negative size into a huge one, so one comparison covers negative and
    // oversized axes: -1 becomes 4294967295. 2048 itself is accepted.
    if (uint32_t(width) > kMaxVolumeSize || uint32_t(height) > kMaxVolumeSize || uint32_t(depth) > kMaxVolumeSize)
    {
        std::snprintf(message, sizeof(message), "Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)", width,
            height, depth, kMaxVolumeSize);
        LogVolumeError(message, *this);
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_MipCount = mipmap ? CalculateMipMapCount3D(width, height, depth) : 1;
    const int64_t size = ComputeVolumeMipChainSize(width, height, depth, format, m_MipCount);
    // 1024x1024x512 at 4 bytes per pixel without mipmaps is exactly 2^31 bytes and is refused; a
    // depth of 511 passes.
    if (size >= (int64_t(1) << 31))
    {
        std::snprintf(message, sizeof(message), "Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed", width, height, depth);
        LogVolumeError(message, *this);
        return false;
    }
    // The extra pixel lies behind the last mip level. It is filled like the rest but left out of
    // m_DataSize, the count that uploads and writes pass on.
    const size_t bytes = size_t(size) + size_t(GetBytesPerPixel(format));
    uint8_t* data = static_cast<uint8_t*>(ZIZAV_MALLOC_NULL(kMemTexture, bytes == 0 ? 1 : bytes));
    if (data == nullptr)
        return false;
    std::memset(data, 0xCD, bytes);
    FreePixels();
    UnloadFromGfxDevice(true);
    m_Data = data;
    m_DataSize = uint32_t(size);
    m_TexelSizeX = 1.0f / float(std::max(width, 1));
    m_TexelSizeY = 1.0f / float(std::max(height, 1));
    return true;
}

void Texture3D::ApplySettings()
{
    RestrictFilterForFormat(m_Format);
    Super::ApplySettings();
}

void Texture3D::UploadTexture()
{
    if (!GetGraphicsCaps().has3DTextures || m_Data == nullptr || !IsGfxDevice())
        return;
    // Read data shorter than its chain never reaches the device.
    if (int64_t(m_DataSize) < ComputeVolumeMipChainSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount))
    {
        LogVolumeError("Texture3D data is smaller than its size and format need", *this);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.UploadTexture3D(EnsureTextureID(), m_Data, int(m_DataSize), m_Width, m_Height, m_Depth,
        int(TextureFormatToPixelFormat(m_Format, false)), CountMipmaps(), 0);
    RegisterTextureID(m_TexID, this);
    ApplySettings();
    device.SetTextureName(m_TexID, GetName());
    m_Uploaded = true;
    // A later Apply or UploadToGfxDevice then finds no pixels and returns, leaving the device copy
    // as it is.
    if (!m_IsReadable)
        FreePixels();
}

void Texture3D::Apply(bool updateMipmaps)
{
    // The real depth goes to CreateMipMaps because each level halves in all three axes;
    // Texture2DArray rebuilds slice by slice with a depth of 1 instead.
    if (updateMipmaps && m_MipCount > 1 && m_Data != nullptr)
    {
        if (IsCompressedTextureFormat(m_Format))
            LogVolumeError("Rebuilding mipmaps of compressed textures is not supported", *this);
        else
            CreateMipMaps(m_Data, m_Width, m_Height, m_Depth, m_Format);
    }
    UploadTexture();
}

void Texture3D::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if ((mode == 0 || mode == 4) && m_Data == nullptr)
        return;
    UploadTexture();
}

void Texture3D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    if (m_MadeUnreadable && !forceUnloadAll)
        return;
    if (m_Uploaded && IsGfxDevice())
    {
        GetGfxDevice().DeleteTexture(m_TexID);
        m_Uploaded = false;
    }
}

void Texture3D::UploadToGfxDevice()
{
    if (!m_MadeUnreadable)
        UploadTexture();
}

template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    constexpr TransferKind kind = TransferFunction::kKind;
    transfer.Transfer(m_Width, "m_Width", kVolumeSizeMetaFlag);
    transfer.Transfer(m_Height, "m_Height", kVolumeSizeMetaFlag);
    transfer.Transfer(m_Depth, "m_Depth", kVolumeSizeMetaFlag);
    transfer.Transfer(m_Format, "m_Format");
    // Only the checked read asks for the file version; the binary read takes the fields in their
    // current layout.
    if constexpr (kind == TransferKind::kCheckedRead)
    {
        // Version 1 data holds a mipmap flag in place of the level count, so the count is worked
        // out from the width, height and depth read just above; those must stay ahead of this.
        if (transfer.FileVersionAtMost(1))
        {
            bool mipMap = false;
            transfer.Transfer(mipMap, "m_MipMap");
            m_MipCount = mipMap ? CalculateMipMapCount3D(m_Width, m_Height, m_Depth) : 1;
        }
        else
            transfer.Transfer(m_MipCount, "m_MipCount", kVolumeSizeMetaFlag);
    }
    else
        transfer.Transfer(m_MipCount, "m_MipCount", kVolumeSizeMetaFlag);
    transfer.Align();
    // Read into a local because the final m_DataSize is decided below, once the old pixels are
    // freed and the new ones have arrived.
    uint32_t dataSize = m_DataSize;
    transfer.Transfer(dataSize, "m_DataSize", kVolumeSizeMetaFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    if constexpr (kind == TransferKind::kBinaryWrite)
        transfer.TransferTypelessData(m_DataSize, m_Data);
    else if constexpr (kind == TransferKind::kTypeTreeBuild)
        transfer.TransferTypelessData("image data", kHideInEditorMetaFlag);
    else if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
    {
        FreePixels();
        UnloadFromGfxDevice(true);
        m_MipCount = std::max(m_MipCount, 1);
        // The buffer holds exactly the stored count (and one pixel behind it); a count that
        // disagrees leaves no pixels.
        const size_t wanted = dataSize;
        uint8_t* buffer =
            wanted != 0 ? static_cast<uint8_t*>(ZIZAV_MALLOC_NULL(kMemTexture, wanted + size_t(GetBytesPerPixel(m_Format)))) : nullptr;
        uint32_t count = 0;
        if constexpr (kind == TransferKind::kBinaryRead)
            count = transfer.TransferTypelessData(buffer, buffer != nullptr ? wanted : 0);
        else
            count = transfer.TransferTypelessData(buffer, buffer != nullptr ? wanted : 0, "image data");
        // A short read is thrown away whole rather than kept in part: if 1000 bytes are announced
        // and 600 arrive, the texture ends up with no pixels and UploadTexture returns at its null
        // check.
        if (buffer != nullptr && count != wanted)
        {
            MemFree(buffer, kMemTexture);
            buffer = nullptr;
            count = 0;
        }
        m_Data = buffer;
        m_DataSize = buffer != nullptr ? count : 0;
        // The lower bound of 1 keeps a stored width of 0 from dividing by zero.
        m_TexelSizeX = 1.0f / float(std::max(m_Width, 1));
        m_TexelSizeY = 1.0f / float(std::max(m_Height, 1));
    }
    transfer.Transfer(m_StreamData, "m_StreamData");
}
