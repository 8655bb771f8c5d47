/*
 * Holds a volume texture's pixels, sends them to the graphics device and serializes them.
 * InitTexture builds a new buffer from script-style arguments, while Transfer fills the same
 * fields from stored data. Both paths end in UploadTexture for pixels in memory, or in
 * FillAsyncUploadCommand for pixels kept in a stream file. ComputeVolumeMipChainSize ties them
 * together: InitTexture allocates by it, and the two upload paths refuse data that does not agree
 * with it.
 */
#include "Runtime/Graphics/textures/Texture3D.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Graphics/textures/LayeredTextureTransfer.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstdio>

IMPLEMENT_OBJECT_CLASS(Texture3D)
IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

namespace
{
constexpr uint32_t kVolumeSizeMetaFlag = 0x10;
// The limit for one axis, itself included: 2048 is accepted and 2049 is refused.
constexpr int kMaxVolumeSize = 2048;

bool IsPowerOfTwoAxis(int v)
{
    // A power of two shares no bit with the number below it: 64 & 63 is 0, but 100 & 99 is 96.
    // Zero would pass that test too, hence the check for v > 0.
    return v > 0 && (v & (v - 1)) == 0;
}
}

int64_t ComputeVolumeMipChainSize(int width, int height, int depth, int32_t format, int mipCount)
{
    // Depth halves along with width and height, and no axis drops below 1. A 4x4x2 volume of
    // 4-byte pixels with 3 levels takes 128 + 16 + 4 = 148 bytes. The sum is 64-bit because sizes
    // over the 2GB limit must be computed correctly before InitTexture can refuse them.
    int64_t total = 0;
    const int bpp = GetBytesPerPixel(format);
    for (int i = 0; i < mipCount; ++i)
        total += int64_t(bpp) * std::max(1, width >> i) * std::max(1, height >> i) * std::max(1, depth >> i);
    return total;
}

void Texture3D::RegisterClass()
{
    RegisterObjectClass<Texture3D>(117, "Texture3D");
}

Texture3D::Texture3D(MemLabelId label, ObjectCreationMode mode)
    : LayeredTexture(label, mode)
{
}

// Each failed check logs one message and returns before any field of the texture is written. The
// checks run in a fixed order, so arguments with several problems report just the first.
bool Texture3D::InitTexture(int width, int height, int depth, int32_t format, bool mipmap)
{
    char message[160];
    const int npot = GetGraphicsCaps().npotSupport;
    // Level 1 of the capability allows odd sizes without mipmaps; a mip chain needs level 2.
    const bool npotAllowed = mipmap ? npot >= 2 : npot >= 1;
    if (!npotAllowed && (!IsPowerOfTwoAxis(width) || !IsPowerOfTwoAxis(height) || !IsPowerOfTwoAxis(depth)))
    {
        std::snprintf(message, sizeof(message), "NPOT Texture3D is not supported (%dx%dx%d)", width, height, depth);
        LogTextureError(message);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        std::snprintf(message, sizeof(message), "Invalid texture format (%d) for Texture3D", format);
        LogTextureError(message);
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        std::snprintf(message, sizeof(message), "Texture3D does not support compressed formats (format %d)", format);
        LogTextureError(message);
        return false;
    }
    // The casts also catch negative sizes: -1 becomes 4294967295, far over the limit.
    if (uint32_t(width) > kMaxVolumeSize || uint32_t(height) > kMaxVolumeSize || uint32_t(depth) > kMaxVolumeSize)
    {
        std::snprintf(message, sizeof(message), "Texture3D has out of range width / height / depth (%dx%dx%d, max allowed %d)", width,
            height, depth, kMaxVolumeSize);
        LogTextureError(message);
        return false;
    }
    const int mipCount = mipmap ? CalculateMipMapCount3D(width, height, depth) : 1;
    const int64_t size = ComputeVolumeMipChainSize(width, height, depth, format, mipCount);
    // Staying below 2^31 bytes lets UploadTexture pass the size to the device as an int.
    if (size >= (int64_t(1) << 31))
    {
        std::snprintf(message, sizeof(message), "Texture3D (%dx%dx%d) is too large, currently up to 2GB is allowed", width, height, depth);
        LogTextureError(message);
        return false;
    }
    // The buffer gets one pixel more than the chain and starts out filled with 0xCD, so pixels
    // nobody has written are easy to recognise.
    if (!AdoptNewPixels(width, height, depth, format, size, size_t(GetBytesPerPixel(format)), 0xCD))
        return false;
    // Set only once the buffer exists, so a failed allocation does not leave a new mip count
    // behind.
    m_MipCount = mipCount;
    return true;
}

