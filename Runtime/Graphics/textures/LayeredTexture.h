#pragma once

#include "Runtime/Graphics/textures/Texture.h"

// What texture arrays and volumes share: one pixel buffer the object owns, uploaded whole, and
// dropped after upload unless readable. Not a class of its own in the object registry.
class LayeredTexture : public Texture
{
public:
    LayeredTexture(MemLabelId label, ObjectCreationMode mode);
    ~LayeredTexture() override;

    void PreDestroyCleanup() override;
    void Reset() override;
    void OnLoaded(int mode) override;

    void ApplySettings() override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool GetIsReadable() const override { return m_IsReadable; }
    bool HasReloadableData() const override { return m_Data != nullptr || IsPersistent(); }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    virtual void UploadTexture() = 0;
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    int32_t GetTextureFormat() const { return m_Format; }
    uint8_t* GetPixelData() const { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_Uploaded; }
    // Drops the pixels; the device texture is filled from `stream` by the asynchronous upload.
    void SetStreamedPixels(const StreamingInfo& stream);

protected:
    void FreePixels();
    void LogTextureError(const char* message) const;
    // The creation checks every layered texture makes before its layer count: the device's
    // support (`shaderCap`), the format and both edge lengths, each refusal naming `kind`.
    bool CheckNewTexture(const char* kind, uint32_t shaderCap, int width, int height, int32_t format) const;
    // Refuses pixel data of more than 2 GB.
    bool CheckNewTextureSize(const char* kind, int64_t total) const;
    // Takes a new buffer of `size` bytes (plus `padding` behind them) filled with `fill`, for a
    // texture of the given size and format; false when memory ran out.
    bool AdoptNewPixels(int width, int height, int depth, int32_t format, int64_t size, size_t padding, int fill);
    // Reads the stored pixel buffer: exactly `storedSize` bytes (plus `padding`); a count that
    // disagrees leaves no pixels.
    template<class TransferFunction>
    void TransferPixels(TransferFunction& transfer, uint32_t storedSize, size_t padding);
    void MarkUploaded();

    int m_Width;
    int m_Height;
    int m_Depth;
    int32_t m_Format;
    uint8_t* m_Data;
    uint32_t m_DataSize;
    bool m_Uploaded;
    bool m_IsReadable;
    bool m_MadeUnreadable;
};
