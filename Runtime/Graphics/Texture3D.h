/*
 * Declares the volume texture and the size formula its buffer must satisfy. The pixels in memory
 * and the copy on the device have separate lives: InitTexture fills the first, Apply or
 * UploadTexture makes the second, and the first is dropped then unless the texture is readable.
 */
#pragma once

#include "Runtime/Graphics/Texture.h"

// A volume texture: each mip level is a whole volume, all in one buffer the object owns.
class Texture3D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture3D, Texture)
    DECLARE_OBJECT_SERIALIZE()
public:
    Texture3D(MemLabelId label, ObjectCreationMode mode);
    ~Texture3D() override;

    void PreDestroyCleanup() override;
    void Reset() override;
    void OnLoaded(int mode) override;

    void ApplySettings() override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetImageCount() const override { return m_Depth; }
    int GetDimension() const override { return kTexDim3D; }
    bool GetIsReadable() const override { return m_IsReadable; }
    bool HasReloadableData() const override { return m_Data != nullptr || IsPersistent(); }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    bool InitTexture(int width, int height, int depth, int32_t format, bool mipmap);
    void Apply(bool updateMipmaps);
    void UploadTexture();
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // Null before InitTexture or a read, and again after the upload of a non-readable texture; the
    // class keeps ownership.
    uint8_t* GetPixelData() const { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_Uploaded; }

private:
    void FreePixels();

    int m_Width;
    int m_Height;
    int m_Depth;
    int32_t m_Format;
    uint8_t* m_Data;
    // Bytes of pixel data, without the spare pixel allocated behind them; 0 whenever m_Data is
    // null.
    uint32_t m_DataSize;
    bool m_Uploaded;
    bool m_IsReadable;
    bool m_MadeUnreadable;
};

// Bytes of a volume's mip chain: every level a whole volume.
int64_t ComputeVolumeMipChainSize(int width, int height, int depth, int32_t format, int mipCount);