void Texture3D::UploadTexture()
{
    if (!GetGraphicsCaps().has3DTextures || m_Data == nullptr || !IsGfxDevice())
        return;
    // Read data shorter than its chain never reaches the device.
    if (int64_t(m_DataSize) < ComputeVolumeMipChainSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount))
    {
        LogTextureError("Texture3D data is smaller than its size and format need");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.UploadTexture3D(EnsureTextureID(), m_Data, int(m_DataSize), m_Width, m_Height, m_Depth,
        int(TextureFormatToPixelFormat(m_Format, false)), CountMipmaps(), 0);
    MarkUploaded();
}

bool Texture3D::FillAsyncUploadCommand(AsyncUploadDesc& desc)
{
    // The sizes need their own check because the chain computation raises each axis to at least 1:
    // a 0x0x0 volume with one level would otherwise ask for one pixel and could match a stream of
    // that length.
    const int64_t expected = ComputeVolumeMipChainSize(m_Width, m_Height, m_Depth, m_Format, m_MipCount);
    if (m_Width <= 0 || m_Height <= 0 || m_Depth <= 0 || IsCompressedTextureFormat(m_Format) || expected != int64_t(m_StreamData.size))
    {
        LogTextureError("The streamed Texture3D data does not match the texture's size");
        return false;
    }
    desc.dimension = kTexDim3D;
    desc.format = m_Format;
    // The stream holds exactly the chain, so the bytes to read, the image and the layer are all
    // one size.
    desc.readSize = desc.imageSize = desc.layerDataSize = m_StreamData.size;
    desc.uploadWidth = desc.dataWidth = m_Width;
    desc.uploadHeight = desc.dataHeight = m_Height;
    desc.depthOrImageCount = m_Depth;
    desc.mipCount = m_MipCount;
    desc.uploadFlags = 0;
    desc.needsResize = desc.secondTexture = false;
    return true;
}

void Texture3D::Apply(bool updateMipmaps)
{
    // The lower levels are rebuilt in place from level 0, which must happen before the upload
    // below. A compressed format logs an error but is still uploaded as it stands.
    if (updateMipmaps && m_MipCount > 1 && m_Data != nullptr)
    {
        if (IsCompressedTextureFormat(m_Format))
            LogTextureError("Rebuilding mipmaps of compressed textures is not supported");
        else
            CreateMipMaps(m_Data, m_Width, m_Height, m_Depth, m_Format);
    }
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
    // Only a checked read compares stored fields with the current ones, so only it can meet
    // version 1.
    if constexpr (kind == TransferKind::kCheckedRead)
    {
        if (transfer.FileVersionAtMost(1))
        {
            bool mipMap = false;
            transfer.Transfer(mipMap, "m_MipMap");
            // The flag becomes a count through the sizes, which is why they must be read first: a
            // set flag on a 4x4x2 volume gives 3.
            m_MipCount = mipMap ? CalculateMipMapCount3D(m_Width, m_Height, m_Depth) : 1;
        }
        else
            transfer.Transfer(m_MipCount, "m_MipCount", kVolumeSizeMetaFlag);
    }
    else
        transfer.Transfer(m_MipCount, "m_MipCount", kVolumeSizeMetaFlag);
    transfer.Align();
    // A read goes into this copy, and TransferPixels receives the stored count along with the room
    // for the extra pixel.
    uint32_t dataSize = m_DataSize;
    transfer.Transfer(dataSize, "m_DataSize", kVolumeSizeMetaFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    // One pixel behind the chain keeps filters that read a neighbour inside the buffer.
    TransferPixels(transfer, dataSize, size_t(GetBytesPerPixel(m_Format)));
    transfer.Transfer(m_StreamData, "m_StreamData");
}

Texture3D* CreateTexture3D(MemLabelId label)
{
    Texture3D* texture = CreateObjectOfType<Texture3D>(label);
    texture->Reset();
    texture->OnLoaded(0);
    return texture;
}
