#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Utilities/dynamic_array.h"

// A texture of six square faces, each with its mip chain, sampled as one cube.
class Cubemap : public Texture2D
{
    DECLARE_OBJECT_CLASS(Cubemap, Texture2D)
    DECLARE_OBJECT_SERIALIZE()
public:
    Cubemap(MemLabelId label, ObjectCreationMode mode);

    int GetImageCount() const override { return 6; }
    int GetDimension() const override { return kTexDimCube; }
    bool InitTexture(int width, int height, int32_t format, int flags, int imageCount, int mipCount, void* nativeTexture,
        int nativeDimension) override;
    void UploadTexture() override;
    void RebuildMipMap() override;

    // Hands six faces of faceSize bytes each to the device as one cube texture; the
    // synchronous and the asynchronous upload share it. Faces are square: height only sizes the decrunch.
    static bool UploadCubeData(TextureID texture, const uint8_t* data, int dataSize, int faceSize, int width, int height, int mipCount,
        int32_t format, uint32_t uploadFlags, int colorSpace, GfxDevice& device);

    // The source textures the faces were made from; kept and stored, never read.
    dynamic_array<PPtr<Texture2D>> m_SourceTextures;

protected:
    bool FillAsyncUploadCommand(AsyncUploadDesc& desc) override;
};
