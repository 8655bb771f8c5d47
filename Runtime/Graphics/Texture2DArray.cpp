/*
 * Builds or reads an array of equally sized slices, keeps their pixels in one buffer and hands the
 * whole buffer to the graphics device. InitTexture and the read branch of Transfer both replace
 * the buffer and drop the device texture; Apply and OnLoaded lead to UploadTexture, which creates
 * it again. After an upload the pixels are freed unless the texture is readable, so m_Data may be
 * null while m_Uploaded is true. m_SliceSize is the step from one slice to the next and has to
 * cover the mip chain of one slice.
 */
#include "Runtime/Graphics/Texture2DArray.h"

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
#include <limits>

IMPLEMENT_OBJECT_CLASS(Texture2DArray)
IMPLEMENT_OBJECT_SERIALIZE(Texture2DArray)

namespace
{
constexpr uint32_t kArraySizeMetaFlag = 0x10;

void LogArrayError(const char* message, const Object& texture)
{
    LogString(message, 0, "", 0, kLogModeError, texture.GetInstanceID());
}
}

void Texture2DArray::RegisterClass()
{
    RegisterObjectClass<Texture2DArray>(187, "Texture2DArray");
}

Texture2DArray::Texture2DArray(MemLabelId label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_Width(0)
    , m_Height(0)
    , m_Depth(0)
    , m_Format(5)
    , m_Data(nullptr)
    , m_DataSize(0)
    , m_SliceSize(0)
    , m_Uploaded(false)
    , m_IsReadable(true)
    , m_MadeUnreadable(false)
{
}

Texture2DArray::~Texture2DArray()
{
    // The device texture is not released here; PreDestroyCleanup has to run before destruction for
    // that.
    FreePixels();
}

void Texture2DArray::FreePixels()
{
    if (m_Data != nullptr)
        MemFree(m_Data, kMemTexture);
    m_Data = nullptr;
    m_DataSize = 0;
}

void Texture2DArray::PreDestroyCleanup()
{
    UnloadFromGfxDevice(true);
    Super::PreDestroyCleanup();
}

void Texture2DArray::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// Checks the arguments, then replaces the pixel buffer. The new contents live only in memory until
// Apply or UploadTexture sends them to the device. A failed check logs an error with this object's
// instance ID; a failed allocation returns false without a message from here.
bool Texture2DArray::InitTexture(int width, int height, int depth, int32_t format, bool mipmap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    char message[160];
    if (!(caps.shaderCaps & kShaderCaps2DArray))
    {
        LogArrayError("Texture2DArray is not supported on this platform/GPU", *this);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        std::snprintf(message, sizeof(message), "Invalid texture format (%i) for Texture2DArray", format);
        LogArrayError(message, *this);
        return false;
    }
    if (width < 1 || width > caps.maxTextureSize)
    {
        std::snprintf(message, sizeof(message), "Texture2DArray has out of range width (got %i max supported %i)", width, caps.maxTextureSize);
        LogArrayError(message, *this);
        return false;
    }
    if (height < 1 || height > caps.maxTextureSize)
    {
        std::snprintf(message, sizeof(message), "Texture2DArray has out of range height (got %i max supported %i)", height,
            caps.maxTextureSize);
        LogArrayError(message, *this);
        return false;
    }
    if (depth < 1 || depth > caps.maxTextureArraySlices)
    {
        std::snprintf(message, sizeof(message), "Texture2DArray has out of range depth (got %i max supported %i)", depth,
            caps.maxTextureArraySlices);
        LogArrayError(message, *this);
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    // The depth is passed as 1 because slices do not shrink from level to level; only width and
    // height count.
    m_MipCount = mipmap ? CalculateMipMapCount3D(width, height, 1) : 1;
    const int64_t slice = ComputeMipChainSize(width, height, format, m_MipCount);
    // The product is 64-bit so that the limit can be tested: slices of 4096x4096 at 4 bytes per
    // pixel without mipmaps take 67108864 bytes, 31 of them pass, and 32 give 2147483648, one over
    // the limit.
    const int64_t total = slice * depth;
    if (total < 0 || total > std::numeric_limits<int32_t>::max())
    {
        LogArrayError("Texture2DArray is too large; only support up to 2GB sizes", *this);
        return false;
    }
    uint8_t* data = static_cast<uint8_t*>(ZIZAV_MALLOC_NULL(kMemTexture, size_t(total == 0 ? 1 : total)));
    if (data == nullptr)
        return false;
    std::memset(data, 0xFF, size_t(total));
    // The old pixels are freed only once the new allocation has succeeded.
    FreePixels();
    UnloadFromGfxDevice(true);
    m_Data = data;
    m_DataSize = uint32_t(total);
    m_SliceSize = int(slice);
    m_TexelSizeX = 1.0f / float(width);
    m_TexelSizeY = 1.0f / float(height);
    return true;
}

void Texture2DArray::ApplySettings()
{
    RestrictFilterForFormat(m_Format);
    Super::ApplySettings();
}

void Texture2DArray::UploadTexture()
{
    // Returning silently here is normal for a non-readable texture that was already uploaded: its
    // pixels are gone and the device keeps its copy.
    if (!(GetGraphicsCaps().shaderCaps & kShaderCaps2DArray) || m_Data == nullptr || m_SliceSize == 0 || !IsGfxDevice())
        return;
    // Read data whose slices are shorter than their mip chains never reaches the device.
    if (m_SliceSize < ComputeMipChainSize(m_Width, m_Height, m_Format, m_MipCount))
    {
        LogArrayError("Texture2DArray data is smaller than its size and format need", *this);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    const uint32_t pixelFormat = TextureFormatToPixelFormat(m_Format, GetActiveTextureColorSpace() == 1);
    device.UploadTexture2DArray(EnsureTextureID(), m_Data, m_SliceSize, m_Width, m_Height, m_Depth, int(pixelFormat), m_MipCount, 0);
    RegisterTextureID(m_TexID, this);
    ApplySettings();
    device.SetTextureName(m_TexID, GetName());
    m_Uploaded = true;
    // After this free GetPixelData returns null, and a later Apply neither rebuilds mipmaps nor
    // uploads until new pixels are set up.
    if (!m_IsReadable)
        FreePixels();
}

void Texture2DArray::Apply(bool updateMipmaps)
{
    if (updateMipmaps && m_MipCount > 1 && m_Data != nullptr)
    {
        // Compressed formats only log the error; the upload below still takes place with the mip
        // levels as they are.
        if (IsCompressedTextureFormat(m_Format))
            LogArrayError("Rebuilding mipmaps of compressed 2DArray textures is not supported", *this);
        else
            for (int slice = 0; slice < m_Depth; ++slice)
                CreateMipMaps(m_Data + size_t(slice) * m_SliceSize, m_Width, m_Height, 1, m_Format);
    }
    UploadTexture();
}

void Texture2DArray::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if ((mode == 0 || mode == 4) && m_Data == nullptr)
        return;
    UploadTexture();
}

void Texture2DArray::UnloadFromGfxDevice(bool forceUnloadAll)
{
    if (m_MadeUnreadable && !forceUnloadAll)
        return;
    // m_Uploaded keeps the device texture from being deleted twice, so InitTexture, Transfer and
    // PreDestroyCleanup can call this whether or not an upload took place.
    if (m_Uploaded && IsGfxDevice())
    {
        GetGfxDevice().DeleteTexture(m_TexID);
        m_Uploaded = false;
    }
}

void Texture2DArray::UploadToGfxDevice()
{
    if (!m_MadeUnreadable)
        UploadTexture();
}

// One body serves writing, type description and both kinds of read; TransferFunction::kKind picks
// the pixel branch at compile time. The order of the calls is the order of the stored fields, so
// moving one changes the layout.
template<class TransferFunction>
void Texture2DArray::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    constexpr TransferKind kind = TransferFunction::kKind;
    transfer.Transfer(m_Width, "m_Width", kArraySizeMetaFlag);
    transfer.Transfer(m_Height, "m_Height", kArraySizeMetaFlag);
    transfer.Transfer(m_Depth, "m_Depth", kArraySizeMetaFlag);
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipCount, "m_MipCount", kArraySizeMetaFlag);
    // A local copy takes the stored count, so m_DataSize keeps describing the current buffer until
    // that has been replaced.
    uint32_t dataSize = m_DataSize;
    transfer.Transfer(dataSize, "m_DataSize", kArraySizeMetaFlag);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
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
        // Clamped before the slice size is derived from the depth: a stored depth of -2 becomes 0
        // and yields a slice size of 0, which UploadTexture refuses.
        m_Width = std::max(m_Width, 0);
        m_Height = std::max(m_Height, 0);
        m_Depth = std::max(m_Depth, 0);
        m_MipCount = std::max(m_MipCount, 1);
        // The buffer holds exactly the stored count; a count that disagrees leaves no pixels.
        const size_t wanted = dataSize;
        uint8_t* buffer = wanted != 0 ? static_cast<uint8_t*>(ZIZAV_MALLOC_NULL(kMemTexture, wanted)) : nullptr;
        uint32_t count = 0;
        if constexpr (kind == TransferKind::kBinaryRead)
            count = transfer.TransferTypelessData(buffer, buffer != nullptr ? wanted : 0);
        else
            count = transfer.TransferTypelessData(buffer, buffer != nullptr ? wanted : 0, "image data");
        if (buffer != nullptr && count != wanted)
        {
            MemFree(buffer, kMemTexture);
            buffer = nullptr;
            count = 0;
        }
        m_Data = buffer;
        m_DataSize = buffer != nullptr ? count : 0;
        // This is integer division: 100 bytes over 3 slices give 33. UploadTexture compares the
        // result with the mip chain size before using it.
        m_SliceSize = (m_DataSize != 0 && m_Depth != 0) ? int(m_DataSize / uint32_t(m_Depth)) : 0;
        m_TexelSizeX = 1.0f / float(std::max(m_Width, 1));
        m_TexelSizeY = 1.0f / float(std::max(m_Height, 1));
    }
    transfer.Transfer(m_StreamData, "m_StreamData");
}
