/*
 * Builds, rebuilds, uploads, stores and streams a pixel buffer of cube maps whose faces lie end to
 * end, each followed by its own smaller levels. Creation and reading both set the byte size of one
 * face, and every later step finds a face by multiplying that size by the image index. Pixels
 * reach the device either directly from memory or through a filled-in asynchronous upload command,
 * and both paths first compare the stored sizes with what width, format and level count need. The
 * depth inherited from the layered base counts cube maps, so face counts are six times larger.
 */
#include "Runtime/Graphics/textures/CubemapArray.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/textures/LayeredTextureTransfer.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/PixelFormat.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstdio>
#include <limits>

IMPLEMENT_OBJECT_CLASS(CubemapArray)
IMPLEMENT_OBJECT_SERIALIZE(CubemapArray)

namespace
{
constexpr uint32_t kArraySizeMetaFlag = 0x10;
}

void CubemapArray::RegisterClass()
{
    RegisterObjectClass<CubemapArray>(188, "CubemapArray");
}

CubemapArray::CubemapArray(MemLabelId label, ObjectCreationMode mode)
    : LayeredTexture(label, mode)
    , m_FaceDataSize(0)
{
}

// Nothing in the array changes until the support, format, dimension, count and size checks have
// passed. The level count and face size are set last, once the pixels have been adopted.
bool CubemapArray::InitTexture(int width, int height, int cubemapCount, int32_t format, bool mipChain)
{
    if (!CheckNewTexture("TextureCubeArray", kShaderCapsCubeArray, width, height, format))
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    char message[160];
    // The device limit counts faces, so 20 slices allow 3 cube maps: 4 would need 24. The product
    // is taken in 64 bits so that a huge count cannot wrap below the limit.
    if (cubemapCount < 1 || int64_t(cubemapCount) * 6 > caps.maxTextureArraySlices)
    {
        std::snprintf(message, sizeof(message), "TextureCubeArray has out of range cubemap count (got %i max supported %i)", cubemapCount,
            caps.maxTextureArraySlices / 6);
        LogTextureError(message);
        return false;
    }
    const int mipCount = mipChain ? CalculateMipMapCount3D(width, width, 1) : 1;
    // A 4x4 face of four-byte pixels with 3 levels takes 64 + 16 + 4 = 84 bytes. The total stays
    // in 64 bits until the size check has passed, which also makes the later narrowing of the face
    // size fit.
    const int64_t face = ComputeMipChainSize(width, width, format, mipCount);
    const int64_t total = face * 6 * cubemapCount;
    if (!CheckNewTextureSize("TextureCubeArray", total))
        return false;
    if (!AdoptNewPixels(width, width, cubemapCount, format, total, 0, 0xFF))
        return false;
    m_MipCount = mipCount;
    m_FaceDataSize = uint32_t(face);
    return true;
}

void CubemapArray::Apply(bool rebuildMips)
{
    // Levels are rebuilt before the upload, since the device gets the whole chain and a
    // non-readable array no longer has its pixels afterwards.
    if (rebuildMips)
        RebuildMipMap();
    UploadTexture();
}

void CubemapArray::RebuildMipMap()
{
    if (m_MipCount == 1 || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(m_Format))
    {
        LogTextureError("Rebuilding mipmaps of compressed CubemapArray textures is not supported");
        return;
    }
    // Each face is reduced on its own, so no colour crosses from one face to its neighbour in the
    // buffer.
    for (int image = 0; image < GetImageCount(); ++image)
        CreateMipMaps(m_Data + size_t(image) * m_FaceDataSize, m_Width, m_Width, 1, m_Format);
}

