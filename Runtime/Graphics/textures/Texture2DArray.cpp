/*
 * Creates, uploads, streams and serializes a stack of 2D slices whose mip chains lie back to back
 * in one buffer. InitTexture or a reading Transfer fills the buffer and sets m_SliceSize, the byte
 * distance from one slice to the next. Apply uses that distance to rebuild mips and then calls
 * UploadTexture, which hands the buffer to the device. Pixels kept in a resource stream take
 * another path: FillAsyncUploadCommand describes them from the dimensions and the stream size.
 */
#include "Runtime/Graphics/textures/Texture2DArray.h"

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
#include <limits>

IMPLEMENT_OBJECT_CLASS(Texture2DArray)
IMPLEMENT_OBJECT_SERIALIZE(Texture2DArray)

namespace
{
constexpr uint32_t kTextureArraySizeMetaFlag = 0x10;
}

void Texture2DArray::RegisterClass()
{
    RegisterObjectClass<Texture2DArray>(187, "Texture2DArray");
}

Texture2DArray::Texture2DArray(MemLabelId label, ObjectCreationMode mode)
    : LayeredTexture(label, mode)
    , m_SliceSize(0)
{
}

// The checks return before any new pixels are taken. With mips, a 4x4 RGBA32 array of 3 slices has
// levels of 64, 16 and 4 bytes, so 84 per slice and 252 in total.
bool Texture2DArray::InitTexture(int width, int height, int depth, int32_t format, bool mipmap)
{
    if (!CheckNewTexture("Texture2DArray", kShaderCaps2DArray, width, height, format))
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    char message[160];
    if (depth < 1 || depth > caps.maxTextureArraySlices)
    {
        std::snprintf(message, sizeof(message), "Texture2DArray has out of range depth (got %i max supported %i)", depth,
            caps.maxTextureArraySlices);
        LogTextureError(message);
        return false;
    }
    const int mipCount = mipmap ? CalculateMipMapCount3D(width, height, 1) : 1;
    const int64_t slice = ComputeMipChainSize(width, height, format, mipCount);
    // Kept in 64 bits so the product can be checked before anything is narrowed to int.
    const int64_t total = slice * depth;
    if (!CheckNewTextureSize("Texture2DArray", total))
        return false;
    if (!AdoptNewPixels(width, height, depth, format, total, 0, 0xFF))
        return false;
    // Set once the pixels are accepted, so a refused call leaves these two members at their old
    // values.
    m_MipCount = mipCount;
    m_SliceSize = int(slice);
    return true;
}

void Texture2DArray::UploadTexture()
{
    if (!(GetGraphicsCaps().shaderCaps & kShaderCaps2DArray) || m_Data == nullptr || m_SliceSize == 0 || !IsGfxDevice())
        return;
    // Read data whose slices are shorter than their mip chains never reaches the device.
    if (m_SliceSize < ComputeMipChainSize(m_Width, m_Height, m_Format, m_MipCount))
    {
        LogTextureError("Texture2DArray data is smaller than its size and format need");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    const uint32_t pixelFormat = TextureFormatToPixelFormat(m_Format, GetActiveTextureColorSpace() == 1);
    device.UploadTexture2DArray(EnsureTextureID(), m_Data, m_SliceSize, m_Width, m_Height, m_Depth, int(pixelFormat), m_MipCount, 0);
    // Comes after the device call because the pixels may go here: an array that is not readable
    // keeps none once uploaded.
    MarkUploaded();
}

bool Texture2DArray::FillAsyncUploadCommand(AsyncUploadDesc& desc)
{
    const bool crunched = IsCrunchedTextureFormat(m_Format);
    const int64_t slice = ComputeMipChainSize(m_Width, m_Height, m_Format, m_MipCount);
    // A crunched size cannot be computed from the dimensions, so for those formats the stream's
    // own size is taken and the dimension tests alone decide. They also keep a zero m_Depth away
    // from the division below.
    const int64_t expected = crunched ? int64_t(m_StreamData.size) : slice * m_Depth;
    if (m_Width <= 0 || m_Height <= 0 || m_Depth <= 0 || expected != int64_t(m_StreamData.size))
    {
        LogTextureError("The streamed Texture2DArray data does not match the texture's size");
        return false;
    }
    desc.dimension = kTexDim2DArray;
    desc.format = m_Format;
    desc.readSize = m_StreamData.size;
    desc.imageSize = desc.layerDataSize = uint32_t(crunched ? int64_t(m_StreamData.size) / m_Depth : slice);
    desc.uploadWidth = desc.dataWidth = m_Width;
    desc.uploadHeight = desc.dataHeight = m_Height;
    desc.layerCount = desc.depthOrImageCount = m_Depth;
    desc.mipCount = m_MipCount;
    desc.uploadFlags = 0;
    desc.needsResize = desc.secondTexture = false;
    return true;
}

void Texture2DArray::Apply(bool updateMipmaps)
{
    if (updateMipmaps && m_MipCount > 1 && m_Data != nullptr)
    {
        // Refusing the rebuild does not stop the upload below; the levels are sent as they are.
        if (IsCompressedTextureFormat(m_Format))
            LogTextureError("Rebuilding mipmaps of compressed 2DArray textures is not supported");
        else
            for (int slice = 0; slice < m_Depth; ++slice)
                CreateMipMaps(m_Data + size_t(slice) * m_SliceSize, m_Width, m_Height, 1, m_Format);
    }
    UploadTexture();
}

template<class TransferFunction>
void Texture2DArray::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    constexpr TransferKind kind = TransferFunction::kKind;
    transfer.Transfer(m_Width, "m_Width", kTextureArraySizeMetaFlag);
    transfer.Transfer(m_Height, "m_Height", kTextureArraySizeMetaFlag);
    transfer.Transfer(m_Depth, "m_Depth", kTextureArraySizeMetaFlag);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipCount, "m_MipCount", kTextureArraySizeMetaFlag);
    // Goes through a local, so a size read from the data reaches TransferPixels as a claim and
    // does not overwrite m_DataSize here.
    uint32_t dataSize = m_DataSize;
    transfer.Transfer(dataSize, "m_DataSize", kTextureArraySizeMetaFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    TransferPixels(transfer, dataSize, 0);
    // The slice size is not stored: 32 bytes read for 2 slices give 16. Without data or depth it
    // is 0, which UploadTexture treats as nothing to send.
    if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
        m_SliceSize = (m_DataSize != 0 && m_Depth != 0) ? int(m_DataSize / uint32_t(m_Depth)) : 0;
    transfer.Transfer(m_StreamData, "m_StreamData");
}
