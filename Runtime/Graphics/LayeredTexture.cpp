/*
 * Manages the two copies of a layered texture's pixels: a memory buffer owned here and a texture
 * on the graphics device. AdoptNewPixels swaps in a new buffer and drops the device copy, and
 * MarkUploaded records a finished upload. m_Uploaded guards against deleting a device texture that
 * does not exist.
 */
#include "Runtime/Graphics/LayeredTexture.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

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
    const size_t bytes = size_t(size) + padding;
    // Asking for at least one byte means null can only stand for a failed allocation. The old
    // pixels and sizes are still intact at that point.
    uint8_t* data = static_cast<uint8_t*>(ZIZAV_MALLOC_NULL(kMemTexture, bytes == 0 ? 1 : bytes));
    if (data == nullptr)
        return false;
    std::memset(data, fill, bytes);
    FreePixels();
    UnloadFromGfxDevice(true);
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    m_Data = data;
    // The padding is allocated and filled but not counted in the size.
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
    // An unreadable texture keeps no memory copy once the device has it.
    if (!m_IsReadable)
        FreePixels();
}

void LayeredTexture::OnLoaded(int mode)
{
    Texture::OnLoaded(mode);
    // In modes 0 and 4 a texture without pixels is left alone; other modes upload regardless.
    if ((mode == 0 || mode == 4) && m_Data == nullptr)
        return;
    UploadTexture();
}

void LayeredTexture::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // UploadToGfxDevice skips such a texture too, so an unforced unload would lose a copy that it
    // does not bring back.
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
