#pragma once

#include "Runtime/Graphics/textures/LayeredTexture.h"

// Same-sized 2D slices, each with its mip chain, one after another in the pixel buffer.
class Texture2DArray : public LayeredTexture
{
    DECLARE_OBJECT_CLASS(Texture2DArray, LayeredTexture)
    DECLARE_OBJECT_SERIALIZE()
public:
    Texture2DArray(MemLabelId label, ObjectCreationMode mode);

    int GetImageCount() const override { return m_Depth; }
    int GetDimension() const override { return kTexDim2DArray; }

    bool InitTexture(int width, int height, int depth, int32_t format, bool mipmap);
    void Apply(bool updateMipmaps);
    void UploadTexture() override;
    bool FillAsyncUploadCommand(AsyncUploadDesc& desc) override;
    int GetSliceSize() const { return m_SliceSize; }

private:
    int m_SliceSize;
};
