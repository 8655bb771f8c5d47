#pragma once

#include "Runtime/Graphics/textures/LayeredTexture.h"

struct ImageReference;

// Several cube maps of one size and format in one pixel buffer: image i = cube map x 6 + face,
// each square face with its mip chain, handed to the device as one cube-map array texture.
class CubemapArray : public LayeredTexture
{
    DECLARE_OBJECT_CLASS(CubemapArray, LayeredTexture)
    DECLARE_OBJECT_SERIALIZE()
public:
    CubemapArray(MemLabelId label, ObjectCreationMode mode);

    int GetImageCount() const override { return m_Depth * 6; }
    int GetDimension() const override { return kTexDimCubeArray; }
    bool FillAsyncUploadCommand(AsyncUploadDesc& desc) override;

    // A new white array; the height is only checked, faces take the width.
    bool InitTexture(int width, int height, int cubemapCount, int32_t format, bool mipChain);
    void Apply(bool rebuildMips);
    void RebuildMipMap();
    void UploadTexture() override;
    // The top level of face 0 of cube map 0 blitted into the destination.
    bool ExtractImage(ImageReference& destination, int blitMode) const;
    int GetCubemapCount() const { return m_Depth; }
    uint32_t GetFaceDataSize() const { return m_FaceDataSize; }

private:
    uint32_t m_FaceDataSize;
};
