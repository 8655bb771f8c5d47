#pragma once

#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Graphics/textures/TextureImageLayout.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Serialize/MappedBytes.h"

#include <atomic>

class GfxDevice;

// The pixels of a texture's images, each with its mip chain, shared between the texture and
// pending uploads; written only after the texture made it unique.
struct TextureImageData
{
    std::atomic<int> refCount {1};
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int32_t format = 0;
    int imageSize = 0;
    int imageCount = 0;
    int mipCount = 0;
    MemLabelId label = kMemTexture;
    // When set, the pixels are these mapped bytes of the file they were read from (writes stay
    // private to the process), released with the data instead of freed under the label.
    MappedBytes mapping;

    // Pixels: imageSize x imageCount bytes plus the format's tail, filled with 0xCD when asked;
    // no buffer when allocate is false.
    static TextureImageData* Create(int width, int height, int32_t format, int imageSize, int imageCount, int mipCount, bool fill,
        bool allocate, MemLabelId label);
    TextureImageData* Clone() const;
    // Makes the pixel buffer (uninitialized) when there is none.
    void AllocatePixels();
    // Takes the bytes as the pixels; only while there is no buffer.
    void AdoptMappedPixels(MappedBytes& bytes);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    size_t GetDataSize() const { return size_t(imageSize) * size_t(imageCount); }
    // Pixels of one image's mip level; null without a buffer.
    uint8_t* GetLevel(int image, int mip) const;
};

// One mip-chained level set handed to the device; ComputeMipSkip and the 1x1 fallback apply.
struct TextureUploadRecord
{
    TextureID texture;
    const uint8_t* pixels = nullptr;
    int dataSize = 0;
    int width = 0;
    int height = 0;
    int mipCount = 1;
    int32_t format = 0;
    int forcedFallbackFormat = 4;
    uint32_t uploadFlags = 1;
    int usageMode = 0;
    int colorSpace = 0;
    int masterTextureLimit = 0;
    bool imageLargerThanData = false;
    bool downscaleFallback = false;
};
bool UploadTexture2DData(const TextureUploadRecord& record, GfxDevice& device);
// The copies of a size the device cannot take, in the device's allowed size: the unscaled copy
// holds the pixels at the top-left, edges repeated into the rest (compressed blocks copied
// unchanged); the scaled copy holds them resampled, compressed formats through RGBA32. Crunched
// pixels are decoded first, so their unscaled copy is in the block format they decode to.
TextureImageLayout GetUnscaledCopyLayout(int width, int height, int32_t format, int imageCount, bool mips);
TextureImageLayout GetScaledCopyLayout(int width, int height, int32_t format, int imageCount, bool mips);
// Write the copy into `pixels`, laid out as given; false when crunched pixels do not decode
// (logged) or decode to blocks the layout has no room for.
bool WriteUnscaledCopy(const TextureImageData& source, const TextureImageLayout& layout, uint8_t* pixels);
bool WriteScaledCopy(const TextureImageData& source, const TextureImageLayout& layout, uint8_t* pixels);
// The copies in buffers of their own; null when crunched pixels do not decode.
TextureImageData* MakeUnscaledCopy(const TextureImageData& source, bool mips);
TextureImageData* MakeScaledCopy(const TextureImageData& source, bool mips);

// Levels to skip for the master texture limit: stops at a level of at least 8x8.
int ComputeMipSkip(int width, int height, int mipCount, int limit, bool imageLargerThanData);
// The size a texture axis takes on this device (block multiple, power of two where needed).
int GetNextAllowedTextureSize(int size, bool hasMips, int32_t format);

