#pragma once

#include "Runtime/Graphics/textures/LayeredTexture.h"

// A volume texture: each mip level is a whole volume, all in the one pixel buffer.
class Texture3D : public LayeredTexture
{
    DECLARE_OBJECT_CLASS(Texture3D, LayeredTexture)
    DECLARE_OBJECT_SERIALIZE()
public:
    Texture3D(MemLabelId label, ObjectCreationMode mode);

    int GetImageCount() const override { return m_Depth; }
    int GetDimension() const override { return kTexDim3D; }

    bool InitTexture(int width, int height, int depth, int32_t format, bool mipmap);
    void Apply(bool updateMipmaps);
    void UploadTexture() override;
    bool FillAsyncUploadCommand(AsyncUploadDesc& desc) override;
};

// A new engine-made volume, reset and loaded, under the label.
Texture3D* CreateTexture3D(MemLabelId label);

// Bytes of a volume's mip chain: every level a whole volume.
int64_t ComputeVolumeMipChainSize(int width, int height, int depth, int32_t format, int mipCount);