void CubemapArray::UploadTexture()
{
    // These cases return without a message and leave the array not marked as uploaded.
    if (!(GetGraphicsCaps().shaderCaps & kShaderCapsCubeArray) || m_Data == nullptr || m_FaceDataSize == 0 || !IsGfxDevice())
        return;
    // Read data whose faces are shorter than their mip chains never reaches the device.
    if (int64_t(m_FaceDataSize) < ComputeMipChainSize(m_Width, m_Width, m_Format, m_MipCount) ||
        int64_t(m_FaceDataSize) * GetImageCount() > int64_t(m_DataSize))
    {
        LogTextureError("CubemapArray data is smaller than its size and format need");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    const uint32_t pixelFormat = TextureFormatToPixelFormat(m_Format, GetActiveTextureColorSpace() == 1);
    // The count passed is in cube maps, not faces; the face size lets the device step through six
    // faces for each.
    device.UploadTextureCubeArray(EnsureTextureID(), m_Data, int(m_FaceDataSize), m_Width, m_Depth, int(pixelFormat), m_MipCount, 0);
    MarkUploaded();
}

bool CubemapArray::FillAsyncUploadCommand(AsyncUploadDesc& desc)
{
    const int images = GetImageCount();
    const int64_t chain = ComputeMipChainSize(m_Width, m_Width, m_Format, m_MipCount);
    // A crunched stream has no size that can be computed from width and format, so its own size is
    // taken as expected and only the dimensions are checked. Other formats must match exactly: two
    // cube maps of 84-byte faces need 12 x 84 = 1008 bytes.
    const int64_t expected = IsCrunchedTextureFormat(m_Format) ? int64_t(m_StreamData.size) : chain * images;
    const bool crunched = IsCrunchedTextureFormat(m_Format);
    if (m_Width <= 0 || images <= 0 || expected != int64_t(m_StreamData.size) || (!crunched && chain != int64_t(m_FaceDataSize)))
    {
        LogTextureError("The streamed CubemapArray data does not match the texture's size");
        return false;
    }
    desc.dimension = kTexDimCubeArray;
    desc.format = m_Format;
    desc.readSize = m_StreamData.size;
    desc.imageSize = desc.layerDataSize = m_FaceDataSize;
    desc.uploadWidth = desc.uploadHeight = desc.dataWidth = desc.dataHeight = m_Width;
    desc.layerCount = m_Depth;
    desc.depthOrImageCount = images;
    desc.mipCount = m_MipCount;
    desc.uploadFlags = 0;
    desc.needsResize = desc.secondTexture = false;
    return true;
}

bool CubemapArray::ExtractImage(ImageReference& destination, int blitMode) const
{
    if (m_Data == nullptr || IsCompressedTextureFormat(m_Format))
        return false;
    // The buffer starts with the top level of image 0, so the view needs no offset.
    const ImageReference face = ImageReference::MakeView(m_Width, m_Width, GetRowBytesFromWidthAndFormat(m_Width, m_Format), m_Format, m_Data);
    destination.BlitImage(face, blitMode);
    return true;
}

template<class TransferFunction>
void CubemapArray::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr TransferKind kind = TransferFunction::kKind;
    transfer.Transfer(m_Width, "m_Width", kArraySizeMetaFlag);
    transfer.Transfer(m_Depth, "m_CubemapCount", kArraySizeMetaFlag);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipCount, "m_MipCount", kArraySizeMetaFlag);
    uint32_t dataSize = m_DataSize;
    transfer.Transfer(dataSize, "m_DataSize", kArraySizeMetaFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    // The height is not stored; faces are square, so reading restores it from the width.
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
        m_Height = m_Width;
    TransferPixels(transfer, dataSize, 0);
    // The face size is derived too: 192 bytes for 2 cube maps give 192 / 12 = 16. An empty buffer
    // or a count below one gives 0, which avoids a division by zero and makes the direct upload
    // return early.
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
        m_FaceDataSize = (dataSize != 0 && m_Depth > 0) ? uint32_t(dataSize / (uint64_t(m_Depth) * 6)) : 0;
    transfer.Transfer(m_StreamData, "m_StreamData");
}
