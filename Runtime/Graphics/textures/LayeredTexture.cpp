/*
 * Keeps the pixels of a layered texture in one owned buffer and follows them to the graphics
 * device. A derived class checks a new texture with CheckNewTexture and CheckNewTextureSize, takes
 * a buffer through AdoptNewPixels, and uploads in its UploadTexture; MarkUploaded then registers
 * the result and frees the buffer when scripts may not read it. Streamed textures skip the buffer
 * and are filled by the asynchronous upload. m_Uploaded records whether there is a device texture
 * to delete.
 */
#include "Runtime/Graphics/textures/LayeredTexture.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstdio>
#include <cstring>
#include <limits>

LayeredTexture::LayeredTexture(MemLabelId label, ObjectCreationMode mode)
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

LayeredTexture::~LayeredTexture()
{
    FreePixels();
}

void LayeredTexture::FreePixels()
{
    // Can be called repeatedly: the pointer and the size are cleared together, so a second call
    // finds nothing to free.
    if (m_Data != nullptr)
        MemFree(m_Data, kMemTexture);
    m_Data = nullptr;
    m_DataSize = 0;
}

void LayeredTexture::LogTextureError(const char* message) const
{
    LogString(message, 0, "", 0, kLogModeError, GetInstanceID());
}

void LayeredTexture::PreDestroyCleanup()
{
    // Forced, so the device texture goes even when m_MadeUnreadable would keep it through an
    // ordinary unload.
    UnloadFromGfxDevice(true);
    Texture::PreDestroyCleanup();
}

void LayeredTexture::Reset()
{
    Texture::Reset();
    m_TextureSettings.Reset();
}

bool LayeredTexture::AdoptNewPixels(int width, int height, int depth, int32_t format, int64_t size, size_t padding, int fill)
{
    // The padding is allocated and filled but left out of m_DataSize. An empty texture still asks
    // for one byte, so a null result means that memory ran out.
    const size_t bytes = size_t(size) + padding;
    uint8_t* data = static_cast<uint8_t*>(ZIZAV_MALLOC_NULL(kMemTexture, bytes == 0 ? 1 : bytes));
    if (data == nullptr)
        return false;
    std::memset(data, fill, bytes);
    // The old buffer and device texture are given up after the new buffer exists; a failed
    // allocation leaves the texture as it was.
    FreePixels();
    UnloadFromGfxDevice(true);
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_Data = data;
    m_DataSize = uint32_t(size);
    m_TexelSizeX = 1.0f / float(std::max(width, 1));
    m_TexelSizeY = 1.0f / float(std::max(height, 1));
    return true;
}

void LayeredTexture::ApplySettings()
{
    RestrictFilterForFormat(m_Format);
    Texture::ApplySettings();
}

void LayeredTexture::MarkUploaded()
{
    RegisterTextureID(m_TexID, this);
    ApplySettings();
    GetGfxDevice().SetTextureName(m_TexID, GetName());
    m_Uploaded = true;
    // Comes last, when the device has its copy; from here on m_Data is null for an unreadable
    // texture.
    if (!m_IsReadable)
        FreePixels();
}

void LayeredTexture::SetStreamedPixels(const StreamingInfo& stream)
{
    FreePixels();
    m_IsReadable = false;
    m_StreamData = stream;
}

void LayeredTexture::OnLoaded(int mode)
{
    // Taken when there are no pixels but a stream range is known. m_Uploaded is set before the
    // data arrives, so a second load does not request the upload again.
    if (m_Data == nullptr && m_StreamData.size != 0 && !m_Uploaded && RequestAsyncUpload())
    {
        // The device texture is this texture's from now on; the player loop's upload step fills it.
        RegisterTextureID(m_TexID, this);
        m_Uploaded = true;
        return;
    }
    Texture::OnLoaded(mode);
    // In these two modes a texture without pixels has nothing to upload yet.
    if ((mode == 0 || mode == 4) && m_Data == nullptr)
        return;
    UploadTexture();
}

void LayeredTexture::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // Such a texture keeps its device copy here, and UploadToGfxDevice leaves it alone too.
    if (m_MadeUnreadable && !forceUnloadAll)
        return;
    if (m_Uploaded && IsGfxDevice())
    {
        GetGfxDevice().DeleteTexture(m_TexID);
        m_Uploaded = false;
    }
}

void LayeredTexture::UploadToGfxDevice()
{
    if (!m_MadeUnreadable)
        UploadTexture();
}

bool LayeredTexture::CheckNewTexture(const char* kind, uint32_t shaderCap, int width, int height, int32_t format) const
{
    // Stops at the first refusal, so one failed creation logs one message.
    const GraphicsCaps& caps = GetGraphicsCaps();
    char message[160];
    if (!(caps.shaderCaps & shaderCap))
    {
        std::snprintf(message, sizeof(message), "%s is not supported on this platform/GPU", kind);
        LogTextureError(message);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        std::snprintf(message, sizeof(message), "Invalid texture format (%i) for %s", format, kind);
        LogTextureError(message);
        return false;
    }
    const std::pair<const char*, int> edges[] = {{"width", width}, {"height", height}};
    for (const auto& [edge, length] : edges)
        if (length < 1 || length > caps.maxTextureSize)
        {
            std::snprintf(message, sizeof(message), "%s has out of range %s (got %i max supported %i)", kind, edge, length, caps.maxTextureSize);
            LogTextureError(message);
            return false;
        }
    return true;
}

bool LayeredTexture::CheckNewTextureSize(const char* kind, int64_t total) const
{
    // The total is 64-bit so that it can be compared before it is narrowed: 2147483647 bytes pass,
    // 2147483648 do not, and a negative total is refused as well.
    if (total >= 0 && total <= std::numeric_limits<int32_t>::max())
        return true;
    char message[160];
    std::snprintf(message, sizeof(message), "%s is too large; only support up to 2GB sizes", kind);
    LogTextureError(message);
    return false;
}
