#pragma once

#include "Runtime/Graphics/textures/Texture.h"

// Stands for the lower-resolution colour surface the device manages itself: a texture ID and
// a size, without pixels, sampler settings or upload of its own.
class LowerResBlitTexture : public Texture
{
    DECLARE_OBJECT_CLASS(LowerResBlitTexture, Texture)
public:
    LowerResBlitTexture(MemLabelId label, ObjectCreationMode mode);

    void PreDestroyCleanup() override;
    void ApplySettings() override {}
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDimension() const override { return kTexDim2D; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    void SetSize(int width, int height);

private:
    int m_Width = 0;
    int m_Height = 0;
};
