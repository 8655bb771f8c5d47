#pragma once

#include "Runtime/Graphics/Texture.h"

// Same-sized 2D slices, each with its mip chain, in one buffer the object owns (Texture2DArray),
// and volumes whose mip levels are whole volumes (Texture3D). Both upload whole and drop their
// pixels after upload unless readable.
class Texture2DArray : public Texture
{
    DECLARE_OBJECT_CLASS(Texture2DArray, Texture)
    DECLARE_OBJECT_SERIALIZE()
public:
    Texture2DArray(MemLabelId label, ObjectCreationMode mode);
    ~Texture2DArray() override;

    void PreDestroyCleanup() override;
    void Reset() override;
    void OnLoaded(int mode) override;

    void ApplySettings() override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetImageCount() const override { return m_Depth; }
    int GetDimension() const override { return kTexDim2DArray; }
    bool GetIsReadable() const override { return m_IsReadable; }
    bool HasReloadableData() const override { return m_Data != nullptr || IsPersistent(); }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    bool InitTexture(int width, int height, int depth, int32_t format, bool mipmap);
    void Apply(bool updateMipmaps);
    void UploadTexture();
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    int32_t GetTextureFormat() const { return m_Format; }
    uint8_t* GetPixelData() const { return m_Data; }
    uint32_t GetDataSize() const { return m_DataSize; }
    int GetSliceSize() const { return m_SliceSize; }
    bool IsUploaded() const { return m_Uploaded; }

private:
    void FreePixels();

    int m_Width;
    int m_Height;
    int m_Depth;
    int32_t m_Format;
    uint8_t* m_Data;
    uint32_t m_DataSize;
    int m_SliceSize;
    bool m_Uploaded;
    bool m_IsReadable;
    bool m_MadeUnreadable;
};