// A texture of pixels kept in memory: loaded, created by scripts, written pixel by pixel,
// uploaded, and freed after upload unless readable.
class Texture2D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture2D, Texture)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum CreationFlags
    {
        kMipmapMask = 1,
        kDontFillMemory = 4,
        kKeepDeviceTexture = 8,
        kExternalTexture = 16,
    };

    Texture2D(MemLabelId label, ObjectCreationMode mode);
    ~Texture2D() override;

    void PreDestroyCleanup() override;
    void Reset() override;
    void OnLoaded(int mode) override;

    // Texture's slots.
    void ApplySettings() override;
    // The padded copy of a scaled texture's pixels, when one was made.
    TextureID GetUnscaledTextureID() const override;
    Vector2f GetTexelSize() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetImageCount() const override { return m_ImageCount; }
    int GetDimension() const override { return m_TextureDimension; }
    bool GetIsReadable() const override { return m_IsReadable; }
    bool IsNPOTSupported() const override;
    bool HasReloadableData() const override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    virtual void UploadTexture();
    int32_t GetTextureFormat() const { return m_TextureFormat == -1 ? 5 : m_TextureFormat; }
    virtual bool InitTexture(int width, int height, int32_t format, int flags, int imageCount, int mipCount, void* nativeTexture,
        int nativeDimension);
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();
    virtual void RebuildMipMap();

    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // The pixels live in a resource stream from now on: the CPU copy goes, the sizes stay.
    void SetStreamedPixels(const StreamingInfo& stream);
    // Takes a crunched stream as the one image of a texture made in a crunched format (the data
    // tool authors its crunched textures so); false for other formats or no bytes.
    bool SetCrunchedImageData(const uint8_t* stream, int size);
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // Not readable from now on, and never reloaded from a source.
    void MarkNonReadable()
    {
        m_IsReadable = false;
        m_MadeUnreadable = true;
    }
    bool IsUploaded() const { return m_Uploaded; }
    const TextureImageData* GetImageData() const { return m_ImageData; }
    // The pixels, made private to this texture first; null without pixels.
    uint8_t* GetWritablePixels()
    {
        UnshareImageData();
        return m_ImageData != nullptr ? m_ImageData->pixels : nullptr;
    }
    // Makes the pixels unique and describes one image's level; false for compressed formats
    // and without pixels.
    bool GetWritableImageReference(ImageReference& image, int imageIndex, int mip);
    // Copies image `imageIndex` into `destination` with the blit mode, from the level that fits
    // the destination when `useFittingMip` (else the top level); compressed and crunched pixels
    // are decoded first. False, with "Texture is not accessible.", without pixels.
    bool ExtractImage(const ImageReference& destination, int blitMode, bool useFittingMip, int imageIndex) const;

    // Pixel access; written pixels reach the device at the next Apply.
    void SetPixel(int face, int x, int y, const ColorRGBAf& colour);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, int colourCount, const ColorRGBAf* colours, int mip, int face);
    bool GetPixels(int x, int y, int blockWidth, int blockHeight, int mip, ColorRGBAf* out, int face);
    bool GetPixelBlock32(int x, int y, int blockWidth, int blockHeight, int mip, ColorRGBA32* out, int face);
    ColorRGBAf GetPixelBilinear(int face, float u, float v);
    void SetPixels32(int mip, const ColorRGBA32* colours, int count);
    void ReadPixels(int face, int x, int y, int width, int height, int destX, int destY, bool flipVertically, bool recalculateMipMaps);

protected:
    bool FillAsyncUploadCommand(AsyncUploadDesc& desc) override;
    void UnshareImageData();
    void DropImageData();
    bool CheckPixelAccess();
    void ResetTextureState();
    void AfterRead(int32_t width, int32_t height, int32_t format, int32_t completeImageSize, int32_t imageCount, int32_t mipCount,
        uint32_t byteCount, bool allocate);

    TextureImageData* m_ImageData;
    TextureID m_UnscaledTexID;
    bool m_UnscaledUploaded;
    int m_TextureDimension;
    int m_Width;
    int m_Height;
    int32_t m_TextureFormat;
    int m_CompleteImageSize;
    int m_ImageCount;
    int m_GLWidth;
    int m_GLHeight;
    int m_CreationFlags;
    bool m_IsPowerOfTwo;
    bool m_Uploaded;
    bool m_IsReadable;
    bool m_MadeUnreadable;
};

// A new, reset Texture2D under the given memory label, its post-load step run with the mode.
Texture2D* CreateTexture2DObject(int postLoadMode, MemLabelId label);
